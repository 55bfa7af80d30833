// The opponent slots: their exchanged byte image, the reader's refusals, the slot accessors, the
// selection's random generator and which entries play with a PIN.
#include "game/clGhost.h"

#include "game/clGame.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the opponent slots at two levels: a single record against its 172-byte image, and the
// seven-slot selection working beside a game object. The plain image tests build records directly,
// while the fixture tests set up settings, game and selection in that order and share them through
// static instance pointers. Records go in through SetExtract or SetExtractImage, which apply the
// reader's refusals, and the results are then seen through the accessors or through the game's PIN
// check. Replacing the selection in the middle of a test means destroying it, clearing its
// instance pointer and only then building the next one.
class Opponents : public ::testing::Test {
protected:
    Opponents() {
        settings.m_param[TM_PCB_ID] = 3;  // cabinet index 2
        game = std::make_unique<clGame>();
        ghost = std::make_unique<clGhost>();
    }
    // Tears down in the reverse order of construction and nulls the static pointers by hand, so
    // the next test does not start with a pointer to a destroyed object. The settings member is
    // still alive while this body runs, so its pointer is cleared before the object goes.
    ~Opponents() override {
        ghost.reset();
        clGhost::sm_instance = nullptr;
        game.reset();
        clGame::sm_instance = nullptr;
        clTestMode::sm_instance = nullptr;
    }
    // Fills slot with the given store and skill, everything else recognisable.
    void Fill(int slot, int db, int skill) {
        stGhostExtract filled;
        filled.m_owner_pcb = 0;
        filled.m_car = 4;
        filled.m_ghost_db = db;
        filled.m_skill = static_cast<int8_t>(skill);
        filled.m_id = clGhostId(clGhostId::TYPE_PPL, 100 + slot, 77);
        // The assertion returns from this helper only; the calling test is marked failed but
        // carries on. The id depends on the slot, so slot 2 holds serial 102 of cabinet 77, which
        // the search by id relies on.
        ASSERT_TRUE(ghost->SetExtract(slot, &filled));
    }

    clTestMode settings;
    std::unique_ptr<clGame> game;
    std::unique_ptr<clGhost> ghost;
};

// Every field distinct, as a linked cabinet would send it.
stGhostExtract DistinctSlot() {
    stGhostExtract slot;
    slot.m_owner_pcb = 2;
    slot.m_skill = 6;
    slot.m_life_time = 3;
    slot.m_car = 7;
    slot.m_ghost_db = enGhostDB_NearestPin;
    slot.m_ghost_type = enGhostType_Vip;
    slot.m_id = clGhostId(clGhostId::TYPE_PPL, 0x0304, 0x0A0B0C);
    slot.m_count = 0x11223344;
    slot.m_dress = 0x05ABCDEF;
    slot.m_progress = 9;
    // Clearing the whole path field first leaves zeros behind the terminator. The image comparison
    // covers all 172 bytes, so leftover bytes there would make it fail.
    std::memset(slot.m_trail_file.data(), 0, slot.m_trail_file.size());
    std::strcpy(slot.m_trail_file.data(), "ghost/trail/a.bin");
    std::memset(slot.m_photo_file.data(), 0, slot.m_photo_file.size());
    std::strcpy(slot.m_photo_file.data(), "ghost/photo/b.jpg");
    for (size_t i = 0; i < slot.m_pin.size(); ++i) slot.m_pin[i] = static_cast<uint8_t>(i % 10);
    return slot;
}

// The same slot laid out by hand at the exchanged offsets.
std::vector<uint8_t> DistinctSlotImage() {
    // Numbers are laid out low byte first, and the zero fill supplies the unused byte 3, the high
    // bytes of small values and the ends of both paths. The path fields take 60 bytes each, from
    // 40 and from 100, and the twelve PIN digits run from 160 to the end at 172.
    std::vector<uint8_t> image(172, 0);
    image[0] = 2;
    image[1] = 6;
    image[2] = 3;
    image[4] = 7;
    image[8] = 3;
    image[12] = 1;
    image[16] = 1;                                             // id type PPL
    image[20] = 0x04, image[21] = 0x03;                        // serial 0x0304
    image[24] = 0x0C, image[25] = 0x0B, image[26] = 0x0A;      // cabinet 0x0A0B0C
    image[28] = 0x44, image[29] = 0x33, image[30] = 0x22, image[31] = 0x11;
    image[32] = 0xEF, image[33] = 0xCD, image[34] = 0xAB, image[35] = 0x05;
    image[36] = 9;
    std::memcpy(&image[40], "ghost/trail/a.bin", 17);
    std::memcpy(&image[100], "ghost/photo/b.jpg", 17);
    for (size_t i = 0; i < 12; ++i) image[160 + i] = static_cast<uint8_t>(i % 10);
    return image;
}

// An empty slot is not all zeros: owner and PIN digits are 255, skill and life time are -1, and
// the packed parts unpack to 1 in each field. The text in what names the slot or case in a failure
// message.
void ExpectEmpty(stGhostExtract const& slot, std::string const& what) {
    EXPECT_EQ(slot.m_owner_pcb, 255) << what;
    EXPECT_EQ(slot.m_skill, -1) << what;
    EXPECT_EQ(slot.m_life_time, -1) << what;
    EXPECT_EQ(slot.m_car, 0) << what;
    EXPECT_EQ(slot.m_ghost_db, 0) << what;
    EXPECT_EQ(slot.m_ghost_type, 0) << what;
    EXPECT_EQ(slot.m_count, 0u) << what;
    EXPECT_EQ(slot.m_progress, 0) << what;
    EXPECT_EQ(slot.m_trail_file[0], '\0') << what;
    EXPECT_EQ(slot.m_photo_file[0], '\0') << what;
    for (uint8_t digit : slot.m_pin) EXPECT_EQ(digit, 255) << what;
    stCarParts const parts = slot.UnpackDress();
    for (int part : {int(parts.m_color), int(parts.m_vinyl), int(parts.m_aero), int(parts.m_fin),
                     int(parts.m_wing), int(parts.m_bonnet), int(parts.m_wheel)}) {
        EXPECT_EQ(part, 1) << what;
    }
}

TEST(GhostExtractImage, ASlotOfDistinctValuesWritesTheHandLaidImageAndReadsBack) {
    // The buffer starts as 0xAA rather than zero, so a byte that Write skipped, including the
    // unused one at offset 3, would show up as a difference from the hand-made image.
    std::vector<uint8_t> written(172, 0xAA);
    DistinctSlot().Write(written.data());
    EXPECT_EQ(written, DistinctSlotImage());

    stGhostExtract read;
    std::vector<uint8_t> const image = DistinctSlotImage();
    ASSERT_TRUE(stGhostExtract::Read(image.data(), image.size(), &read));
    // Writing the record out again compares the fields in one go: a field that Read dropped or
    // misplaced would change the second image.
    std::vector<uint8_t> again(172);
    read.Write(again.data());
    EXPECT_EQ(again, image);
    EXPECT_EQ(read.m_id, clGhostId(clGhostId::TYPE_PPL, 0x0304, 0x0A0B0C));
    EXPECT_EQ(std::string(read.m_trail_file.data()), "ghost/trail/a.bin");
}

TEST(GhostExtractImage, SevenSlotsMakeTwelveHundredAndFourBytes) {
    EXPECT_EQ(clGhost::SLOTS * stGhostExtract::IMAGE_SIZE, 1204u);
}

TEST(GhostExtractImage, ThePackedPartsUnpackByTheirBitFields) {
    stGhostExtract slot;
    // colour 5, aero 3, fin 2, wing 4, bonnet 9, vinyl 17, wheel 12
    slot.m_dress = 5u | 3u << 4 | 2u << 7 | 4u << 10 | 9u << 13 | 17u << 17 | 12u << 22 | 0x1Fu << 27;
    stCarParts const parts = slot.UnpackDress();
    EXPECT_EQ(parts.m_color, 5);
    EXPECT_EQ(parts.m_aero, 3);
    EXPECT_EQ(parts.m_fin, 2);
    EXPECT_EQ(parts.m_wing, 4);
    EXPECT_EQ(parts.m_bonnet, 9);
    EXPECT_EQ(parts.m_vinyl, 17);
    EXPECT_EQ(parts.m_wheel, 12);
}

// Car and skill out of range refuse the whole slot, while an overlong path is only cut. Car 0 and
// skill -1 must pass because an empty slot carries exactly those values.
TEST(GhostExtractImage, TheReaderRefusesBadCarsAndSkillsAndCutsLongPaths) {
    struct Case {
        char const* name;
        std::function<void(std::vector<uint8_t>&)> change;
        bool accepted;
    };
    // Each change edits a fresh copy of the valid image, whose car is 7 and skill 6, so a refusal
    // can only come from that one edit. Car is a four-byte number, hence the four 0xFF bytes for
    // -1; skill is one signed byte, so 0xFE is -2 and 0xFF is -1.
    std::vector<Case> const cases{
        {"as sent", [](std::vector<uint8_t>&) {}, true},
        {"car 9", [](std::vector<uint8_t>& i) { i[4] = 9; }, false},
        {"car -1", [](std::vector<uint8_t>& i) { std::memset(&i[4], 0xFF, 4); }, false},
        {"car 0 (empty slot)", [](std::vector<uint8_t>& i) { i[4] = 0; }, true},
        {"skill 12", [](std::vector<uint8_t>& i) { i[1] = 12; }, false},
        {"skill -2", [](std::vector<uint8_t>& i) { i[1] = 0xFE; }, false},
        {"skill -1", [](std::vector<uint8_t>& i) { i[1] = 0xFF; }, true},
        {"skill 8", [](std::vector<uint8_t>& i) { i[1] = 8; }, true},
        {"unterminated paths", [](std::vector<uint8_t>& i) { std::memset(&i[40], 'x', 120); }, true},
    };
    for (Case const& c : cases) {
        std::vector<uint8_t> image = DistinctSlotImage();
        c.change(image);
        stGhostExtract slot;
        // A marker that differs from the 7 in the image, so a reader that stored the car before
        // refusing the slot would be caught.
        slot.m_car = 3;
        EXPECT_EQ(stGhostExtract::Read(image.data(), image.size(), &slot), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_EQ(slot.m_car, 3) << c.name << ": a refused slot leaves the record as it was";
            continue;
        }
        EXPECT_LT(std::strlen(slot.m_trail_file.data()), 60u) << c.name;
        EXPECT_LT(std::strlen(slot.m_photo_file.data()), 60u) << c.name;
    }
    std::vector<uint8_t> image = DistinctSlotImage();
    // 120 bytes from offset 40 fill both path fields and stop just before the PIN digits at 160.
    // With no terminator in either, the reader keeps 59 characters and ends the string in the 60th
    // byte.
    std::memset(&image[40], 'x', 120);
    stGhostExtract slot;
    ASSERT_TRUE(stGhostExtract::Read(image.data(), image.size(), &slot));
    EXPECT_EQ(std::string(slot.m_trail_file.data()), std::string(59, 'x'));
    EXPECT_EQ(std::string(slot.m_photo_file.data()), std::string(59, 'x'));
    EXPECT_FALSE(stGhostExtract::Read(image.data(), 171, &slot)) << "a short image";
}

TEST_F(Opponents, ANewSelectionHoldsSevenEmptySlots) {
    for (int slot = 0; slot < clGhost::SLOTS; ++slot) ExpectEmpty(*ghost->GetExtract(slot), std::to_string(slot));
    EXPECT_EQ(ghost->GetExtractSize(), 0);
    EXPECT_FALSE(ghost->CheckExtract());
    EXPECT_EQ(ghost->m_mates.size(), 320u);
    EXPECT_EQ(ghost->m_face_point, 0);
}

// A record handed over as a structure meets the same limits as one handed over as raw bytes, and a
// refusal leaves the target slot empty.
TEST_F(Opponents, SetExtractTakesReceivedSlotsThroughTheReader) {
    stGhostExtract bad = DistinctSlot();
    bad.m_car = 9;
    EXPECT_FALSE(ghost->SetExtract(0, &bad));
    ExpectEmpty(*ghost->GetExtract(0), "refused car");
    bad = DistinctSlot();
    bad.m_skill = 12;
    EXPECT_FALSE(ghost->SetExtract(0, &bad));
    std::vector<uint8_t> image = DistinctSlotImage();
    image[1] = 12;
    EXPECT_FALSE(ghost->SetExtractImage(0, image.data(), image.size()));
    ExpectEmpty(*ghost->GetExtract(0), "refused skill");

    stGhostExtract longPath = DistinctSlot();
    // Fills the 60-byte field to its end with no terminator, so the stored copy must come back as
    // 59 characters.
    std::memset(longPath.m_trail_file.data(), 'p', 60);
    ASSERT_TRUE(ghost->SetExtract(1, &longPath));
    EXPECT_EQ(std::string(ghost->GetExtract(1)->m_trail_file.data()), std::string(59, 'p'));
    // The temporary image is gone after this statement, so the slot read on the next line must
    // hold its own copy of the data.
    EXPECT_TRUE(ghost->SetExtractImage(2, DistinctSlotImage().data(), 172));
    EXPECT_EQ(ghost->GetExtract(2)->m_dress, 0x05ABCDEFu);
    // Slots 1 and 2 were accepted; the refused attempts on slot 0 do not count.
    EXPECT_EQ(ghost->GetExtractSize(), 2);
}

TEST_F(Opponents, EdgeCases) {
    struct Case {
        char const* name;
        std::function<void(clGhost&, clGame&)> check;
    };
    // The entries that capture this do so to call Fill, which writes to the fixture's selection.
    // That is the same object the check receives as g, so both names act on the same slots.
    std::vector<Case> const cases{
        {"GetRandom(5, 5) and (9, 2) give low and draw nothing",
         [](clGhost& g, clGame&) {
             clGhost other;
             // Points the instance back at the selection under test, now that a second one has
             // been built beside it.
             clGhost::sm_instance = &g;
             g.SetRandom(42);
             other.SetRandom(42);
             EXPECT_EQ(g.GetRandom(5, 5), 5);
             EXPECT_EQ(g.GetRandom(9, 2), 9);
             // Both generators started from 42, so they stay in step only if the two calls above,
             // whose upper bound is not above the lower, used up no draw.
             for (int i = 0; i < 20; ++i) EXPECT_EQ(g.GetRandom(0, 1000), other.GetRandom(0, 1000)) << i;
         }},
        {"equal seeds give equal sequences, inside the range",
         [](clGhost& g, clGame&) {
             clGhost other;
             clGhost::sm_instance = &g;
             g.SetRandom(7);
             other.SetRandom(7);
             std::vector<int> a, b;
             for (int i = 0; i < 50; ++i) a.push_back(g.GetRandom(-3, 3)), b.push_back(other.GetRandom(-3, 3));
             EXPECT_EQ(a, b);
             for (int v : a) EXPECT_TRUE(v >= -3 && v <= 3) << v;
             other.SetRandom(8);
             std::vector<int> c;
             for (int i = 0; i < 50; ++i) c.push_back(other.GetRandom(-3, 3));
             EXPECT_NE(a, c);
         }},
        {"ExtractClear(7) changes nothing",
         [this](clGhost& g, clGame&) {
             for (int s = 0; s < 7; ++s) Fill(s, enGhostDB_PinPlayer, 4);
             g.ExtractClear(7);
             EXPECT_EQ(g.GetExtractSize(), 7);
             EXPECT_TRUE(g.CheckExtract());
         }},
        {"ExtractClear(-1) empties all seven",
         [this](clGhost& g, clGame&) {
             for (int s = 0; s < 7; ++s) Fill(s, enGhostDB_PinPlayer, 4);
             g.ExtractClear(-1);
             for (int s = 0; s < 7; ++s) ExpectEmpty(*g.GetExtract(s), "slot " + std::to_string(s));
         }},
        {"ExtractClear(3) empties slot 3 only",
         [this](clGhost& g, clGame&) {
             for (int s = 0; s < 7; ++s) Fill(s, enGhostDB_PinPlayer, 4);
             g.ExtractClear(3);
             ExpectEmpty(*g.GetExtract(3), "slot 3");
             EXPECT_EQ(g.GetExtractSize(), 6);
             EXPECT_FALSE(g.CheckExtract());
             // The overload that takes a record must accept null; the check is simply that the
             // call returns.
             clGhost::ExtractClear(static_cast<stGhostExtract*>(nullptr));
         }},
        {"GetExtractFree on cabinet 2, bits 0b0111, three empty slots: 1",
         [this](clGhost& g, clGame& game) {
             for (int s = 0; s < 4; ++s) Fill(s, enGhostDB_PinPlayer, 4);
             // Three cabinets are in the battle and this one is index 2, so two others need a
             // slot. Three slots are empty, and 3 - 2 leaves 1.
             game.m_battle_bits = 0b0111;
             EXPECT_EQ(g.GetExtractFree(), 1);
         }},
        {"GetExtractFree on cabinet 2, bits 0b1111, five filled slots: 0, not -1",
         [this](clGhost& g, clGame& game) {
             for (int s = 0; s < 5; ++s) Fill(s, enGhostDB_PinPlayer, 4);
             // Four cabinets mean three others, but only two slots are empty. 2 - 3 would be -1,
             // and the result is held at 0.
             game.m_battle_bits = 0b1111;
             EXPECT_EQ(g.GetExtractFree(), 0);
         }},
        {"GetExtractFree in a single race counts the empty slots",
         [this](clGhost& g, clGame& game) {
             Fill(6, enGhostDB_PinPlayer, 4);
             game.m_battle_bits = 0;
             EXPECT_EQ(g.GetExtractFree(), 6);
         }},
        {"SearchExtract(3) only for a default-ghost slot",
         [this](clGhost& g, clGame&) {
             // The skill matches but the slot comes from a player store, so SearchExtract passes
             // over it while SearchSkill, which ignores the store, finds it.
             Fill(0, enGhostDB_PinPlayer, 3);
             EXPECT_FALSE(g.SearchExtract(3));
             EXPECT_TRUE(g.SearchSkill(3));
             Fill(4, enGhostDB_Default, 3);
             EXPECT_TRUE(g.SearchExtract(3));
             EXPECT_FALSE(g.SearchExtract(5));
             EXPECT_FALSE(g.SearchSkill(5));
         }},
        {"SearchExtract(id) finds a filled slot and a participant in use",
         [this](clGhost& g, clGame&) {
             Fill(2, enGhostDB_PinPlayer, 3);
             EXPECT_TRUE(g.SearchExtract(clGhostId(clGhostId::TYPE_PPL, 102, 77)));
             clGhostId const member(clGhostId::TYPE_PPL, 5, 9);
             EXPECT_FALSE(g.SearchExtract(member));
             // A matching id alone is not enough for a participant: the entry must also be marked
             // in use, which is why the search is repeated after the flag is set.
             g.m_member[1].m_id = member;
             EXPECT_FALSE(g.SearchExtract(member)) << "not in use";
             g.m_member[1].m_use = true;
             EXPECT_TRUE(g.SearchExtract(member));
             g.ExtractClear(2);
             EXPECT_FALSE(g.SearchExtract(clGhostId(clGhostId::TYPE_PPL, 102, 77))) << "an emptied slot";
         }},
        {"GetExtract(-1) and (7) are null, SetExtract(7) false",
         [](clGhost& g, clGame&) {
             EXPECT_EQ(g.GetExtract(-1), nullptr);
             EXPECT_EQ(g.GetExtract(7), nullptr);
             stGhostExtract const slot = DistinctSlot();
             EXPECT_FALSE(g.SetExtract(7, &slot));
             EXPECT_FALSE(g.SetExtract(-1, &slot));
             EXPECT_EQ(g.GetExtractSize(), 0);
         }},
        {"GetExtractGameHeader unpacks car and parts and keeps the transmission",
         [](clGhost& g, clGame&) {
             stGhostExtract const slot = DistinctSlot();
             ASSERT_TRUE(g.SetExtract(5, &slot));
             stGameHeader head;
             // A value set beforehand, to show that the call fills in car and parts without
             // resetting the rest of the header.
             head.m_transmission = 2;
             ASSERT_TRUE(g.GetExtractGameHeader(5, &head));
             EXPECT_EQ(head.m_car_id, 7);
             EXPECT_EQ(head.m_transmission, 2);
             stCarParts const expected = slot.UnpackDress();
             EXPECT_EQ(std::memcmp(&head.m_parts, &expected, sizeof expected), 0);
             EXPECT_FALSE(g.GetExtractGameHeader(7, &head));
             EXPECT_FALSE(g.GetExtractGameHeader(0, nullptr));
         }},
        {"Init clears the slots but keeps the pools; InitOptionAll the reverse",
         [this](clGhost& g, clGame&) {
             Fill(1, enGhostDB_PinPlayer, 3);
             g.m_member[0].m_use = true;
             // Index 319 is the last of the 320 mates, so a clearing loop that stopped early would
             // leave this skill behind.
             g.m_mates[319].m_skill = 4;
             g.m_skill_table[9].m_cars = 2;
             g.Init();
             EXPECT_EQ(g.GetExtractSize(), 0);
             EXPECT_TRUE(g.m_member[0].m_use);
             // Init has just emptied this slot, so it is filled again to show that InitOptionAll
             // leaves slots alone.
             Fill(1, enGhostDB_PinPlayer, 3);
             g.InitOptionAll();
             EXPECT_EQ(g.GetExtractSize(), 1);
             EXPECT_FALSE(g.m_member[0].m_use);
             EXPECT_EQ(g.m_mates[319].m_skill, 0);
             EXPECT_EQ(g.m_skill_table[9].m_cars, 0);
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new selection, so slots, pools and generator state do not carry over.
        // The game object is shared between cases, so its battle bits are put back to 0 by hand.
        ghost.reset();
        clGhost::sm_instance = nullptr;
        ghost = std::make_unique<clGhost>();
        game->m_battle_bits = 0;
        c.check(*ghost, *game);
    }
}

TEST_F(Opponents, WhichEntriesPlayWithAPin) {
    struct Case {
        char const* name;
        int entry;
        std::function<void(clGame&, clGhost&)> setup;
        bool expected;
    };
    auto const slotFrom = [](int slot, int db) {
        return [slot, db](clGame& game, clGhost& ghost) {
            // Entries 0 to 3 belong to cabinets and the opponent slots follow, so slot 6 is entry
            // 10. The entry must be marked as a ghost before the slot's store decides about the
            // PIN.
            game.m_entry[static_cast<size_t>(4 + slot)].m_player = enGamePlayer_Ghost;
            stGhostExtract filled = DistinctSlot();
            filled.m_ghost_db = db;
            ASSERT_TRUE(ghost.SetExtract(slot, &filled));
        };
    };
    // Three rules meet here. The own entry, reached as -1 or as 2, follows m_use_pin and not its
    // digits. A linked cabinet counts once it holds a digit, and 0 is a digit. A ghost counts only
    // when its slot comes from one of the two PIN stores.
    std::vector<Case> const cases{
        {"own entry, no PIN, though it holds digits", -1,
         [](clGame& game, clGhost&) {
             game.m_use_pin = false;
             game.m_entry[2].m_pin[0] = 4;
         },
         false},
        {"own entry with a PIN", -1, [](clGame& game, clGhost&) { game.m_use_pin = true; }, true},
        {"own entry named directly", 2, [](clGame& game, clGhost&) { game.m_use_pin = true; }, true},
        {"linked cabinet with digits", 0, [](clGame& game, clGhost&) { game.m_entry[0].m_pin[0] = 0; }, true},
        {"linked cabinet without digits", 1, [](clGame&, clGhost&) {}, false},
        {"ghost from the PIN store", 4, slotFrom(0, enGhostDB_PinPlayer), true},
        {"ghost nearest with a PIN", 5, slotFrom(1, enGhostDB_NearestPin), true},
        {"ghost from the non-PIN store", 6, slotFrom(2, enGhostDB_NonPinPlayer), false},
        {"ghost nearest without a PIN", 7, slotFrom(3, enGhostDB_NearestNonPin), false},
        {"default ghost", 10, slotFrom(6, enGhostDB_Default), false},
        {"slot entry that is not a ghost", 8,
         [](clGame&, clGhost& ghost) {
             // The slot itself would qualify, but entry 8 was never marked as a ghost, so the
             // store must not be consulted.
             stGhostExtract filled = DistinctSlot();
             filled.m_ghost_db = enGhostDB_PinPlayer;
             ASSERT_TRUE(ghost.SetExtract(4, &filled));
         },
         false},
        {"entry 11", 11, [](clGame&, clGhost&) {}, false},
    };
    for (Case const& c : cases) {
        game->ClearAll(enGameMode_Single, enGameCourseId_Chicago);
        ghost->ExtractClear(-1);
        c.setup(*game, *ghost);
        EXPECT_EQ(game->CheckUsePin(c.entry), c.expected) << c.name;
    }
    // Entry 4 and slot 0 are first set up so that the answer would be true. Only then is the
    // selection removed, so the false result can come only from its absence.
    game->m_entry[4].m_player = enGamePlayer_Ghost;
    stGhostExtract filled = DistinctSlot();
    filled.m_ghost_db = enGhostDB_PinPlayer;
    ASSERT_TRUE(ghost->SetExtract(0, &filled));
    ghost.reset();
    clGhost::sm_instance = nullptr;
    EXPECT_FALSE(game->CheckUsePin(4)) << "without an opponent selection";
}

}  // namespace
