#pragma once

// The cabinet's USB video camera through Video4Linux2: a stepwise start-up that never blocks the
// frame loop, memory-mapped streaming and the conversion of one 640 x 480 YUYV frame into a packed
// RGB picture. One camera at a time, kept in file-level state; main thread only.
//
// Failures are not reported one by one: every failure closes the device, and
// kxUVCCameraGetError() tells that the device is not open.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

struct stat;

constexpr int kxUVCCameraWidth = 640;
constexpr int kxUVCCameraHeight = 480;
// One YUYV frame: 2 bytes a pixel.
constexpr std::size_t kxUVCCameraFrameBytes = 640u * 480u * 2u;
// The RGB picture: 3 bytes a pixel.
constexpr std::size_t kxUVCCameraRGBBytes = 640u * 480u * 3u;

// The device operations the module uses, with the system calls' own conventions (-1 or
// MAP_FAILED with errno on failure). Tests install a fake camera here.
struct kxUVCCameraDeviceOps {
    int (*Stat)(char const* path, struct stat* out);
    int (*Open)(char const* path, int flags);
    int (*Ioctl)(int fd, unsigned long request, void* arg);
    void* (*Mmap)(void* addr, std::size_t length, int prot, int flags, int fd, off_t offset);
    int (*Munmap)(void* addr, std::size_t length);
    int (*Close)(int fd);
};

// The operating system's own operations.
kxUVCCameraDeviceOps const& kxUVCCameraSystemDeviceOps();
// Replaces the device operations; null puts the system's own back. Only while no device is open.
void kxUVCCameraSetDeviceOps(kxUVCCameraDeviceOps const* ops);

// The device node: "/dev/video0", or the path in GAME_CAMERA_DEVICE when that is set and not
// empty. Read by kxUVCCameraInit.
char const* kxUVCCameraGetDevicePath();

void kxUVCCameraInit();
// Runs start-up steps from the current one; 0 when it has to be called again later, else 1.
int kxUVCCameraInitProgress();
bool kxUVCCameraGetInitComplete();
bool kxUVCCameraGetError();
void kxUVCCameraStartStreaming();
void kxUVCCameraStopStreaming();
bool kxUVCCameraGetStreaming();
// Converts the next frame into the RGB picture when one is ready; keeps the picture otherwise.
void kxUVCCameraCapture();
// The part of the frame that kxUVCCameraCapture converts. A rectangle that does not lie inside
// 640 x 480 is refused and the trim stays as it was.
void kxUVCCameraSetCaptureTrim(int left, int top, int width, int height);
void kxUVCCameraExit();

// The RGB picture (kxUVCCameraRGBBytes bytes): rows of the trim width, red, green, blue, packed,
// the top of the frame first.
std::uint8_t* kxUVCCameraGetRGBImage();

// Converts the rectangle (left, top, width, height) of a whole 640 x 480 YUYV frame into packed
// RGB rows at rgb. The rectangle must lie inside the frame.
void kxUVCCameraConvertYUYV(std::uint8_t const* frame, int left, int top, int width, int height,
                            std::uint8_t* rgb);
