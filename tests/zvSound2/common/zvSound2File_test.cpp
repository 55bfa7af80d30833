/*
 * Tests the file layer, which hands out descriptors from a small table of its own, and the
 * replaceable memory allocation hook. The fixture creates a ten-byte file and initialises the
 * table, so numbering starts afresh in each file test. Descriptors run from 765 to 780, one for
 * each of the sixteen slots, and calls on numbers outside that range or on closed slots return an
 * error.
 */
#include "zvSound2/common/zvSound2File.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class FileLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs that happen at the same time out of each other's
        // directory.
        m_Dir = fs::temp_directory_path() / ("zvsound_files_" + std::to_string(::getpid()));
        fs::create_directories(m_Dir);
        std::ofstream(m_Dir / "ten.bin", std::ios::binary) << "0123456789";
        zvSound2FileInit_linux();
    }
    void TearDown() override {
        zvSound2FileQuit_linux();
        fs::remove_all(m_Dir);
    }
    std::string Path(char const* name) const { return (m_Dir / name).string(); }
    fs::path m_Dir;
};

// Sixteen opens fill the table and the next one is refused with a printed message. Once 770 and
// 768 are closed, the next open takes 768, the lower of the two.
TEST_F(FileLayer, SeventeenthOpenFailsAndAFreedSlotIsReusedLowestFirst) {
    std::vector<int32_t> fds;
    for (int i = 0; i < 16; ++i) {
        fds.push_back(zvSound2FileOpen_linux(Path("ten.bin").c_str(), nullptr));
        EXPECT_EQ(fds.back(), 765 + i);
    }
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(zvSound2FileOpen_linux(Path("ten.bin").c_str(), nullptr), ZVD_SOUND2_FILE_NO_SLOT);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "ZVSound2: zvSound2FileOpen error. Too many files open in ZVSound2.\n");
    EXPECT_EQ(zvSound2FileClose_linux(770), 0);
    EXPECT_EQ(zvSound2FileClose_linux(768), 0);
    EXPECT_EQ(zvSound2FileOpen_linux(Path("ten.bin").c_str(), nullptr), 768);
}

TEST_F(FileLayer, MissingFilePrintsTheSystemErrorAndKeepsTheSlotFree) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(zvSound2FileOpen_linux(Path("missing.bin").c_str(), nullptr), ZVD_SOUND2_FILE_OPEN_FAILED);
    std::string const line = ::testing::internal::GetCapturedStdout();
    // 2 is the Linux error number for a missing file, and the words before it are the system's own
    // text for it.
    EXPECT_EQ(line, "ZVSound2: fopen error. No such file or directory(2) 0\n");
    // A failed open must not use up a slot, so the first descriptor is still free.
    EXPECT_EQ(zvSound2FileOpen_linux(Path("ten.bin").c_str(), nullptr), 765);
}

TEST_F(FileLayer, ReadsAndSeeksWithinTheFile) {
    int32_t const fd = zvSound2FileOpen_linux(Path("ten.bin").c_str(), nullptr);
    char buffer[8] = {};
    // Seek returns the new position. From 6, four of the ten bytes are left, so a read of 8
    // returns 4, and the one after that returns 0 for the end of the file rather than an error.
    EXPECT_EQ(zvSound2FileSeek_linux(fd, 6), 6);
    EXPECT_EQ(zvSound2FileRead_linux(fd, buffer, 8), 4);  // what was left
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(zvSound2FileRead_linux(fd, buffer, 8), 0);
    EXPECT_EQ(zvSound2FileSeek_linux(fd, 0), 0);
    EXPECT_EQ(zvSound2FileRead_linux(fd, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "012");
    EXPECT_EQ(zvSound2FileCancel_linux(fd), 0);
    EXPECT_EQ(zvSound2FileClose_linux(fd), 0);
    EXPECT_EQ(zvSound2FileRead_linux(fd, buffer, 1), ZVD_SOUND2_FILE_BAD_DESCRIPTOR);
}

TEST_F(FileLayer, DescriptorsOutsideTheTableAreRefused) {
    char byte;
    // 764 and 781 lie just outside the two ends of the table.
    for (int32_t fd : {764, 781, 770}) {  // 770 is inside but not open
        EXPECT_EQ(zvSound2FileRead_linux(fd, &byte, 1), ZVD_SOUND2_FILE_BAD_DESCRIPTOR) << fd;
        EXPECT_EQ(zvSound2FileSeek_linux(fd, 0), ZVD_SOUND2_FILE_BAD_DESCRIPTOR) << fd;
        EXPECT_EQ(zvSound2FileClose_linux(fd), ZVD_SOUND2_FILE_BAD_DESCRIPTOR) << fd;
        EXPECT_EQ(zvSound2FileCancel_linux(fd), ZVD_SOUND2_FILE_BAD_DESCRIPTOR) << fd;
    }
}

TEST(AllocationHooks, CanBeReplacedAndRestored) {
    // Static, so that the lambda can count without capturing anything; a lambda with captures
    // would not convert to a function pointer.
    static int calls = 0;
    ZVS_SOUND2_MEM_ALLOC_FUNC const original = zvSound2GetMemAllocFunc();
    zvSound2SetMemAllocFunc([](size_t size) -> void* {
        ++calls;
        return _zvSound2MemAlloc(size);
    });
    void* const p = zvSound2MemAlloc(40);
    ASSERT_NE(p, nullptr);
    // The block from the default allocator is expected on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    EXPECT_EQ(calls, 1);
    zvSound2MemFree(p);
    // The hook is global to the process, so it has to be put back or later allocations would go on
    // through the lambda.
    zvSound2SetMemAllocFunc(original);
    EXPECT_EQ(zvSound2GetMemAllocFunc(), &_zvSound2MemAlloc);
}

}  // namespace
