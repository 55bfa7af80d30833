/*
 * Holds the replaceable hooks for file access and memory, and implements file access on top of C
 * stdio streams. A descriptor is a slot index plus a fixed first number, and read, seek, close and
 * cancel turn it back into a slot before they touch the stream. Open claims a slot under the
 * mutex; the other calls take no lock, so one descriptor must not be used from two threads at
 * once. Initialise before the first open; quitting closes whatever is still open.
 */
#include "zvSound2/common/zvSound2File.h"

#include "zvSound2/common/CzvSound2Mutex.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

ZVS_SOUND2_FILE_OPEN_FUNC st_pOpen = nullptr;
ZVS_SOUND2_FILE_CLOSE_FUNC st_pClose = nullptr;
ZVS_SOUND2_FILE_READ_FUNC st_pRead = nullptr;
ZVS_SOUND2_FILE_SEEK_FUNC st_pSeek = nullptr;
ZVS_SOUND2_FILE_CANCEL_FUNC st_pCancel = nullptr;
// The memory hooks start with the built-in functions, while the file hooks stay null until they
// are set.
ZVS_SOUND2_MEM_ALLOC_FUNC st_pAlloc = _zvSound2MemAlloc;
ZVS_SOUND2_MEM_FREE_FUNC st_pFree = _zvSound2MemFree;

struct FileInfo {
    int64_t nOffset;  // position after the last seek or read
    FILE* fp;
    bool blUsed;
};

FileInfo s_FileInfo[ZVD_SOUND2_FILE_SLOTS];
bool s_blInitialize = false;
CzvSound2Mutex s_Mutex;

// The slot of a descriptor in use, or -1.
int32_t SlotOf(int32_t fd) {
    int32_t const slot = fd - ZVD_SOUND2_FILE_FIRST_DESCRIPTOR;
    // The range test comes before the table read, so a descriptor from elsewhere cannot index
    // outside the table.
    if (slot < 0 || slot >= ZVD_SOUND2_FILE_SLOTS || !s_FileInfo[slot].blUsed) {
        return -1;
    }
    return slot;
}

void PrintError(char const* what, int32_t slot, FILE* fp) {
    // errno is copied first because the calls that follow may change it.
    int const error = errno;
    std::printf("ZVSound2: %s error. %s(%d) %d %p\n", what, std::strerror(error), error, slot, static_cast<void*>(fp));
}

}  // namespace

void zvSound2SetFileOpenFunc(ZVS_SOUND2_FILE_OPEN_FUNC func) { st_pOpen = func; }
void zvSound2SetFileCloseFunc(ZVS_SOUND2_FILE_CLOSE_FUNC func) { st_pClose = func; }
void zvSound2SetFileReadFunc(ZVS_SOUND2_FILE_READ_FUNC func) { st_pRead = func; }
void zvSound2SetFileSeekFunc(ZVS_SOUND2_FILE_SEEK_FUNC func) { st_pSeek = func; }
void zvSound2SetFileCancelFunc(ZVS_SOUND2_FILE_CANCEL_FUNC func) { st_pCancel = func; }
ZVS_SOUND2_FILE_OPEN_FUNC zvSound2GetFileOpenFunc() { return st_pOpen; }
ZVS_SOUND2_FILE_CLOSE_FUNC zvSound2GetFileCloseFunc() { return st_pClose; }
ZVS_SOUND2_FILE_READ_FUNC zvSound2GetFileReadFunc() { return st_pRead; }
ZVS_SOUND2_FILE_SEEK_FUNC zvSound2GetFileSeekFunc() { return st_pSeek; }
ZVS_SOUND2_FILE_CANCEL_FUNC zvSound2GetFileCancelFunc() { return st_pCancel; }

void zvSound2SetMemAllocFunc(ZVS_SOUND2_MEM_ALLOC_FUNC func) { st_pAlloc = func; }
void zvSound2SetMemFreeFunc(ZVS_SOUND2_MEM_FREE_FUNC func) { st_pFree = func; }
ZVS_SOUND2_MEM_ALLOC_FUNC zvSound2GetMemAllocFunc() { return st_pAlloc; }
ZVS_SOUND2_MEM_FREE_FUNC zvSound2GetMemFreeFunc() { return st_pFree; }
// Either hook may be null: allocation then yields null and freeing does nothing. Change both hooks
// together and with no blocks outstanding, since a block goes to whichever free hook is set at its
// release.
void* zvSound2MemAlloc(size_t size) { return st_pAlloc ? st_pAlloc(size) : nullptr; }
void zvSound2MemFree(void* memory) {
    if (st_pFree) {
        st_pFree(memory);
    }
}

void* _zvSound2MemAlloc(size_t size) {
    void* memory = nullptr;
    // Blocks are aligned to 16 bytes and can be released with free. A size of 0 becomes 1, so a
    // successful call returns a real block rather than possibly null.
    return posix_memalign(&memory, 16, size == 0 ? 1 : size) == 0 ? memory : nullptr;
}
void _zvSound2MemFree(void* memory) { std::free(memory); }
void _zvSound2MemSet(void* destination, int value, size_t size) { std::memset(destination, value, size); }
void _zvSound2MemCpy(void* destination, void const* source, size_t size) { std::memcpy(destination, source, size); }

void zvSound2FileInit_linux() {
    // A repeated call must not clear the table, or streams that are still open would be lost.
    if (s_blInitialize) {
        return;
    }
    for (FileInfo& info : s_FileInfo) {
        info = FileInfo{0, nullptr, false};
    }
    s_blInitialize = true;
}

void zvSound2FileQuit_linux() {
    if (!s_blInitialize) {
        return;
    }
    // Walks every possible descriptor; close answers an unused one with an error that is ignored
    // here.
    for (int32_t fd = ZVD_SOUND2_FILE_FIRST_DESCRIPTOR; fd < ZVD_SOUND2_FILE_FIRST_DESCRIPTOR + ZVD_SOUND2_FILE_SLOTS;
         ++fd) {
        zvSound2FileClose_linux(fd);
    }
    s_blInitialize = false;
}

// The second parameter is ignored. The slot is marked used inside the lock, so two threads cannot
// claim the same one, while the possibly slow fopen runs outside it.
int32_t zvSound2FileOpen_linux(char const* name, void*) {
    s_Mutex.Lock();
    int32_t slot = -1;
    for (int32_t i = 0; i < ZVD_SOUND2_FILE_SLOTS; ++i) {
        if (!s_FileInfo[i].blUsed) {
            slot = i;
            s_FileInfo[i].blUsed = true;
            s_FileInfo[i].nOffset = 0;
            s_FileInfo[i].fp = nullptr;
            break;
        }
    }
    s_Mutex.Unlock();
    if (slot < 0) {
        std::printf("ZVSound2: zvSound2FileOpen error. Too many files open in ZVSound2.\n");
        return ZVD_SOUND2_FILE_NO_SLOT;
    }
    FILE* const fp = name ? std::fopen(name, "rb") : nullptr;
    if (fp == nullptr) {
        // A null name never reaches fopen, so errno would say nothing about it and EINVAL is
        // reported instead.
        int const error = name ? errno : EINVAL;
        std::printf("ZVSound2: fopen error. %s(%d) %d\n", std::strerror(error), error, slot);
        // The claimed slot is given back, otherwise each failed open would use one up for good.
        s_FileInfo[slot].blUsed = false;
        return ZVD_SOUND2_FILE_OPEN_FAILED;
    }
    s_FileInfo[slot].fp = fp;
    return ZVD_SOUND2_FILE_FIRST_DESCRIPTOR + slot;
}

// Returns the number of bytes read, which is less than asked for near the end of the file and 0 at
// the end.
int64_t zvSound2FileRead_linux(int32_t fd, void* destination, int64_t count) {
    int32_t const slot = SlotOf(fd);
    if (slot < 0) {
        return ZVD_SOUND2_FILE_BAD_DESCRIPTOR;
    }
    FileInfo& info = s_FileInfo[slot];
    // The stream's error flag stays set, so after a failed read later reads and seeks are refused
    // until the file is closed. A read that fails midway still returns the bytes it got, and the
    // next call reports the error.
    if (std::ferror(info.fp)) {
        PrintError("fread(ferror)", slot, info.fp);
        return ZVD_SOUND2_FILE_IO_ERROR;
    }
    // Tested before the cast to size_t, which would turn a negative count into a huge one.
    if (count <= 0 || destination == nullptr) {
        return 0;
    }
    size_t const got = std::fread(destination, 1, static_cast<size_t>(count), info.fp);
    info.nOffset += static_cast<int64_t>(got);
    return static_cast<int64_t>(got);
}

int64_t zvSound2FileSeek_linux(int32_t fd, int64_t position) {
    int32_t const slot = SlotOf(fd);
    if (slot < 0) {
        return ZVD_SOUND2_FILE_BAD_DESCRIPTOR;
    }
    FileInfo& info = s_FileInfo[slot];
    if (std::ferror(info.fp)) {
        PrintError("fseek(ferror)", slot, info.fp);
        return ZVD_SOUND2_FILE_IO_ERROR;
    }
    // A position past the end of a regular file is accepted, and the next read then returns 0. The
    // stored offset changes only when the seek succeeds.
    if (position < 0 || fseeko(info.fp, static_cast<off_t>(position), SEEK_SET) != 0) {
        PrintError("fseek", slot, info.fp);
        return ZVD_SOUND2_FILE_IO_ERROR;
    }
    info.nOffset = position;
    return position;
}

int32_t zvSound2FileClose_linux(int32_t fd) {
    int32_t const slot = SlotOf(fd);
    if (slot < 0) {
        return ZVD_SOUND2_FILE_BAD_DESCRIPTOR;
    }
    FileInfo& info = s_FileInfo[slot];
    if (info.fp != nullptr) {
        // A stream in error is still closed, so that its handle is not lost.
        if (std::ferror(info.fp)) {
            PrintError("fclose(ferror)", slot, info.fp);
        }
        // The stream is gone after fclose even when it reports an error, so the failure is only
        // printed and the slot is still released.
        if (std::fclose(info.fp) != 0) {
            PrintError("fclose", slot, info.fp);
        }
        info.fp = nullptr;
    }
    // Released last, so an open on another thread cannot claim the slot while its stream is being
    // closed.
    info.blUsed = false;
    return 0;
}

// Reads finish before they return, so there is nothing to interrupt and only the descriptor is
// checked.
int32_t zvSound2FileCancel_linux(int32_t fd) { return SlotOf(fd) < 0 ? ZVD_SOUND2_FILE_BAD_DESCRIPTOR : 0; }
