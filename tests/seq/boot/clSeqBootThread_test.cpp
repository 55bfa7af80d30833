// The boot as it stands: the first boot after power-on loads the player store from the save trees
// and deletes the files no stored player uses; a boot after the test mode loads nothing.
#include "seq/boot/clSeqBootThread.h"

#include "game/ghost/GhostStoreFixture.h"
#include "system/clApplication.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

namespace {

using namespace nsGhostStoreTest;

class BootStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        g_seconds = 1773129600;
        m_previous = clLocale::SetSystemSecondsSource(&ClockSeconds);
        CreateSaveDirectories();
        clSeqBootThread::sm_store_loaded = false;
        new clTestMode();
        new clApplication();
        new clGhostManager();
    }
    void TearDown() override {
        clGhostManager::destroyInstance();
        clApplication::destroyInstance();
        clTestMode::destroyInstance();
        clLocale::SetSystemSecondsSource(m_previous);
    }

    // Runs one boot to its end; its next-sequence id.
    static int Boot() {
        clApplication* const application = clApplication::getInstance();
        clSeqBootThread* const boot = application->m_fibers.Launch<clSeqBootThread>();
        EXPECT_TRUE(application->m_watch_block) << "the boot flag is set while the boot is made";
        for (int frame = 0; frame < 3 && application->m_fibers.GetMember() != 0; ++frame) {
            application->m_fibers.Run();
        }
        EXPECT_TRUE(boot->IsKilled());
        return application->GetNextSeqId();
    }

    TempDir saves;
    ScopedWorkingDirectory work{saves.path()};
    clLocale::tfSystemSeconds m_previous = nullptr;
};

TEST_F(BootStandIn, ThePowerOnBootLoadsTheStoreAndDeletesUnusedFiles) {
    stGhostPinPlayerData const player = PinPlayer(1, SecondsAgo(60));
    WritePinFiles(player);
    std::string const orphan = nsGhostData::GetTrailFileName(clGhostId(clGhostId::TYPE_PPL, 2, 1000), Course(0));
    WriteSaveFile(orphan, std::vector<uint8_t>(32, 3));
    ASSERT_EQ(0, clGhostManager::getInstance()->playerCount());

    clApplication::getInstance()->SetNextSeqId(SEQ_ID_TEST_MODE);
    EXPECT_EQ(SEQ_ID_NONE, Boot());
    EXPECT_EQ(1, clGhostManager::getInstance()->playerCount());
    EXPECT_FALSE(Exists(orphan)) << "a trail of no stored player";
    for (std::string const& file : PinFiles(player)) {
        EXPECT_TRUE(Exists(file)) << file;
    }
    EXPECT_FALSE(clApplication::getInstance()->m_watch_block) << "cleared at the boot's end";
}

TEST_F(BootStandIn, ABootAfterTheTestModeLoadsNothing) {
    Boot();
    WritePinFiles(PinPlayer(3, SecondsAgo(60)));
    clTestMode::getInstance()->m_power_on = false;  // as entering the test mode leaves it
    Boot();
    EXPECT_EQ(0, clGhostManager::getInstance()->playerCount());
}

TEST_F(BootStandIn, AFirstBootAfterTheTestModeStillLoadsTheStore) {
    // Out of the clock check straight into the test mode: the power-on flag is gone by the first
    // boot, and the store must not stay empty until the next power-on.
    WritePinFiles(PinPlayer(4, SecondsAgo(60)));
    clTestMode::getInstance()->m_power_on = false;
    Boot();
    EXPECT_EQ(1, clGhostManager::getInstance()->playerCount());
}

}  // namespace
