// The battle rule screen over the sample tree: a battle of this cabinet alone agrees on itself and
// ends with id 0 after the pages and the title; a partner that vanishes once the participants are
// fixed ends the play with id 25.
#include "seq/ScreenHarness.h"

#include "common/clFader.h"
#include "common/clImageResourceManager.h"
#include "game/clGhost.h"
#include "network/clProtocolGameData.h"
#include "seq/MenuCarScreenManagers.h"
#include "seq/clSeqGameRuleBattleThread.h"
#include "seq/util/clBattlePhotoTable.h"
#include "seq/util/menu/rule/clGameRule1_2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int BUDGET = 5000;
using GD = clProtocolGameData;
using EX = clProtocolGhostExtract;

// The rival car's buffers at a small size, so that the software renderer draws the title quickly;
// what is drawn is not looked at here.
class GameRuleBattle : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        m_managers.Create(170, 96);
        stGamePlayer& own = ownEntry();
        own.m_player = 1;
        own.m_car_id = 2;
        game()->m_course = enGameCourseId_London;
        game()->m_mode = enGameMode_Battle;
        game()->m_mode2 = enGameMode_Battle;
        game()->m_scene = 14;
        net()->setBattleEntry(true);
        net()->setAllowAll();
    }
    void TearDown() override {
        // The frame loop reaps the screen before the managers go.
        for (int pass = 0; pass < 6 && fibers().GetMember() != 0; ++pass) {
            fibers().KillAll();
            fibers().Run();
        }
        m_managers.Destroy();
        ScreenHarness::TearDown();
    }
    static clNet* net() { return clNet::getInstance(); }
    static clSeqGameRuleBattleThread* Screen() { return LiveScreen<clSeqGameRuleBattleThread>(); }
    // A partner cabinet as its link shows it, following this cabinet step by step: entered and
    // playing, at this cabinet's join state, with the mask of both, its course vote and an empty
    // opponent block published once this cabinet publishes its own; it sends its player's photo
    // in acknowledged chunks and acknowledges this cabinet's chunks.
    struct stPartner {
        int pcb = 1;
        bool found = true;
        int sound = 0;  // its race sound setting of the course it votes for
        uint8_t mask = 0b0011;  // the participants it publishes
        int course = enGameCourseId_NewYork;
        std::vector<uint8_t> photo = std::vector<uint8_t>(clBattlePhotoTable::PHOTO_BYTES);
        uint8_t sequence = 1;
        uint32_t offset = 0;
        bool blockHeld = false;  // its opponent block not yet published
    };
    static void Follow(stPartner& p) {
        GD record;
        record.setBit(GD::FLAGS, 4, true);
        record.setBit(GD::FLAGS, 7, true);
        record.set16(GD::JOIN_STATE, static_cast<uint16_t>(std::max(14, game()->m_scene)));
        record.set8(GD::BATTLE_PCB_BIT, p.mask);
        record.set8(GD::BATTLE_PCB_BIT_OLD, p.mask);
        record.set8(GD::COURSE, static_cast<uint8_t>(p.course));
        record.set8(GD::RACE_SOUND, static_cast<uint8_t>(p.sound));
        net()->setPeerForTest(p.pcb, p.found, record);
        EX block;
        int const self = game()->m_own_pcb;
        block.set8(EX::NEXT, p.blockHeld ? 0 : static_cast<uint8_t>(net()->getNextExtract(self)));
        for (int slot = 0; slot < clGhost::SLOTS; ++slot) {
            stGhostExtract().Write(block.data() + EX::DATA + slot * stGhostExtract::IMAGE_SIZE);
        }
        net()->setPeerForTest(p.pcb, p.found, block);
        stNetFaceData const own = net()->getFaceData(self);
        if (p.sequence != 255 && own.getAck(p.pcb) == p.sequence) {
            p.offset += 1300;
            p.sequence = p.offset >= clBattlePhotoTable::PHOTO_BYTES ? 255 : static_cast<uint8_t>(p.sequence % 100 + 1);
        }
        stNetFaceData face;
        face.set8(0, static_cast<uint8_t>(p.pcb));
        face.setSequence(p.sequence);
        face.setMask(static_cast<uint8_t>(1u << self));
        if (p.sequence != 255) {
            uint32_t const length = std::min<uint32_t>(1300, clBattlePhotoTable::PHOTO_BYTES - p.offset);
            face.set32(4, p.offset);
            face.set32(8, length);
            std::copy(p.photo.begin() + p.offset, p.photo.begin() + p.offset + length, face.chunk());
        }
        if (own.get8(0) != clBattlePhotoTable::NO_SLOT) face.setAck(self, own.getSequence());
        clProtocolFaceData message;
        std::copy(face.data(), face.data() + stNetFaceData::SIZE, message.data() + clProtocolFaceData::FACE);
        net()->setPeerForTest(p.pcb, p.found, message);
    }
    // Lets the frame loop reap the ended screen, whose destructor keeps the photos.
    void Reap() {
        for (int pass = 0; pass < 6 && fibers().GetMember() != 0; ++pass) {
            fibers().KillAll();
            fibers().Run();
        }
    }

    MenuCarScreenManagers m_managers;
};

TEST_F(GameRuleBattle, TwoCabinetsTakeTheLowerOnesLeadCourseAndSoundAndSwapTheirPhotos) {
    // This cabinet is cabinet 1; its partner, cabinet 0, leads.
    game()->m_own_pcb = 1;
    net()->setPcbId(1);
    game()->m_entry[1] = game()->m_entry[0];
    stPartner partner;
    partner.pcb = 0;
    partner.sound = 1;
    for (std::size_t i = 0; i < partner.photo.size(); ++i) partner.photo[i] = static_cast<uint8_t>(i * 13 + 5);
    std::vector<uint8_t> ownPhoto(clBattlePhotoTable::PHOTO_BYTES, 0x42);
    clImageResourceManager::getInstance()->setFotaviBuffer(1604, ownPhoto.data(), static_cast<int>(ownPhoto.size()));
    game()->SetRaceSound(enGameCourseId_NewYork - 1, 0);
    std::vector<int> phases;
    int lead = -1;
    int photoStart = -1;
    int photoFrames = 0;
    int titleFrame = -1;  // a frame of the title's entrance, once the screen has faded in
    watch = [&](int frame) {
        Follow(partner);
        if (clSeqGameRuleBattleThread const* const rule = Screen()) {
            if (phases.empty() || phases.back() != rule->GetPhase()) phases.push_back(rule->GetPhase());
            if (photoStart < 0 && rule->GetPhotoFrames() > 0) photoStart = frame;
            photoFrames = rule->GetPhotoFrames();
            lead = rule->GetLead();
            if (titleFrame < 0 && rule->GetPhase() == 0) {
                titleFrame = frame + 60 + 40;
                CaptureFrame(titleFrame);
            }
        }
    };
    CaptureFrame(200);
    stRun const run = RunScreen(&SeqGameRuleBattle, BUDGET);
    SavePicture(200, "rule_battle_page1");
    ASSERT_GE(titleFrame, 0);
    SavePicture(titleFrame, "rule_battle_title");
    // The title's banner slides in along the top; the rival car and its mirror image stand in the
    // middle of the screen, nothing at its lower left.
    stRGBA const banner = At(titleFrame, 1200, 180);
    EXPECT_GT(banner.r, banner.b + 40) << "a yellow banner";
    EXPECT_GT(LitSamples(titleFrame, 600, 240, 900, 380), 50) << "the car";
    EXPECT_EQ(0, LitSamples(titleFrame, 0, 450, 500, 768));
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    EXPECT_EQ(0b0011, game()->m_battle_bits);
    EXPECT_EQ(0, lead);
    EXPECT_EQ(enGameCourseId_NewYork, game()->m_course) << "a tie of London and New York goes to the lead cabinet";
    // Page 1, shown while the cabinets agree, has the sky of the agreed city's skyline.
    stRGBA const sky = GroundOfImage(clGameRule1_2D::COURSE_BACKGROUNDS[enGameCourseId_NewYork - 1]);
    stRGBA const shown = At(200, 900, 400);
    EXPECT_NEAR(sky.r, shown.r, 8);
    EXPECT_NEAR(sky.g, shown.g, 8);
    EXPECT_NEAR(sky.b, shown.b, 8);
    EXPECT_EQ(1, game()->GetRaceSound(enGameCourseId_NewYork - 1)) << "the lead cabinet's sound";
    EXPECT_EQ(2, game()->m_entry[0].m_player) << "the partner's entry";
    EXPECT_EQ((std::vector<int>{1, 2, 0}), phases) << "page 1, page 2, the title";
    std::vector<int> joins = PublishedSequence("join");
    joins.erase(std::unique(joins.begin(), joins.end()), joins.end());
    EXPECT_EQ((std::vector<int>{14, 15, 16, 17}), joins);
    EXPECT_EQ(255, partner.sequence) << "the partner's photo went out whole";
    EXPECT_EQ(255, net()->getFaceData(1).getSequence()) << "so did this cabinet's";
    EXPECT_FALSE(clApplication::getInstance()->m_force_link_error);
    Reap();
    std::vector<uint8_t> kept(clBattlePhotoTable::PHOTO_BYTES);
    clImageResourceManager::getInstance()->getFotaviBuffer(1605, kept.data(), static_cast<int>(kept.size()));
    EXPECT_EQ(partner.photo, kept) << "the partner's photo in its image";
    std::printf("[ FIGURE ] two cabinets: %d frames from start to end, the photo exchange %d of them from frame %d\n",
                run.frames, photoFrames, photoStart);
}

TEST_F(GameRuleBattle, FourCabinetsVoteTheirCourseAndEveryPartnersPhotoArrivesInItsImage) {
    // This cabinet is cabinet 2 and votes London; New York, San Francisco and San Francisco from
    // cabinets 0, 1 and 3.
    game()->m_own_pcb = 2;
    net()->setPcbId(2);
    game()->m_entry[2] = game()->m_entry[0];
    std::array<stPartner, 3> partners;
    std::array<int, 3> const pcbs{{0, 1, 3}};
    std::array<int, 3> const courses{{enGameCourseId_NewYork, enGameCourseId_SanFrancisco, enGameCourseId_SanFrancisco}};
    for (std::size_t k = 0; k < partners.size(); ++k) {
        partners[k].pcb = pcbs[k];
        partners[k].course = courses[k];
        partners[k].mask = 0b1111;
        for (std::size_t i = 0; i < partners[k].photo.size(); ++i) {
            partners[k].photo[i] = static_cast<uint8_t>(i * (k + 3) + 11 * k);
        }
    }
    int photoStart = -1;
    int photoFrames = 0;
    watch = [&](int frame) {
        for (stPartner& p : partners) Follow(p);
        if (clSeqGameRuleBattleThread const* const rule = Screen()) {
            if (photoStart < 0 && rule->GetPhotoFrames() > 0) photoStart = frame;
            photoFrames = rule->GetPhotoFrames();
        }
    };
    stRun const run = RunScreen(&SeqGameRuleBattle, BUDGET);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    EXPECT_EQ(0b1111, game()->m_battle_bits);
    EXPECT_EQ(enGameCourseId_SanFrancisco, game()->m_course) << "two votes of four";
    for (int const pcb : pcbs) EXPECT_EQ(pcb + 2, game()->m_entry[static_cast<std::size_t>(pcb)].m_player) << pcb;
    Reap();
    for (std::size_t k = 0; k < partners.size(); ++k) {
        EXPECT_EQ(255, partners[k].sequence) << pcbs[k];
        std::vector<uint8_t> kept(clBattlePhotoTable::PHOTO_BYTES);
        clImageResourceManager::getInstance()->getFotaviBuffer(1605 + pcbs[k], kept.data(), static_cast<int>(kept.size()));
        EXPECT_EQ(partners[k].photo, kept) << "the photo of cabinet " << pcbs[k];
    }
    std::printf("[ FIGURE ] four cabinets: %d frames from start to end, the photo exchange %d of them from frame %d\n",
                run.frames, photoFrames, photoStart);
}

TEST_F(GameRuleBattle, APartnerLostAfterTheParticipantsAreFixedEndsThePlayWith25) {
    stPartner partner;
    int killedAt = -1;
    watch = [&](int frame) {
        // Once both have published their opponent blocks the partner goes silent.
        if (killedAt < 0 && net()->getNextExtract(1) == 1) {
            partner.found = false;
            killedAt = frame;
        }
        if (killedAt < 0) Follow(partner);
    };
    stRun const run = RunScreen(&SeqGameRuleBattle, BUDGET);
    ASSERT_GE(killedAt, 0);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(25, run.id);
    EXPECT_TRUE(clApplication::getInstance()->m_battle_aborted);
    EXPECT_FALSE(clApplication::getInstance()->m_force_link_error) << "the request the screen raised was answered";
    // The link clears a lost partner's records, so its block never shows as published: the block
    // barrier gives up after 60 s of frames and raises the request, which ends the play at once.
    EXPECT_GE(run.frames - killedAt, clSeqGameRuleBattleThread::BLOCK_SECONDS * 60);
    EXPECT_LT(run.frames - killedAt, clSeqGameRuleBattleThread::BLOCK_SECONDS * 60 + 60);
}

// The opponent-block barrier waits 60 seconds for the partners (300 frames at 5 frames a second)
// and runs out only when both the link clock and this cabinet's own frames have counted them: a
// cabinet whose frames run unpaced still waits for a partner that is slow but on its way, and a
// partner that never publishes its block is still dropped, by the clock when this cabinet runs
// unpaced and by the frames when it stalls.
TEST_F(GameRuleBattle, TheBlockBarrierRunsOutWhenBothTheClockAndTheOwnFramesHaveCountedSixtySeconds) {
    struct stCase {
        char const* name;
        double frameSeconds;  // the link clock's advance per frame
        int arrivesAfter;     // frames of the barrier before the partner's block comes; -1: never
        int endsAfter;        // frames of the barrier before the play ends with 25; -1: it goes on
    };
    stCase const cases[] = {
        {"ten times unpaced, the partner's block after 400 frames (8 s)", 0.02, 400, -1},
        {"twice unpaced, the partner's block never coming", 0.1, -1, 600},
        {"stalling a second a frame, the partner's block never coming", 1.0, -1, 300},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        clAppSystem::getInstance()->setFrameRate(5);
        linkFrameSeconds = c.frameSeconds;
        stPartner partner;
        partner.blockHeld = true;
        int barrierStart = -1;  // the first frame after the one this cabinet published its block in
        int photoFrames = 0;
        watch = [&](int frame) {
            if (barrierStart < 0 && net()->getNextExtract(0) == 1) barrierStart = frame;
            partner.blockHeld = barrierStart < 0 || c.arrivesAfter < 0 || frame - barrierStart < c.arrivesAfter;
            Follow(partner);
            if (clSeqGameRuleBattleThread const* const rule = Screen()) photoFrames = rule->GetPhotoFrames();
        };
        int const waited = c.endsAfter >= 0 ? c.endsAfter : c.arrivesAfter;
        stRun const run = RunScreen(&SeqGameRuleBattle, 100 + waited + 60);
        ASSERT_GE(barrierStart, 0);
        if (c.endsAfter < 0) {
            EXPECT_TRUE(run.overran) << "ended with " << run.id << " after " << run.frames - barrierStart << " frames";
            EXPECT_FALSE(clApplication::getInstance()->m_battle_aborted);
            EXPECT_GT(photoFrames, 0) << "the barrier was left once the block came";
        } else {
            EXPECT_EQ(25, run.id);
            EXPECT_EQ(c.endsAfter, run.frames - barrierStart);
        }
    }
    clAppSystem::getInstance()->setFrameRate(60);
}

}  // namespace
