/*
 * Checks how the status records sum up their detail flags in bError and bWarning, and that default
 * records hold zero in all their bytes. CheckAll works both results out anew, stores them in the
 * record and also returns them, so the tests read either the returned copy or the record itself.
 */
#include "game/car_interface/carSeqStatus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace {

TEST(SeqStatus, InitStatusErrorsOnMismatchesAndWarnsOnCpuRivals) {
    SSeqInitStatus status;
    status.bCourseMismatch[3] = 1;
    status.bIsCpu[6] = 1;
    SSeqInitStatus const checked = status.CheckAll();
    EXPECT_EQ(checked.bError, 1);
    EXPECT_EQ(checked.bWarning, 1);
    // Without this the course mismatch set above would raise the error again.
    status.SetDefault();
    status.CheckAll();
    EXPECT_EQ(status.bError, 0);
    EXPECT_EQ(status.bWarning, 0);
    status.bFrameRate = 1;
    EXPECT_EQ(status.CheckAll().bError, 1);
    status.SetDefault();
    status.bConfig = 1;  // a refused configuration
    EXPECT_EQ(status.CheckAll().bError, 1);
    EXPECT_EQ(status.bWarning, 0);
    status.Print();
}

TEST(SeqStatus, ExecAndEndStatusFlags) {
    SSeqExecStatus exec;
    exec.bLinkWaiting = 1;
    EXPECT_EQ(exec.CheckAll().bWarning, 1);
    EXPECT_EQ(exec.bError, 0);
    exec.bNotExecuted = 1;
    EXPECT_EQ(exec.CheckAll().bError, 1);
    SSeqEndStatus end;
    end.bTargetSave = 1;
    // A warning left from before must go: CheckAll sets it afresh from the details, and
    // bTargetSave counts as an error.
    end.bWarning = 1;
    SSeqEndStatus const checked = end.CheckAll();
    EXPECT_EQ(checked.bError, 1);
    EXPECT_EQ(checked.bWarning, 0);
}

}  // namespace

namespace {

// Builds a default record over bytes that were all 0xFF: padding the compiler added on its own
// would keep them.
template <typename Record>
bool DefaultIsAllZeroBytes() {
    alignas(Record) unsigned char storage[sizeof(Record)];
    std::memset(storage, 0xFF, sizeof storage);
    Record* record = new (storage) Record;  // default-initialised: no zeroing of padding
    bool zero = true;
    // Reads the raw storage, since comparing members would miss padding; this has to come before
    // the destructor ends the record.
    for (unsigned char byte : storage) zero = zero && byte == 0;
    record->~Record();
    return zero;
}

TEST(SeqRecords, DefaultRecordsCarryNoStaleBytes) {
    EXPECT_TRUE(DefaultIsAllZeroBytes<SSeqInitStatus>());
    EXPECT_TRUE(DefaultIsAllZeroBytes<S2DInfoPlay>());
    EXPECT_TRUE(DefaultIsAllZeroBytes<S2DInfoRival>());
    EXPECT_TRUE(DefaultIsAllZeroBytes<SInfoCarEffect>());
    EXPECT_TRUE(DefaultIsAllZeroBytes<SInfoCarHit>());
    EXPECT_TRUE(DefaultIsAllZeroBytes<SInfoCarDisp>());
}

}  // namespace
