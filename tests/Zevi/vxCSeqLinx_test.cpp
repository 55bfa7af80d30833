#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/LinkedCabinet.h"
#include "Zevi/LxMemoryNet.h"
#include "Zevi/vxCIdExc.h"
#include "Zevi/vxCLinx.h"
#include "Zevi/vxCMachine.h"
#include "Zevi/vxCSeq.h"
#include "Zevi/vxCSeqCarLx.h"
#include "Zevi/vxCState.h"
#include "Zevi/vxRandom.h"
#include "Zevi/vxSeq_Config.h"
#include "game/clGameInput.h"
#include "support/TestCarType.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using vx::CSeq;

SConfigCarType Car(enGameCarId id) { return nsRaceTest::TestCarType(id); }

// A Battle on Chicago: this cabinet is pcb 0, pcb 1 is linked.
SConfigPlay Battle() {
    SConfigPlay config;
    config.MyCar.CarType = Car(enGameCarId_FordGT);
    config.RaceField.eCourse = enGameCourseId_Chicago;
    config.eMode = enGameMode_Battle;
    config.Friend.nOwnPcbId = 0;
    config.Friend.bPresent[0] = 1;
    config.Friend.CarType[0] = config.MyCar.CarType;
    config.Friend.bPresent[1] = 1;
    config.Friend.nFriendNum = 1;
    config.Friend.CarType[1] = Car(enGameCarId_NissanZ34);
    return config;
}

clGameInput Pedal(float accelerator) {
    clGameInput input;
    input.m_accel = accelerator;
    return input;
}

// The race engine on pcb 0 over an in-memory LAN, its race link bound to the LAN's port 0, and
// the cabinet of pcb 1 (a test cabinet with the auto-pilot at the wheel) 30 m ahead on the same
// course.
class SeqOverTheLink : public ::testing::Test {
protected:
    SeqOverTheLink() : net(LxMemoryNet::Faults{}), link(net.GetPort(0)) {
        vx::Init_AllArea();
        loop.Init(vx::StageAry[vx::EStage_Chicago].pAreaList);
        vx::SStageDetail const detail = vx::GetStageDetail(enGameCourseId_Chicago);
        peer = std::make_unique<vxtest::LinkedCabinet>(net, 1, std::vector<int>{0}, loop,
                                                        vx::StageAry[vx::EStage_Chicago].pAreaList[0],
                                                        detail.fStartOdo + 30000.0f, detail.fStartLat);
    }
    void SetUp() override {
        vx::RandomGlobal::Reset();
        CSeq::SetMakers(vx::GetSeqMakers_Build());
        vx::CLinx::Bind(&link);
    }
    void TearDown() override {
        CSeq::End();
        vx::CLinx::Bind(nullptr);
    }

    // One frame of both cabinets, then one on the wire; the engine's status.
    SSeqExecStatus Frame() {
        SSeqExecStatus const status = CSeq::Exec(Pedal(1.0f));
        peer->Step();
        net.Tick();
        return status;
    }

    using LxMemoryNet = vxtest::LxMemoryNet;
    LxMemoryNet net;
    vx::CLxLink link;
    vx::CAreaProcessorLoop loop;
    std::unique_ptr<vxtest::LinkedCabinet> peer;
};

TEST_F(SeqOverTheLink, BothCabinetsRaceAndSeeEachOtherWhereTheyAre) {
    ASSERT_EQ(CSeq::Init(Battle()).bError, 0);
    ASSERT_NE(CSeq::pLink, nullptr);
    ASSERT_NE(CSeq::pLxRivalAry[0], nullptr);
    int const vid = vx::CIdExc::nVIdLxRivalAry[0];
    int waiting = 0;
    while (Frame().bLinkWaiting != 0 && waiting < 60) ++waiting;
    ASSERT_LT(waiting, 60) << "the handshake did not complete";
    int32_t const cnt = vx::CLinx::GetCnt();

    int const frames = 60 * 10;
    for (int f = 0; f < frames; ++f) ASSERT_EQ(Frame().bLinkWaiting, 0) << f;
    EXPECT_EQ(vx::CLinx::GetCnt(), cnt + frames) << "one link frame per full race step";
    ASSERT_EQ(vx::CState::eState, vx::EPlayState_Run);

    // Here: the peer's car where the peer has it (up to the link's dead reckoning), drawn and
    // counted by the time keeper.
    auto const& linked = dynamic_cast<vx::CSeqCarLx const&>(*CSeq::pLxRivalAry[0]);
    ASSERT_TRUE(linked.IsValid());
    vx::CMachine const& peerCar = *peer->car.machine;
    EXPECT_LT((linked.Car().GetRecord().vPos - peerCar.vBodyDisp).Length(), 1000.0f);
    EXPECT_NEAR(linked.GetOdo(), peerCar.slit.fOdo, 1000.0f);
    SInfoCarDisp disp;
    EXPECT_TRUE(CSeq::GetInfoRivalCarDisp(vid, &disp, nullptr));
    EXPECT_EQ(disp.bVisible, 1);
    S2DInfoPlay play;
    ASSERT_TRUE(CSeq::Get2DInfoPlay(&play));
    EXPECT_NEAR(play.fDistance[vid], (CSeq::fGoalOdo - peerCar.slit.fOdo) * 0.001f, 1.0f);

    // There: this cabinet's car and its race state in the packets the peer holds.
    vx::CMachine const& own = *CSeq::pMachine;
    EXPECT_GT(own.slit.fOdo, vx::GetStageDetail(enGameCourseId_Chicago).fStartOdo + 20000.0f);
    ASSERT_EQ(peer->rivals.size(), 1u);
    EXPECT_LT((peer->rivals[0]->GetRecord().vPos - own.vBodyDisp).Length(), 1000.0f);
    EXPECT_EQ(peer->link.GetPcb(0).GetRecv().eState, vx::EPlayState_Run);
}

TEST_F(SeqOverTheLink, TheLinkedCarIsNotShownBeforeItsCabinetsFirstPacket) {
    ASSERT_EQ(CSeq::Init(Battle()).bError, 0);
    int const vid = vx::CIdExc::nVIdLxRivalAry[0];
    // The peer stays silent: the race waits, and the linked car has nothing to show.
    for (int f = 0; f < 30; ++f) {
        EXPECT_EQ(CSeq::Exec(Pedal(1.0f)).bLinkWaiting, 1) << f;
        net.Tick();
    }
    EXPECT_FALSE(CSeq::pLxRivalAry[0]->IsValid());
    EXPECT_EQ(CSeq::pLxRivalAry[0]->GetOdo(), 0.0f);
    SInfoCarDisp disp;
    EXPECT_FALSE(CSeq::GetInfoRivalCarDisp(vid, &disp, nullptr));
}

// The facade's one handshake time-out is the link's: the link reports the network error in the
// same frame in which the race gives the link up.
TEST_F(SeqOverTheLink, ASilentCabinetTimesTheHandshakeOutAtTheRacesTimeOut) {
    ASSERT_EQ(CSeq::Init(Battle()).bError, 0);
    int const limit = static_cast<int>(CSeq::LINK_ACK_TIMEOUT * 60.0f);
    for (int f = 1; f < limit; ++f) {
        ASSERT_EQ(CSeq::Exec(Pedal(1.0f)).bLinkWaiting, 1) << f;
        net.Tick();
    }
    EXPECT_FALSE(link.CheckTimeOut());
    CSeq::Exec(Pedal(1.0f));
    EXPECT_TRUE(link.CheckTimeOut()) << "the link gave up after the race's time-out";
    SSeqExecStatus const after = CSeq::Exec(Pedal(1.0f));
    EXPECT_EQ(after.bLinkWaiting, 0) << "the race no longer waits";
    EXPECT_TRUE(vx::CState::bLinkTimeOut);
}

TEST_F(SeqOverTheLink, RacesWithoutALinkedCabinetHaveNoLink) {
    for (enGameMode const mode : {enGameMode_Single, enGameMode_TimeAttack, enGameMode_Battle}) {
        SConfigPlay config = Battle();
        config.eMode = mode;
        config.Friend.bPresent[1] = 0;
        config.Friend.nFriendNum = 0;
        ASSERT_EQ(CSeq::Init(config).bError, 0) << mode;
        EXPECT_EQ(CSeq::pLink, nullptr) << mode;
        EXPECT_EQ(CSeq::Exec(Pedal(1.0f)).bLinkWaiting, 0) << mode;
        CSeq::End();
    }
}

}  // namespace
