// The power-on clock check under the real frame loop: a clock before 2010 is reset and the check
// waits on its notice, with the test switch watched although the boot has not run, until the
// board's test switch, held for five frames, ends it with the test mode's id.
#include "ApplicationFixture.h"

#include "seq/system/clSeqClockCheckThread.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

boost::posix_time::ptime LastSecondOf2009() {
    return boost::posix_time::time_from_string("2009-12-31 23:59:59");
}

class ClockCheckUnderTheFrameLoop : public ApplicationFixture {
protected:
    void TearDown() override {
        clSeqClockCheckThread::SetClockFunction(nullptr);
        ApplicationFixture::TearDown();
    }
};

TEST_F(ClockCheckUnderTheFrameLoop, AnOutOfSyncClockWaitsForTheTestSwitchAndEndsWithTheTestModeId) {
    clSeqClockCheckThread::SetClockFunction(&LastSecondOf2009);
    ASSERT_TRUE(app()->m_watch_block) << "as at start-up, before any boot";
    input()->setScriptedButtons(clInputDevice::DEVICE_IO_BOARD, clInputDevice::BUTTON_TEST);
    EXPECT_EQ(SEQ_ID_TEST_MODE, SeqClockCheckThread());
    std::vector<std::string> const commands = recorder.commands();
    std::string const reset = "su -c 'date 010100002010.00'\nsu -c 'hwclock --systohc'\n";
    EXPECT_EQ(1, std::count(commands.begin(), commands.end(), reset)) << testing::PrintToString(commands);
    EXPECT_TRUE(testMode()->m_clock_error) << "left for the test mode's clock setting page";
    EXPECT_EQ(0, app()->m_fibers.GetMember()) << "the check's slot is free again";
}

}  // namespace
