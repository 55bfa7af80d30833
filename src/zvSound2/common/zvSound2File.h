#pragma once

#include <cstddef>
#include <cstdint>

// The middleware's replaceable file and allocation hooks, and the default file layer: 16 open
// files over buffered streams with descriptors 765..780. Stream reader threads use the file hooks
// concurrently; only the choice of a free slot is locked.
using ZVS_SOUND2_FILE_OPEN_FUNC = int32_t (*)(char const* name, void* argument);
using ZVS_SOUND2_FILE_CLOSE_FUNC = int32_t (*)(int32_t fd);
using ZVS_SOUND2_FILE_READ_FUNC = int64_t (*)(int32_t fd, void* destination, int64_t count);
using ZVS_SOUND2_FILE_SEEK_FUNC = int64_t (*)(int32_t fd, int64_t position);
using ZVS_SOUND2_FILE_CANCEL_FUNC = int32_t (*)(int32_t fd);
using ZVS_SOUND2_MEM_ALLOC_FUNC = void* (*)(size_t size);
using ZVS_SOUND2_MEM_FREE_FUNC = void (*)(void* memory);

void zvSound2SetFileOpenFunc(ZVS_SOUND2_FILE_OPEN_FUNC func);
void zvSound2SetFileCloseFunc(ZVS_SOUND2_FILE_CLOSE_FUNC func);
void zvSound2SetFileReadFunc(ZVS_SOUND2_FILE_READ_FUNC func);
void zvSound2SetFileSeekFunc(ZVS_SOUND2_FILE_SEEK_FUNC func);
void zvSound2SetFileCancelFunc(ZVS_SOUND2_FILE_CANCEL_FUNC func);
ZVS_SOUND2_FILE_OPEN_FUNC zvSound2GetFileOpenFunc();
ZVS_SOUND2_FILE_CLOSE_FUNC zvSound2GetFileCloseFunc();
ZVS_SOUND2_FILE_READ_FUNC zvSound2GetFileReadFunc();
ZVS_SOUND2_FILE_SEEK_FUNC zvSound2GetFileSeekFunc();
ZVS_SOUND2_FILE_CANCEL_FUNC zvSound2GetFileCancelFunc();

void zvSound2SetMemAllocFunc(ZVS_SOUND2_MEM_ALLOC_FUNC func);
void zvSound2SetMemFreeFunc(ZVS_SOUND2_MEM_FREE_FUNC func);
ZVS_SOUND2_MEM_ALLOC_FUNC zvSound2GetMemAllocFunc();
ZVS_SOUND2_MEM_FREE_FUNC zvSound2GetMemFreeFunc();
// Through the installed hooks.
void* zvSound2MemAlloc(size_t size);
void zvSound2MemFree(void* memory);
// The default hooks: 16-byte aligned allocation and its release.
void* _zvSound2MemAlloc(size_t size);
void _zvSound2MemFree(void* memory);
void _zvSound2MemSet(void* destination, int value, size_t size);
void _zvSound2MemCpy(void* destination, void const* source, size_t size);

// Results of the default file layer (negative as signed 32-bit numbers).
constexpr int32_t ZVD_SOUND2_FILE_OPEN_FAILED = static_cast<int32_t>(0x80000001u);
constexpr int32_t ZVD_SOUND2_FILE_NO_SLOT = static_cast<int32_t>(0x80000004u);
constexpr int32_t ZVD_SOUND2_FILE_BAD_DESCRIPTOR = static_cast<int32_t>(0x80000005u);
constexpr int32_t ZVD_SOUND2_FILE_IO_ERROR = static_cast<int32_t>(0x80000007u);
constexpr int32_t ZVD_SOUND2_FILE_FIRST_DESCRIPTOR = 765;
constexpr int32_t ZVD_SOUND2_FILE_SLOTS = 16;

void zvSound2FileInit_linux();
void zvSound2FileQuit_linux();
int32_t zvSound2FileOpen_linux(char const* name, void* argument);
int32_t zvSound2FileClose_linux(int32_t fd);
int64_t zvSound2FileRead_linux(int32_t fd, void* destination, int64_t count);
int64_t zvSound2FileSeek_linux(int32_t fd, int64_t position);
int32_t zvSound2FileCancel_linux(int32_t fd);
