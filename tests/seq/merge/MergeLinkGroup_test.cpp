// The link group of the merge: the id kept in "merge_setting.csv", the base cabinet and the id the
// members take over.
#include "seq/merge/MergeFiberFixture.h"

#include "common/clCSVObject.h"
#include "common/clFileSaveSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace nsMergeFiberTest;
using M = clSeqGhostMergeThread;

// Calls the merge's setting-file functions and link-group steps directly and compares the id the
// own cabinet publishes in clNet with the file's contents. Most tests plant a known id or flag
// first, so that a changed value can only come from the call under test. The file lives in the
// fixture's temporary directory, and this serial number is the recognisable fallback id. Only the
// emptying of the store runs inside a fiber, because it waits over several frames.
constexpr uint32_t SERIAL = 4242;

class MergeLinkGroup : public MergeFiberTest {
protected:
    // The serial number is in the environment before the application, store and link are built,
    // and TearDown removes it only after they are gone.
    void SetUp() override {
        ::setenv("GAME_CABINET_SERIAL", std::to_string(SERIAL).c_str(), 1);
        MergeFiberTest::SetUp();
    }
    void TearDown() override {
        MergeFiberTest::TearDown();
        ::unsetenv("GAME_CABINET_SERIAL");
    }

    // Goes through clFileSaveSystem, which makes the copies count as intact; the same kind of text
    // written raw into the trees is treated as damaged. A failed ASSERT leaves only this helper,
    // not the calling test.
    static void WriteSetting(std::string const& text) {
        clFileSaveSystem file(M::SETTING_FILE, std::ios::out);
        ASSERT_TRUE(file.isOpen());
        file.write(text.data(), 1, text.size());
        ASSERT_TRUE(file.close());
    }
    // Cells as the save files keep them: ", " between two cells.
    static std::string Trim(std::string const& cell) {
        size_t const begin = cell.find_first_not_of(' ');
        // A blank cell gives an empty string, as substr would throw on npos. For " 777" begin is 1
        // and the last character 3, so the length is 3 - 1 + 1 = 3.
        return begin == std::string::npos ? std::string() : cell.substr(begin, cell.find_last_not_of(' ') - begin + 1);
    }
    // The first row of the intact copy; false when there is none.
    static bool ReadSetting(std::string& key, std::string& value) {
        clFileSaveSystem file(M::SETTING_FILE, std::ios::in);
        clCSVObject sheet;
        if (!file.isOpen() || !file.setupCSV(&sheet)) {
            return false;
        }
        // The column comes first, then the row: the value is the cell to the right of the key.
        key = Trim(sheet.getCell(0, 0));
        value = Trim(sheet.getCell(1, 0));
        return true;
    }
    uint32_t OwnGroup() const { return net->getLinkGroupId(OWN); }
};

struct stLoadCase {
    char const* name;
    int kind;  // 0 no file, 1 both copies damaged, 2 a sheet as text
    char const* text;
    uint32_t id;
    bool rewritten;
};

TEST_F(MergeLinkGroup, LoadingTakesTheKeysRowOrFallsBackToTheSerialNumberAndWritesTheFileAnew) {
    // 4294967295 is the largest value 32 bits hold. One more would become 0 if it were cut to 32
    // bits, so it has to be refused as a whole and replaced by the serial number.
    stLoadCase const cases[] = {
        {"no file", 0, "", SERIAL, true},
        {"both copies damaged", 1, "LINK_GROUP_ID, 77, \n", SERIAL, true},
        {"no key", 2, "GROUP, 77, \n", SERIAL, true},
        {"the key in the second row", 2, "NOTE, 1, \nLINK_GROUP_ID, 777, \n", 777, false},
        {"the whole 32 bits", 2, "LINK_GROUP_ID, 4294967295, \n", 4294967295u, false},
        {"no number after the key", 2, "LINK_GROUP_ID, seven, \n", SERIAL, true},
        {"a number beyond 32 bits", 2, "LINK_GROUP_ID, 4294967296, \n", SERIAL, true},
    };
    for (stLoadCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one directory, so the file of the case before must go.
        clFileSaveSystem::remove(std::string(M::SETTING_FILE));
        if (c.kind == 1) {
            for (char const* tree : {"save0/", "save1/"}) {
                std::ofstream(std::string(tree) + M::SETTING_FILE, std::ios::binary) << c.text;
            }
        } else if (c.kind == 2) {
            WriteSetting(c.text);
        }
        // No case expects 1, so an id left untouched by the load shows up.
        net->setLinkGroupId(1);
        M::LoadMergeSetting();
        EXPECT_EQ(c.id, OwnGroup());
        std::string key;
        std::string value;
        ASSERT_TRUE(ReadSetting(key, value));
        if (c.rewritten) {
            EXPECT_EQ("LINK_GROUP_ID", key);
            EXPECT_EQ(std::to_string(SERIAL), value);
        } else {
            // Only the first row is read back. A file that starts with NOTE must still do so,
            // since a rewritten one would start with the key.
            EXPECT_EQ(c.kind == 2 && std::string(c.text).rfind("NOTE", 0) == 0 ? "NOTE" : "LINK_GROUP_ID", key)
                << "a good file is not written again";
        }
    }
}

TEST_F(MergeLinkGroup, SavingWritesTheOwnPublishedIdAndLoadingReadsItBack) {
    net->setLinkGroupId(123456789);
    M::SaveMergeSetting();
    net->setLinkGroupId(5);
    M::LoadMergeSetting();
    EXPECT_EQ(123456789u, OwnGroup());
}

TEST_F(MergeLinkGroup, ClearingDeletesTheFileFromBothTreesAndResetsThePreDataEvenWithoutAFile) {
    for (bool withFile : {true, false}) {
        SCOPED_TRACE(withFile);
        if (withFile) {
            WriteSetting("LINK_GROUP_ID, 9, \n");
        }
        net->setMergePreHasGhost(true);
        M::ClearMergeSetting();
        EXPECT_FALSE(net->getMergePreHasGhost(OWN));
        std::string key;
        std::string value;
        // Reading needs just one intact copy, so the two trees are also checked one by one below.
        EXPECT_FALSE(ReadSetting(key, value));
        EXPECT_FALSE(std::ifstream(std::string("save0/") + M::SETTING_FILE).good());
        EXPECT_FALSE(std::ifstream(std::string("save1/") + M::SETTING_FILE).good());
    }
}

TEST_F(MergeLinkGroup, TheBaseIsTheLowestMemberAndWithoutPlayersTheLowestMembersIdIsTakenOver) {
    Partner(2, 30, 555);
    Partner(3, 30, 666);
    net->setLinkGroupId(111);
    // The fiber is not started and no frame runs; its steps are called by hand on a party set by
    // the test.
    auto* const fiber = Launch(M::MODE_BOOT, false);
    fiber->m_party = {false, false, true, true};
    fiber->DecideBasePcbId();
    EXPECT_EQ(2, net->getMergeBasePcbId());

    fiber->m_is_add_new = false;
    fiber->UpdateLinkGroupId();
    EXPECT_EQ(555u, OwnGroup()) << "no member stores players: the lowest member's id";
    std::string key;
    std::string value;
    ASSERT_TRUE(ReadSetting(key, value));
    EXPECT_EQ("555", value);

    // The own id is 555 by now, so keeping it differs visibly from taking 666 from cabinet 3.
    fiber->m_party = {true, false, false, true};
    net->setMergePreHasGhost(true);
    fiber->UpdateLinkGroupId();
    EXPECT_EQ(555u, OwnGroup()) << "the own cabinet stores players and keeps its id";

    // The own cabinet is still marked as storing players, yet m_is_add_new takes precedence and
    // the base's id wins.
    net->setMergeBasePcbId(3);
    fiber->m_is_add_new = true;
    fiber->UpdateLinkGroupId();
    EXPECT_EQ(666u, OwnGroup()) << "a new member takes the base cabinet's id";
    fiber->m_party = {};
    fiber->DecideBasePcbId();
    EXPECT_EQ(0, net->getMergeBasePcbId()) << "no member: base 0";
}

TEST_F(MergeLinkGroup, ACabinetOfAnotherLinkGroupThanTheBaseEmptiesItsStoreBeforeTheMergeGoesOn) {
    struct stCase {
        char const* name;
        uint32_t ownGroup;
        bool emptied;
    };
    for (stCase const c : {stCase{"same group as the base", 555, false}, stCase{"another group", 111, true}}) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp, so each case first takes that down and builds
        // a fresh one; this also returns frames to 0 for the count below.
        TearDown();
        SetUp();
        stGhostPinPlayerData player;
        player.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 8, 77);
        store->Save(player);
        net->setLinkGroupId(c.ownGroup);
        Partner(1, M::JOIN_BOOT_GROUP_CLEARED, 555);
        // ClearGhostData waits over frames and so has to run inside a fiber. It needs the party
        // and the base set beforehand. The endless Yield keeps the fiber in its slot, because the
        // test reads its step and result after done is set; TearDown kills it.
        struct clProbe : clSeqGhostMergeThread {
            void Run(void*) {
                m_party = {true, true, false, false};
                clNet::getInstance()->setMergeBasePcbId(1);
                ClearGhostData();
                done = true;
                while (true) {
                    Yield();
                }
            }
            bool done = false;
        };
        auto* const probe = Launch<clProbe>(M::MODE_BOOT);
        ASSERT_TRUE(RunUntil([&] { return probe->done; }, 200));
        EXPECT_EQ(M::STEP_CLEAR_GHOST, probe->m_step);
        EXPECT_EQ(M::RESULT_NONE, probe->m_result);
        EXPECT_EQ(M::JOIN_BOOT_GROUP_CLEARED, OwnMergeState());
        EXPECT_EQ(61, frames) << "the partner shows 33 already: 60 frames of settle, then on";
        EXPECT_EQ(c.emptied ? 0 : 1, store->playerCount());
        EXPECT_EQ(c.emptied ? 0 : 1, net->GetTargetListSize()) << "the own list follows the store";
    }
}

}  // namespace
