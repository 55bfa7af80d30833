// The race link's glue to the cabinet link, without a network: the areas it hands out and the
// network error it raises when the race link gives up.
#include "game/car_interface/carNetInterface.h"

#include "Zevi/vxCLxLink.h"
#include "Zevi/vxCLxTransport.h"
#include "network/NetCabinet.h"
#include "network/clNet.h"
#include "support/RecordingCommandRunner.h"
#include "support/TempDir.h"
#include "system/clApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

bool AllZero(uint8_t const* bytes) {
    return std::all_of(bytes, bytes + vx::CLxTransport::BODY_BYTES, [](uint8_t b) { return b == 0; });
}

TEST(CarNetInterface, WithoutACabinetLinkNothingIsSentAndNothingArrives) {
    ASSERT_EQ(clNet::getInstance(), nullptr);
    EXPECT_EQ(nsCarNetInterface::GetSelfPcbId(), 0);
    nsCarNetInterface::GetSendPacket()[0] = 1;
    nsCarNetInterface::Send();
    nsCarNetInterface::Receive();
    for (int pcb = 0; pcb < 4; ++pcb) {
        EXPECT_TRUE(AllZero(nsCarNetInterface::GetReceivePacket(pcb)));
    }
}

class CarNetWithLink : public nsNetTest::clOneLinkTest {};

TEST_F(CarNetWithLink, TheGlueHandsOutTheCabinetLinksRaceAreas) {
    net->setPcbId(2);
    EXPECT_EQ(nsCarNetInterface::GetSelfPcbId(), 2);
    EXPECT_EQ(nsCarNetInterface::GetSendPacket(), net->getSendRacePacket());
    EXPECT_EQ(nsCarNetInterface::GetReceivePacket(1), net->getReceiveRacePacket(1));
    EXPECT_EQ(nsCarNetInterface::GetReceivePacket(9), net->getReceiveRacePacket(3));
}

// The race link writes its packet into the race message body; with the multicast session not
// running the send is dropped quietly.
TEST_F(CarNetWithLink, TheRaceLinkWritesItsPacketIntoTheRaceMessage) {
    vx::CLxLink link(GetCarNetTransport());
    int const none[1] = {0};
    ASSERT_TRUE(link.Init(1, 1, 0, none, none, none));
    link.GetSend()->Self.fOdo = 4321.0f;
    link.PrepSend();
    link.ReqSend();
    vx::SLxPacket sent;
    ASSERT_EQ(vx::SLxPacket::Deserialize(net->getSendRacePacket(), vx::CLxTransport::BODY_BYTES, &sent), nullptr);
    EXPECT_EQ(sent.Self.fOdo, 4321.0f);
    EXPECT_EQ(sent.nCntAry[1], 1);
    link.End();
    EXPECT_TRUE(AllZero(net->getSendRacePacket()));
}

TEST(CarNetInterface, AGiveUpOfTheRaceLinkRaisesTheBattleNetworkError) {
    GetCarNetTransport().LinkLost();  // without an application: nothing to raise, no harm
    new clApplication();
    clApplication& app = *clApplication::getInstance();
    EXPECT_FALSE(app.m_force_link_error);
    GetCarNetTransport().LinkLost();
    EXPECT_TRUE(app.m_force_link_error);
    clApplication::destroyInstance();
}

}  // namespace
