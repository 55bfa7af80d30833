// The boot's camera check against the fake camera: a camera that starts passes silently, one that
// cannot be opened or is missing raises E50 and the boot goes on, and a camera the operator set to
// OFF (CAMERA POWER MANUAL) is not started and raises the emergency notice.
#include "seq/boot/clSeqBootThread.h"

#include "common/clConfig.h"
#include "support/FakeCamera.h"
#include "support/GLTestWindow.h"
#include "system/clApplication.h"
#include "system/clCameraDeviceManager.h"
#include "system/clDrawError.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace {

// The objects that all rows share are made once here. The fake camera and the device manager are
// made anew for each row by the test itself, since a row must set up its fault before the manager
// exists.
class BootCamera : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        clConfig* const config = new clConfig();
        config->USE_JAMMA_DEVICE = false;
        config->USE_CAMERA_DEVICE = true;
        config->USE_BOOT_RUN = false;
        new clTestMode();
        clTestMode::getInstance()->m_boot_run = false;
        // A static member keeps its value from one test to the next, so it is set here and not
        // assumed.
        clSeqBootThread::sm_store_loaded = true;
        new clApplication();
        clDrawError::create();
    }
    void TearDown() override {
        // Killed fibers still need turns to leave their slots, so the manager runs a few more
        // times before the application that holds it is destroyed.
        clApplication::getInstance()->m_fibers.KillAll();
        for (int pass = 0; pass < 3; ++pass) {
            clApplication::getInstance()->m_fibers.Run();
        }
        // The device manager goes before the fake camera it works on.
        teSingleton<clCameraDeviceManager>::destroyInstance();
        m_fake.reset();
        clDrawError::destroyInstance();
        clApplication::destroyInstance();
        clTestMode::destroyInstance();
        clConfig::destroyInstance();
        GLTest::TearDown();
    }

    std::unique_ptr<FakeCamera> m_fake;
};

TEST_F(BootCamera, TheCheckPassesFailsOrIsSwitchedOffAsTheCameraAndSettingsSay) {
    struct stCase {
        char const* name;
        void (*setUp)(FakeCamera&);
        bool manual;
        bool manualOn;
        int check;        // the camera check state at the end of the camera step
        int errorType;    // the error screen's type, -1 for none
        bool notice;      // the notice timer runs
    };
    // The last row also refuses to open the camera, yet expects a passed check and the emergency
    // notice. Had the boot tried the camera, the row would show the camera error, so it proves
    // that a camera switched off is left alone.
    stCase const cases[] = {
        {"starts", [](FakeCamera&) {}, false, false, clSeqBootThread::CHECK_PASSED, -1, false},
        {"open refused", [](FakeCamera& c) { c.FailOpen(EACCES); }, false, false, clSeqBootThread::CHECK_FAILED,
         clDrawError::ERROR_CAMERA, false},
        {"no device node", [](FakeCamera& c) { c.SetNodePresent(false); }, false, false,
         clSeqBootThread::CHECK_FAILED, clDrawError::ERROR_CAMERA, false},
        {"manual on", [](FakeCamera&) {}, true, true, clSeqBootThread::CHECK_PASSED, -1, false},
        {"manual off", [](FakeCamera& c) { c.FailOpen(EACCES); }, true, false, clSeqBootThread::CHECK_PASSED,
         clDrawError::ERROR_EMERGENCY, true},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        teSingleton<clCameraDeviceManager>::destroyInstance();
        // Reset before the new one is made: assigning alone would build the second fake while the
        // first still existed.
        m_fake.reset();
        m_fake = std::make_unique<FakeCamera>();
        c.setUp(*m_fake);
        new clCameraDeviceManager();
        // The error object lives through all rows, so an error raised by the row before must be
        // cleared or it would be taken for this one's.
        clDrawError::getInstance()->setError(0, 1);  // nothing shown
        clTestMode* const testMode = clTestMode::getInstance();
        testMode->m_camera_manual_flag = c.manual;
        testMode->m_camera_flag = c.manualOn;

        clFiberManager& fibers = clApplication::getInstance()->m_fibers;
        clSeqBootThread* const boot = fibers.Launch<clSeqBootThread>();
        // The check starts out undecided, so a result read later was set by the boot itself.
        ASSERT_EQ(clSeqBootThread::CHECK_RUNNING, boot->m_camera_check);
        int frame = 0;
        // Stops as soon as the boot reaches the link step, when the camera check has just been
        // decided. The frame limit and the kill test keep a stuck or ended boot from looping
        // forever.
        for (; frame < 2000 && boot->m_step != clSeqBootThread::STEP_NET && !boot->IsKilled(); ++frame) {
            fibers.Run();
        }
        ASSERT_EQ(clSeqBootThread::STEP_NET, boot->m_step) << "the link check follows the camera check";
        EXPECT_EQ(c.check, boot->m_camera_check);
        clDrawError const& error = *clDrawError::getInstance();
        if (c.errorType < 0) {
            EXPECT_FALSE(error.m_show);
        } else {
            EXPECT_TRUE(error.m_show);
            EXPECT_EQ(static_cast<std::uint32_t>(c.errorType), error.getType());
        }
        EXPECT_EQ(c.notice, boot->m_notice_timer);
        // A passed check alone does not mean a running camera: with manual set and manualOn off,
        // the check passes but no device is expected. A failed check expects none either, which
        // leaves the rows "starts" and "manual on".
        EXPECT_EQ(c.check == clSeqBootThread::CHECK_PASSED && !(c.manual && !c.manualOn),
                  clCameraDeviceManager::getInstance()->IsDevice())
            << "the camera is started only when it is used";
        for (int pass = 0; pass < 6; ++pass) {
            fibers.Run();
        }
        EXPECT_EQ(0, fibers.GetMember()) << "the boot went on to its end";
    }
}

}  // namespace
