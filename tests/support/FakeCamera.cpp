/*
 * Stands in for a V4L2 camera by handing the camera module a table of static operations that find
 * the live object through sm_active. Ioctls pass from OpIoctl to Request, which applies the
 * failures a test has set up, and then to Answer, which keeps the buffers, the queue and the
 * streaming flag. Frames come from m_source and are written by Dequeue straight into the memory
 * that OpMmap gave out. The usual order is open, format, buffers, mapping, queueing, stream on,
 * then dequeue and queue in turn.
 */
#include "support/FakeCamera.h"

#include "system/UVC/kxUVCCamera.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

constexpr int FAKE_FD = 4242;
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
// Two bytes a pixel: 640 * 480 * 2 = 614,400.
constexpr std::size_t FRAME_BYTES = WIDTH * HEIGHT * 2;
// At 1,048,576 a step is larger than a whole frame, so buffer 0 is at offset 0 and buffer 1 at
// 1,048,576, and OpMmap can divide an offset back into an index.
constexpr off_t OFFSET_STEP = 1 << 20;  // where the driver says each buffer's mapping starts

// Writes two neighbouring pixels as Y, U, Y, V; x must be even. The pair has one U and one V, so
// differing colours are averaged: U of 90 and 240 becomes 165, and neither pixel keeps its exact
// colour.
void PutPair(YuyvFrame& frame, int x, int y, stYUV left, stYUV right) {
    std::uint8_t* const pair = frame.data() + (static_cast<std::size_t>(y) * WIDTH + x) * 2;
    pair[0] = left.y;
    pair[1] = static_cast<std::uint8_t>((left.u + right.u) / 2);
    pair[2] = right.y;
    pair[3] = static_cast<std::uint8_t>((left.v + right.v) / 2);
}

// Asks colourAt for each pixel, two columns at a time. The width is even, so x + 1 stays inside
// the row.
template <typename ColourAt>
YuyvFrame MakeFrame(ColourAt colourAt) {
    YuyvFrame frame(FRAME_BYTES);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; x += 2) {
            PutPair(frame, x, y, colourAt(x, y), colourAt(x + 1, y));
        }
    }
    return frame;
}

char const* RequestName(unsigned long request) {
    switch (request) {
    case VIDIOC_QUERYCAP: return "QUERYCAP";
    case VIDIOC_CROPCAP: return "CROPCAP";
    case VIDIOC_S_CROP: return "S_CROP";
    case VIDIOC_S_FMT: return "S_FMT";
    case VIDIOC_REQBUFS: return "REQBUFS";
    case VIDIOC_QUERYBUF: return "QUERYBUF";
    case VIDIOC_QBUF: return "QBUF";
    case VIDIOC_DQBUF: return "DQBUF";
    case VIDIOC_STREAMON: return "STREAMON";
    case VIDIOC_STREAMOFF: return "STREAMOFF";
    default: return "unknown";
    }
}

// Fails the way a system call does, with the reason in errno and -1 as the result.
int Refuse(int err) {
    errno = err;
    return -1;
}

}  // namespace

YuyvFrame SolidFrame(stYUV colour) {
    return MakeFrame([colour](int, int) { return colour; });
}

YuyvFrame QuadrantFrame(stYUV topLeft, stYUV topRight, stYUV bottomLeft, stYUV bottomRight) {
    return MakeFrame([&](int x, int y) {
        // The middle column and row belong to the right and bottom halves: x = 320 is right, y =
        // 240 is bottom.
        bool const right = x >= WIDTH / 2;
        if (y < HEIGHT / 2) {
            return right ? topRight : topLeft;
        }
        return right ? bottomRight : bottomLeft;
    });
}

stYUV MovingBarColour(int bar) {
    // Greys and saturated colours whose pixel pairs share U and V, so every pixel is exact.
    static constexpr stYUV BARS[8] = {
        {235, 128, 128}, {16, 128, 128}, {81, 90, 240}, {145, 54, 34},
        {41, 240, 110}, {170, 166, 16}, {106, 202, 222}, {126, 128, 128},
    };
    // Adding 8 before the second remainder keeps negative bars in range: -1 gives -1 + 8 = 7.
    return BARS[((bar % 8) + 8) % 8];
}

int MovingBarAt(int frame, int x) {
    // Column x shows what column x - 16 * frame showed in frame 0. For frame 1 and x = 0 that is
    // -16, wrapped to 624, which is bar 7.
    int const shifted = ((x - 16 * frame) % WIDTH + WIDTH) % WIDTH;
    return shifted / 80;
}

YuyvFrame MovingBarsFrame(int frame) {
    return MakeFrame([frame](int x, int) { return MovingBarColour(MovingBarAt(frame, x)); });
}

// The operations are plain functions without an object argument, so this pointer is how they reach
// the camera.
FakeCamera* FakeCamera::sm_active = nullptr;

FakeCamera::FakeCamera() : FakeCamera(stSetup{}) {}

FakeCamera::FakeCamera(stSetup setup) : m_setup(setup), m_source(MovingBarsFrame) {
    if (sm_active != nullptr) {
        // Thrown before sm_active changes, and no destructor runs for an object whose constructor
        // threw, so the first camera stays in place.
        throw std::logic_error("one fake camera at a time");
    }
    if (m_setup.capabilities == 0) {
        m_setup.capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    }
    sm_active = this;
    // Static, so the table whose address is handed over outlives this constructor.
    static constexpr kxUVCCameraDeviceOps OPS = {OpStat, OpOpen, OpIoctl, OpMmap, OpMunmap, OpClose};
    kxUVCCameraSetDeviceOps(&OPS);
}

FakeCamera::~FakeCamera() {
    // The module must not keep using a device that is gone.
    kxUVCCameraExit();
    // Comes after the exit, so that a close or unmap made there still reaches this object;
    // sm_active goes last because the operations dereference it.
    kxUVCCameraSetDeviceOps(nullptr);
    sm_active = nullptr;
}

// Replaces an earlier failure of the same request and restarts its count. With after = 2 the first
// two calls are answered and the third and later ones fail.
void FakeCamera::Fail(unsigned long request, int err, int after) {
    m_failures[request] = stFailure{err, after, 0};
}

void FakeCamera::Interrupt(unsigned long request, int n) {
    m_interrupts[request] = n;
}

// An err of 0 lets open succeed again.
void FakeCamera::FailOpen(int err) {
    m_open_error = err;
}

void FakeCamera::FailMapping(int buffer) {
    m_failing_mapping = buffer;
}

// Only OpStat looks at this; OpOpen does not.
void FakeCamera::SetNodePresent(bool present) {
    m_setup.node = present;
}

void FakeCamera::SetFrames(std::function<YuyvFrame(int)> source) {
    m_source = std::move(source);
}

void FakeCamera::StopDelivering() {
    m_delivering = false;
}

// Affects ioctls alone: unmapping and closing still work, so the module can clean up.
void FakeCamera::Unplug() {
    m_unplugged = true;
}

std::vector<std::string> FakeCamera::Steps() const {
    std::vector<std::string> steps;
    for (std::string const& entry : m_log) {
        // Only direct neighbours are merged: two mmaps in a row become one, but DQBUF, QBUF,
        // DQBUF, QBUF stays four entries. Names outside the list, such as munmap, keep their
        // repeats.
        bool const repeat = !steps.empty() && steps.back() == entry;
        if (!(repeat && (entry == "DQBUF" || entry == "QBUF" || entry == "mmap" || entry == "QUERYBUF" ||
                         entry == "stat"))) {
            steps.push_back(entry);
        }
    }
    return steps;
}

int FakeCamera::OpStat(char const* path, struct stat* out) {
    FakeCamera& self = *sm_active;
    // The operations log before they check, so refused calls appear in the log too.
    self.m_log.emplace_back("stat");
    ++self.m_stat_calls;
    self.m_last_path = path;
    if (!self.m_setup.node) {
        return Refuse(ENOENT);
    }
    std::memset(out, 0, sizeof(*out));
    out->st_mode = S_IFCHR | 0660;
    return 0;
}

int FakeCamera::OpOpen(char const* path, int flags) {
    FakeCamera& self = *sm_active;
    self.m_log.emplace_back("open");
    self.m_last_path = path;
    if (self.m_open_error != 0) {
        return Refuse(self.m_open_error);
    }
    // Accepts a read-write, non-blocking open, and just one at a time.
    if ((flags & O_ACCMODE) != O_RDWR || (flags & O_NONBLOCK) == 0 || self.m_open) {
        return Refuse(EINVAL);
    }
    self.m_open = true;
    return FAKE_FD;
}

int FakeCamera::OpIoctl(int fd, unsigned long request, void* arg) {
    FakeCamera& self = *sm_active;
    self.m_log.emplace_back(RequestName(request));
    // Refused ahead of Request, so a call on a closed device uses up no planned interrupt or
    // failure.
    if (fd != FAKE_FD || !self.m_open) {
        return Refuse(EBADF);
    }
    return self.Request(request, arg);
}

// Gives out the buffer's own storage, so a frame that Dequeue writes is visible through the
// mapping at once. The offset must be one that QUERYBUF reported.
void* FakeCamera::OpMmap(void*, std::size_t length, int prot, int flags, int fd, off_t offset) {
    FakeCamera& self = *sm_active;
    self.m_log.emplace_back("mmap");
    std::size_t const index = static_cast<std::size_t>(offset / OFFSET_STEP);
    bool const valid = fd == FAKE_FD && self.m_open && offset % OFFSET_STEP == 0 &&
                       index < self.m_buffers.size() && length <= self.m_buffers[index].size() &&
                       prot == (PROT_READ | PROT_WRITE) && flags == MAP_SHARED;
    if (!valid || static_cast<int>(index) == self.m_failing_mapping) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    void* const start = self.m_buffers[index].data();
    // Remembered with its length, because OpMunmap demands the same address and length.
    self.m_mapped[start] = length;
    return start;
}

int FakeCamera::OpMunmap(void* addr, std::size_t length) {
    FakeCamera& self = *sm_active;
    self.m_log.emplace_back("munmap");
    auto const it = self.m_mapped.find(addr);
    // A second unmap of the same address is refused as well, its entry being gone.
    if (it == self.m_mapped.end() || it->second != length) {
        return Refuse(EINVAL);
    }
    self.m_mapped.erase(it);
    return 0;
}

int FakeCamera::OpClose(int fd) {
    FakeCamera& self = *sm_active;
    self.m_log.emplace_back("close");
    if (fd != FAKE_FD || !self.m_open) {
        return Refuse(EBADF);
    }
    // Closing the device ends streaming and frees the driver's buffers (mappings stay valid).
    self.m_open = false;
    // m_buffers is left alone, since its storage is what the mappings point at.
    self.m_streaming = false;
    self.m_queued.clear();
    return 0;
}

// The order decides which error wins: unplugged, then interrupted, then failing. An interrupted
// call does not count towards a failure's after.
int FakeCamera::Request(unsigned long request, void* arg) {
    if (m_unplugged) {
        return Refuse(ENODEV);
    }
    if (auto it = m_interrupts.find(request); it != m_interrupts.end() && it->second > 0) {
        --it->second;
        return Refuse(EINTR);
    }
    if (auto it = m_failures.find(request); it != m_failures.end()) {
        // Compares the count before this call: with after = 0 the very first call gives 0 >= 0 and
        // fails.
        if (it->second.calls++ >= it->second.after) {
            return Refuse(it->second.err);
        }
    }
    return Answer(request, arg);
}

int FakeCamera::Answer(unsigned long request, void* arg) {
    switch (request) {
    case VIDIOC_QUERYCAP: {
        auto& cap = *static_cast<v4l2_capability*>(arg);
        std::memset(&cap, 0, sizeof(cap));
        std::strcpy(reinterpret_cast<char*>(cap.driver), "fake");
        cap.capabilities = m_setup.capabilities;
        return 0;
    }
    case VIDIOC_CROPCAP: {
        auto& cropcap = *static_cast<v4l2_cropcap*>(arg);
        if (cropcap.type != V4L2_BUF_TYPE_VIDEO_CAPTURE) {
            return Refuse(EINVAL);
        }
        cropcap.bounds = v4l2_rect{0, 0, WIDTH, HEIGHT};
        cropcap.defrect = cropcap.bounds;
        return 0;
    }
    case VIDIOC_S_CROP: {
        auto const& crop = *static_cast<v4l2_crop const*>(arg);
        // Only a crop of the full frame size is accepted; its position is not looked at.
        if (!m_setup.crop || crop.c.width != WIDTH || crop.c.height != HEIGHT) {
            return Refuse(EINVAL);
        }
        return 0;
    }
    case VIDIOC_S_FMT: {
        auto& format = *static_cast<v4l2_format*>(arg);
        // Keeps what was asked for without refusing other sizes; the line and image sizes reported
        // back are those of 640 x 480 regardless.
        m_width = format.fmt.pix.width;
        m_height = format.fmt.pix.height;
        m_pixel_format = format.fmt.pix.pixelformat;
        format.fmt.pix.bytesperline = WIDTH * 2;
        format.fmt.pix.sizeimage = FRAME_BYTES;
        return 0;
    }
    case VIDIOC_REQBUFS: {
        auto& buffers = *static_cast<v4l2_requestbuffers*>(arg);
        if (buffers.memory != V4L2_MEMORY_MMAP || m_streaming) {
            return Refuse(EINVAL);
        }
        // Grants the configured number whatever count was asked for, so a test can grant too few.
        buffers.count = m_setup.buffersGranted;
        // A configured length of 0 still allocates one byte, giving each buffer an address of its
        // own, while QUERYBUF goes on reporting 0.
        m_buffers.assign(buffers.count, std::vector<std::uint8_t>(std::max<std::size_t>(m_setup.bufferLength, 1)));
        m_queued.clear();
        return 0;
    }
    case VIDIOC_QUERYBUF: {
        auto& buffer = *static_cast<v4l2_buffer*>(arg);
        if (buffer.index >= m_buffers.size()) {
            return Refuse(EINVAL);
        }
        buffer.length = m_setup.bufferLength;
        buffer.m.offset = static_cast<std::uint32_t>(buffer.index * OFFSET_STEP);
        return 0;
    }
    case VIDIOC_QBUF: {
        auto const& buffer = *static_cast<v4l2_buffer const*>(arg);
        // A buffer already waiting in the queue cannot be queued again before it is dequeued.
        bool const queued = std::find(m_queued.begin(), m_queued.end(), buffer.index) != m_queued.end();
        if (buffer.index >= m_buffers.size() || queued) {
            return Refuse(EINVAL);
        }
        m_queued.push_back(buffer.index);
        return 0;
    }
    case VIDIOC_DQBUF:
        return Dequeue(arg);
    case VIDIOC_STREAMON:
        // Needs buffers but not queued ones; with none queued, dequeues answer EAGAIN.
        if (m_buffers.empty()) {
            return Refuse(EINVAL);
        }
        m_streaming = true;
        return 0;
    case VIDIOC_STREAMOFF:
        m_streaming = false;
        m_queued.clear();  // the driver takes every buffer back
        return 0;
    default:
        return Refuse(ENOTTY);
    }
}

// Fills the buffer that has waited longest and takes it off the queue until the module queues it
// again. With two buffers, two dequeues without a QBUF leave the third with EAGAIN.
int FakeCamera::Dequeue(void* arg) {
    if (!m_streaming) {
        return Refuse(EINVAL);
    }
    if (!m_delivering || m_queued.empty()) {
        return Refuse(EAGAIN);
    }
    std::uint32_t const index = m_queued.front();
    m_queued.pop_front();
    // The frame number advances only when a frame is delivered, so refused dequeues skip none.
    YuyvFrame const frame = m_source(m_frames_delivered++);
    std::vector<std::uint8_t>& memory = m_buffers[index];
    // A buffer smaller than the frame gets its beginning, and bytesused reports the shortened
    // size.
    std::copy_n(frame.begin(), std::min(frame.size(), memory.size()), memory.begin());
    auto& buffer = *static_cast<v4l2_buffer*>(arg);
    buffer.index = index;
    buffer.bytesused = static_cast<std::uint32_t>(std::min(frame.size(), memory.size()));
    return 0;
}
