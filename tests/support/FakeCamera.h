#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct stat;

// The colour of a pixel as the camera sends it.
struct stYUV {
    std::uint8_t y;
    std::uint8_t u;
    std::uint8_t v;
};

// One whole 640 x 480 YUYV frame (614,400 bytes).
using YuyvFrame = std::vector<std::uint8_t>;

YuyvFrame SolidFrame(stYUV colour);
// Four quadrants: top left, top right, bottom left, bottom right.
YuyvFrame QuadrantFrame(stYUV topLeft, stYUV topRight, stYUV bottomLeft, stYUV bottomRight);
// Eight vertical bars of 80 pixels in the colours of MovingBarColour, moved 16 pixels to the right
// with every frame (wrapping round).
YuyvFrame MovingBarsFrame(int frame);
stYUV MovingBarColour(int bar);
// The bar (0 to 7) that column x of frame n shows.
int MovingBarAt(int frame, int x);

// A Video4Linux2 camera in memory. While it lives it is the camera module's device: the module's
// stat, open, ioctl, mmap, munmap and close reach it instead of the system. It answers the requests
// of the camera's start-up and streaming as a driver does, delivers generated frames, fails the
// requests a test chooses and records what was asked of it.
class FakeCamera {
public:
    struct stSetup {
        bool node = true;                // the device node exists and is a character device
        std::uint32_t capabilities = 0;  // 0: video capture and streaming
        std::uint32_t buffersGranted = 2;
        std::uint32_t bufferLength = 640u * 480u * 2u;
        bool crop = true;                // S_CROP works; otherwise it fails with EINVAL
    };

    FakeCamera();
    explicit FakeCamera(stSetup setup);
    ~FakeCamera();
    FakeCamera(FakeCamera const&) = delete;
    FakeCamera& operator=(FakeCamera const&) = delete;

    // From the (after + 1)-th call of the request on, it fails with errno err.
    void Fail(unsigned long request, int err, int after = 0);
    // The next n calls of the request are interrupted (EINTR).
    void Interrupt(unsigned long request, int n);
    void FailOpen(int err);
    void FailMapping(int buffer);
    void SetNodePresent(bool present);
    // The n-th frame delivered (n from 0) is source(n); MovingBarsFrame by default.
    void SetFrames(std::function<YuyvFrame(int)> source);
    // No new frames from now on: dequeues answer EAGAIN.
    void StopDelivering();
    // The camera is pulled out: every request fails with ENODEV.
    void Unplug();

    // The operations in the order they came: "stat", "open", "close", "mmap", "munmap" and the
    // request names ("QUERYCAP", "S_FMT", "DQBUF", ...).
    std::vector<std::string> const& Log() const { return m_log; }
    // The log without repeated dequeues and queues, for checking the order of steps.
    std::vector<std::string> Steps() const;
    int StatCalls() const { return m_stat_calls; }
    bool Open() const { return m_open; }
    int Mapped() const { return static_cast<int>(m_mapped.size()); }
    int FramesDelivered() const { return m_frames_delivered; }
    bool Streaming() const { return m_streaming; }
    std::string const& LastPath() const { return m_last_path; }
    // The format the module asked for with S_FMT.
    std::uint32_t RequestedWidth() const { return m_width; }
    std::uint32_t RequestedHeight() const { return m_height; }
    std::uint32_t RequestedPixelFormat() const { return m_pixel_format; }

private:
    struct stFailure {
        int err;
        int after;
        int calls;
    };

    static int OpStat(char const* path, struct stat* out);
    static int OpOpen(char const* path, int flags);
    static int OpIoctl(int fd, unsigned long request, void* arg);
    static void* OpMmap(void* addr, std::size_t length, int prot, int flags, int fd, off_t offset);
    static int OpMunmap(void* addr, std::size_t length);
    static int OpClose(int fd);

    int Request(unsigned long request, void* arg);
    int Answer(unsigned long request, void* arg);
    int Dequeue(void* arg);

    stSetup m_setup;
    std::vector<std::string> m_log;
    std::map<unsigned long, stFailure> m_failures;
    std::map<unsigned long, int> m_interrupts;
    int m_open_error = 0;
    int m_failing_mapping = -1;
    bool m_unplugged = false;
    bool m_delivering = true;
    int m_stat_calls = 0;
    bool m_open = false;
    bool m_streaming = false;
    std::string m_last_path;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::uint32_t m_pixel_format = 0;
    std::vector<std::vector<std::uint8_t>> m_buffers;
    std::map<void const*, std::size_t> m_mapped;
    std::deque<std::uint32_t> m_queued;
    int m_frames_delivered = 0;
    std::function<YuyvFrame(int)> m_source;

    static FakeCamera* sm_active;
};
