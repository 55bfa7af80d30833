/*
 * Drives a V4L2 capture device from start-up to an RGB picture, through a table of system calls
 * that can be exchanged. kxUVCCameraInit resets the state, then repeated calls of
 * kxUVCCameraInitProgress work through steps 0 to 8. Once streaming is started, kxUVCCameraCapture
 * takes a filled buffer, converts the trimmed area and queues the buffer again. The state is
 * file-wide, so there is one camera at a time, and a descriptor of -1 marks the error state.
 */
#include "system/UVC/kxUVCCamera.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One mapped driver buffer; the length is kept because munmap needs it along with the address.
struct stBuffer {
    void* start;
    std::uint32_t length;
};

// Keeps an interruption apart from a real failure: during start-up the first is tried again later,
// the second ends the start-up.
enum emRequest { REQUEST_OK, REQUEST_INTERRUPTED, REQUEST_FAILED };

constexpr int INIT_FINISHED = 9;
// Counts calls that had to wait at one step, not time: 599 of them return 0, the 600th gives up.
constexpr int INIT_RETRY_LIMIT = 600;
constexpr int INTERRUPT_LIMIT = 4096;
// Far more than the buffers asked for, so reaching it means that the driver keeps handing buffers
// out without end.
constexpr int DRAIN_LIMIT = 2048;
constexpr std::uint32_t BUFFERS_WANTED = 2;

int SystemStat(char const* path, struct stat* out) { return ::stat(path, out); }
int SystemOpen(char const* path, int flags) { return ::open(path, flags); }
int SystemIoctl(int fd, unsigned long request, void* arg) { return ::ioctl(fd, request, arg); }
void* SystemMmap(void* addr, std::size_t length, int prot, int flags, int fd, off_t offset) {
    return ::mmap(addr, length, prot, flags, fd, offset);
}
int SystemMunmap(void* addr, std::size_t length) { return ::munmap(addr, length); }
int SystemClose(int fd) { return ::close(fd); }

constexpr kxUVCCameraDeviceOps SYSTEM_OPS = {SystemStat, SystemOpen, SystemIoctl,
                                             SystemMmap, SystemMunmap, SystemClose};

kxUVCCameraDeviceOps const* kx_uvccamera_ops = &SYSTEM_OPS;
std::string kx_uvccamera_path = "/dev/video0";

int kx_uvccamera_fd = -1;
std::vector<stBuffer> kx_uvccamera_buffers;  // one record per granted driver buffer
bool kx_uvccamera_streaming = false;
int kx_uvccamera_init_step = INIT_FINISHED;
int kx_uvccamera_init_retry = 0;
std::uint32_t kx_uvccamera_init_loops = 0;  // the buffer step 8 maps next
v4l2_rect kx_uvccamera_init_v4l2_cropcap_defrect{};
bool kx_uvccamera_init_crop = true;  // the driver reported crop bounds
int kx_uvccamera_trim_left = 0;
int kx_uvccamera_trim_top = 0;
int kx_uvccamera_trim_width = kxUVCCameraWidth;
int kx_uvccamera_trim_height = kxUVCCameraHeight;
// Holds packed rows of the trimmed width from the first byte on. After a smaller trim is set, the
// bytes behind the new picture keep their old content.
std::uint8_t kx_uvccamera_rgbimage_buffer[kxUVCCameraRGBBytes];

// One V4L2 request, repeated while it is interrupted (at most 4096 times in all). errno holds the
// reason of a failure.
emRequest kxUVCCameraRequest(unsigned long request, void* arg) {
    for (int i = 0; i < INTERRUPT_LIMIT; ++i) {
        if (kx_uvccamera_ops->Ioctl(kx_uvccamera_fd, request, arg) != -1) {
            return REQUEST_OK;
        }
        if (errno != EINTR) {
            return REQUEST_FAILED;
        }
    }
    // Reached only when every try was interrupted, so errno is still EINTR here.
    return REQUEST_INTERRUPTED;
}

void kxUVCCameraUnmapBuffers() {
    for (stBuffer const& buffer : kx_uvccamera_buffers) {
        // A start-up that failed halfway leaves null records for the buffers it had not mapped
        // yet.
        if (buffer.start != nullptr) {
            kx_uvccamera_ops->Munmap(buffer.start, buffer.length);
        }
    }
    kx_uvccamera_buffers.clear();
    kx_uvccamera_buffers.shrink_to_fit();
}

void kxUVCCameraCloseDevice() {
    // The marker for a closed device is -1 because 0 is a valid descriptor.
    if (kx_uvccamera_fd != -1) {
        kx_uvccamera_ops->Close(kx_uvccamera_fd);
        kx_uvccamera_fd = -1;
    }
}

// After a failure while streaming or capturing: everything is given up, the camera is in error.
void kxUVCCameraGiveUp() {
    kx_uvccamera_streaming = false;
    kxUVCCameraUnmapBuffers();
    kxUVCCameraCloseDevice();
    // Ends a running start-up as well: it then reads as complete, and the closed descriptor tells
    // that it failed.
    kx_uvccamera_init_step = INIT_FINISHED;
}

// The empty initialiser sends all other fields to the driver as zero. The index picks the buffer
// for a query or a queue request; a dequeue request overwrites it with the buffer the driver hands
// out, so those callers pass 0.
v4l2_buffer kxUVCCameraBufferRequest(std::uint32_t index) {
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = index;
    return buffer;
}

// STEP_DONE moves start-up to the next step, STEP_LATER ends the current call and repeats the same
// step in the next one, STEP_FAILED gives the camera up.
enum emStep { STEP_DONE, STEP_LATER, STEP_FAILED };

emStep kxUVCCameraStepFromRequest(emRequest result) {
    if (result == REQUEST_OK) {
        return STEP_DONE;
    }
    return result == REQUEST_INTERRUPTED ? STEP_LATER : STEP_FAILED;
}

emStep kxUVCCameraStepNode() {
    struct stat info {};
    // A missing node is no failure yet, as the device may still appear; start-up waits for it
    // within the retry limit. Anything at that path other than a character device is treated the
    // same way.
    if (kx_uvccamera_ops->Stat(kx_uvccamera_path.c_str(), &info) == 0 && S_ISCHR(info.st_mode)) {
        return STEP_DONE;
    }
    return STEP_LATER;
}

emStep kxUVCCameraStepOpen() {
    // O_NONBLOCK makes a dequeue without a finished frame return EAGAIN at once.
    // kxUVCCameraCapture depends on that to keep the old picture instead of holding up its caller.
    kx_uvccamera_fd = kx_uvccamera_ops->Open(kx_uvccamera_path.c_str(), O_RDWR | O_NONBLOCK);
    if (kx_uvccamera_fd < 0) {
        // Folds any negative result into -1, the one value the other functions test for.
        kx_uvccamera_fd = -1;
        return STEP_FAILED;
    }
    return STEP_DONE;
}

emStep kxUVCCameraStepCapabilities() {
    v4l2_capability cap{};
    emStep const step = kxUVCCameraStepFromRequest(kxUVCCameraRequest(VIDIOC_QUERYCAP, &cap));
    if (step != STEP_DONE) {
        return step;
    }
    // Both bits must be set: capture for the frames themselves, streaming for the mapped buffers
    // that carry them.
    std::uint32_t const needed = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    return (cap.capabilities & needed) == needed ? STEP_DONE : STEP_FAILED;
}

// Drivers of today answer a cropping request they do not implement with ENOTTY (older ones
// with EINVAL): such a camera has no cropping to set, which is no reason to give it up.
emStep kxUVCCameraStepCropCap() {
    v4l2_cropcap cropcap{};
    cropcap.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    emRequest const result = kxUVCCameraRequest(VIDIOC_CROPCAP, &cropcap);
    if (result == REQUEST_FAILED && errno == ENOTTY) {
        kx_uvccamera_init_crop = false;
        return STEP_DONE;
    }
    emStep const step = kxUVCCameraStepFromRequest(result);
    if (step == STEP_DONE) {
        kx_uvccamera_init_crop = true;
        // Kept for the next step, which sets it as the crop: a rectangle left by an earlier user
        // of the device can outlast its closing.
        kx_uvccamera_init_v4l2_cropcap_defrect = cropcap.defrect;
    }
    return step;
}

emStep kxUVCCameraStepCrop() {
    if (!kx_uvccamera_init_crop) {
        return STEP_DONE;
    }
    v4l2_crop crop{};
    crop.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    crop.c = kx_uvccamera_init_v4l2_cropcap_defrect;
    emRequest const result = kxUVCCameraRequest(VIDIOC_S_CROP, &crop);
    if (result == REQUEST_FAILED && (errno == EINVAL || errno == ENOTTY)) {
        return STEP_DONE;  // the driver does not crop
    }
    return kxUVCCameraStepFromRequest(result);
}

emStep kxUVCCameraStepFormat() {
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = kxUVCCameraWidth;
    format.fmt.pix.height = kxUVCCameraHeight;
    // Two pixels share four bytes in the order Y0, U, Y1, V, which is the layout
    // kxUVCCameraConvertYUYV reads.
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    return kxUVCCameraStepFromRequest(kxUVCCameraRequest(VIDIOC_S_FMT, &format));
}

emStep kxUVCCameraStepRequestBuffers() {
    v4l2_requestbuffers request{};
    request.count = BUFFERS_WANTED;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    emStep const step = kxUVCCameraStepFromRequest(kxUVCCameraRequest(VIDIOC_REQBUFS, &request));
    if (step != STEP_DONE) {
        return step;
    }
    // The driver writes back the count it granted. Fewer than two ends the start-up; more is
    // accepted, and each granted buffer gets a record and is mapped in the next step.
    if (request.count < BUFFERS_WANTED) {
        return STEP_FAILED;
    }
    kx_uvccamera_buffers.assign(request.count, stBuffer{nullptr, 0});
    kx_uvccamera_init_loops = 0;
    return STEP_DONE;
}

// Maps the driver buffers one after the other; an interrupted query resumes at the same buffer.
emStep kxUVCCameraStepMapBuffers() {
    while (kx_uvccamera_init_loops < kx_uvccamera_buffers.size()) {
        v4l2_buffer query = kxUVCCameraBufferRequest(kx_uvccamera_init_loops);
        emStep const step = kxUVCCameraStepFromRequest(kxUVCCameraRequest(VIDIOC_QUERYBUF, &query));
        if (step != STEP_DONE) {
            return step;
        }
        // A whole frame must fit; a buffer of exactly one frame is the normal size.
        if (query.length < kxUVCCameraFrameBytes) {
            return STEP_FAILED;
        }
        void* const start = kx_uvccamera_ops->Mmap(nullptr, query.length, PROT_READ | PROT_WRITE,
                                                   MAP_SHARED, kx_uvccamera_fd,
                                                   static_cast<off_t>(query.m.offset));
        // mmap reports failure with MAP_FAILED, not null, which leaves null free to mark a record
        // without a mapping.
        if (start == MAP_FAILED) {
            return STEP_FAILED;
        }
        kx_uvccamera_buffers[kx_uvccamera_init_loops] = stBuffer{start, query.length};
        // Moves on only after the mapping is stored, so a resumed step neither skips a buffer nor
        // maps one twice.
        ++kx_uvccamera_init_loops;
    }
    return STEP_DONE;
}

// Runs the start-up step of the given number. The order matters: each request needs the descriptor
// from step 2, step 5 uses the rectangle from step 4, and step 8 fills the records made in step 7.
// INIT_FINISHED is one past the last case.
emStep kxUVCCameraRunStep(int step) {
    switch (step) {
    case 0:
        kx_uvccamera_init_retry = 0;
        return STEP_DONE;
    case 1:
        return kxUVCCameraStepNode();
    case 2:
        return kxUVCCameraStepOpen();
    case 3:
        return kxUVCCameraStepCapabilities();
    case 4:
        return kxUVCCameraStepCropCap();
    case 5:
        return kxUVCCameraStepCrop();
    case 6:
        return kxUVCCameraStepFormat();
    case 7:
        return kxUVCCameraStepRequestBuffers();
    case 8:
        return kxUVCCameraStepMapBuffers();
    default:
        return STEP_FAILED;
    }
}

// Needed because strong colours leave the byte range: y = 255 with v = 255 gives a red of 433,
// which becomes 255 instead of wrapping round.
std::uint8_t Clamp255(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// BT.601 in integers with 9 fractional bits; >> on a negative int rounds toward minus infinity.
void kxUVCCameraPixel(int y, int u, int v, std::uint8_t* out) {
    // U and V are stored with 128 as their zero. For y = 100, u = 128, v = 228, luma is 51200, red
    // (51200 + 71800) >> 9 = 240, green (51200 - 36600) >> 9 = 28 and blue 100.
    int const d = u - 128;
    int const e = v - 128;
    int const luma = 512 * y;
    out[0] = Clamp255((luma + 718 * e) >> 9);
    out[1] = Clamp255((luma - 176 * d - 366 * e) >> 9);
    out[2] = Clamp255((luma + 906 * d) >> 9);
}

}  // namespace

kxUVCCameraDeviceOps const& kxUVCCameraSystemDeviceOps() {
    return SYSTEM_OPS;
}

void kxUVCCameraSetDeviceOps(kxUVCCameraDeviceOps const* ops) {
    // Only the pointer is kept, so the table must live as long as it is in use. Exchange it while
    // no camera is open, or the descriptor and mappings of one table are released through another.
    // Null brings the system calls back.
    kx_uvccamera_ops = ops != nullptr ? ops : &SYSTEM_OPS;
}

char const* kxUVCCameraGetDevicePath() {
    return kx_uvccamera_path.c_str();
}

// Only arms the start-up: the device is opened later, by kxUVCCameraInitProgress. An earlier trim
// is lost, so set it again after this call.
void kxUVCCameraInit() {
    // A camera still held from an earlier start-up is let go first rather than leaked.
    kxUVCCameraExit();
    char const* const path = std::getenv("GAME_CAMERA_DEVICE");
    // An empty variable counts as unset. The text is copied into the string, so later changes to
    // the environment do not reach it.
    kx_uvccamera_path = path != nullptr && path[0] != '\0' ? path : "/dev/video0";
    kx_uvccamera_init_step = 0;
    kx_uvccamera_init_retry = 0;
    kx_uvccamera_init_loops = 0;
    kx_uvccamera_trim_left = 0;
    kx_uvccamera_trim_top = 0;
    kx_uvccamera_trim_width = kxUVCCameraWidth;
    kx_uvccamera_trim_height = kxUVCCameraHeight;
}

// Runs as many steps as it can and returns 0 only when one has to wait. A result of 1 means that
// start-up is over, not that it worked; kxUVCCameraGetError tells the two apart.
int kxUVCCameraInitProgress() {
    while (kx_uvccamera_init_step < INIT_FINISHED) {
        switch (kxUVCCameraRunStep(kx_uvccamera_init_step)) {
        case STEP_DONE:
            // The allowance is per step, so waiting long for the node takes nothing from the later
            // steps.
            kx_uvccamera_init_retry = 0;
            ++kx_uvccamera_init_step;
            break;
        case STEP_LATER:
            if (++kx_uvccamera_init_retry < INIT_RETRY_LIMIT) {
                return 0;
            }
            kxUVCCameraGiveUp();
            return 1;
        case STEP_FAILED:
            kxUVCCameraGiveUp();
            return 1;
        }
    }
    return 1;
}

bool kxUVCCameraGetInitComplete() {
    return kx_uvccamera_init_step == INIT_FINISHED;
}

// Also true before the device has been opened, so during start-up it says nothing until
// kxUVCCameraGetInitComplete is true.
bool kxUVCCameraGetError() {
    return kx_uvccamera_fd == -1;
}

void kxUVCCameraStartStreaming() {
    if (kx_uvccamera_fd == -1 || kx_uvccamera_streaming) {
        return;
    }
    for (std::uint32_t i = 0; i < kx_uvccamera_buffers.size(); ++i) {
        v4l2_buffer buffer = kxUVCCameraBufferRequest(i);
        // Buffers are queued before the stream starts, so that the driver has somewhere to put the
        // first frame. Endless interruption leaves errno at EINTR and therefore counts as a
        // failure here; only EAGAIN is let through.
        if (kxUVCCameraRequest(VIDIOC_QBUF, &buffer) != REQUEST_OK && errno != EAGAIN) {
            kxUVCCameraGiveUp();
            return;
        }
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    emRequest const result = kxUVCCameraRequest(VIDIOC_STREAMON, &type);
    if (result == REQUEST_OK || (result == REQUEST_FAILED && errno == EAGAIN)) {
        kx_uvccamera_streaming = true;
        return;
    }
    kxUVCCameraGiveUp();
}

void kxUVCCameraStopStreaming() {
    if (kx_uvccamera_fd == -1 || !kx_uvccamera_streaming) {
        kx_uvccamera_streaming = false;
        return;
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // A plain failure goes on to the loop below; only endless interruption gives the camera up at
    // this point.
    if (kxUVCCameraRequest(VIDIOC_STREAMOFF, &type) == REQUEST_INTERRUPTED) {
        kxUVCCameraGiveUp();
        return;
    }
    // Whatever the driver still holds is taken back, so that a restart can queue every buffer.
    for (int i = 0; i < DRAIN_LIMIT; ++i) {
        v4l2_buffer buffer = kxUVCCameraBufferRequest(0);
        // A refused dequeue is the normal way out, as the driver then has nothing left to return.
        // Mappings and descriptor stay, so kxUVCCameraStartStreaming can follow without a new
        // start-up.
        if (kxUVCCameraRequest(VIDIOC_DQBUF, &buffer) != REQUEST_OK) {
            kx_uvccamera_streaming = false;
            return;
        }
    }
    kxUVCCameraGiveUp();
}

bool kxUVCCameraGetStreaming() {
    return kx_uvccamera_streaming;
}

// Takes at most one frame per call and does nothing while the camera is closed or not streaming.
void kxUVCCameraCapture() {
    if (kx_uvccamera_fd == -1 || !kx_uvccamera_streaming) {
        return;
    }
    v4l2_buffer buffer = kxUVCCameraBufferRequest(0);
    emRequest const result = kxUVCCameraRequest(VIDIOC_DQBUF, &buffer);
    if (result == REQUEST_FAILED && errno == EAGAIN) {
        return;  // no new frame: the picture stays
    }
    // The index comes from the driver and selects a record below, so it is checked against the
    // number of records first.
    if (result != REQUEST_OK || buffer.index >= kx_uvccamera_buffers.size()) {
        kxUVCCameraGiveUp();
        return;
    }
    // With a height of 0 the conversion is skipped, but the buffer still goes back to the driver.
    if (kx_uvccamera_trim_height > 0) {
        kxUVCCameraConvertYUYV(static_cast<std::uint8_t const*>(kx_uvccamera_buffers[buffer.index].start),
                               kx_uvccamera_trim_left, kx_uvccamera_trim_top, kx_uvccamera_trim_width,
                               kx_uvccamera_trim_height, kx_uvccamera_rgbimage_buffer);
    }
    // Queued only after the conversion, since the driver may write into a queued buffer at any
    // time. Without this the driver would run out of buffers after a few frames.
    if (kxUVCCameraRequest(VIDIOC_QBUF, &buffer) != REQUEST_OK) {
        kxUVCCameraGiveUp();
    }
}

void kxUVCCameraSetCaptureTrim(int left, int top, int width, int height) {
    // Subtracting on the right avoids the sum left + width, which could overflow; the earlier
    // tests have already ruled out negative sizes. A full-width trim allows only left = 0. A
    // rectangle that does not fit is ignored and the old one stays.
    bool const inside = left >= 0 && top >= 0 && width >= 0 && height >= 0 &&
                        left <= kxUVCCameraWidth - width && top <= kxUVCCameraHeight - height;
    if (!inside) {
        return;
    }
    kx_uvccamera_trim_left = left;
    kx_uvccamera_trim_top = top;
    kx_uvccamera_trim_width = width;
    kx_uvccamera_trim_height = height;
}

// The stream is stopped first because that needs the open descriptor. Calling this with nothing
// open is harmless: there is then nothing to unmap or close.
void kxUVCCameraExit() {
    if (kx_uvccamera_streaming) {
        kxUVCCameraStopStreaming();
    }
    kxUVCCameraGiveUp();
}

// The address stays the same for the whole run; later captures change the picture in place.
std::uint8_t* kxUVCCameraGetRGBImage() {
    return kx_uvccamera_rgbimage_buffer;
}

// Writes width x height packed RGB pixels, the top row of the area first. Colour is shared by
// pairs that start at even columns, so odd edges are handled apart: left = 3 and width = 4 take
// pixel 3 from the pair at byte 4, pixels 4 and 5 together, then pixel 6 from the pair at byte 12.
void kxUVCCameraConvertYUYV(std::uint8_t const* frame, int left, int top, int width, int height,
                            std::uint8_t* rgb) {
    constexpr int ROW_BYTES = kxUVCCameraWidth * 2;
    for (int r = 0; r < height; ++r) {
        std::uint8_t const* const row = frame + static_cast<std::size_t>(top + r) * ROW_BYTES;
        int x = left;
        int const end = left + width;
        if ((x & 1) != 0 && x < end) {  // starts on the second pixel of a pair
            std::uint8_t const* const pair = row + (x - 1) * 2;
            kxUVCCameraPixel(pair[2], pair[1], pair[3], rgb);
            rgb += 3;
            ++x;
        }
        // If pixels remain, x is even here, so x * 2 is the first byte of a pair.
        for (; x + 1 < end; x += 2) {
            std::uint8_t const* const pair = row + x * 2;
            kxUVCCameraPixel(pair[0], pair[1], pair[3], rgb);
            kxUVCCameraPixel(pair[2], pair[1], pair[3], rgb + 3);
            rgb += 6;
        }
        if (x < end) {  // ends on the first pixel of a pair
            std::uint8_t const* const pair = row + x * 2;
            kxUVCCameraPixel(pair[0], pair[1], pair[3], rgb);
            rgb += 3;
        }
    }
}
