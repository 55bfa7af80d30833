/*
 * Loads the audio driver from a shared library and runs a worker thread that passes it one period
 * of sound at a time as 32-bit samples. Init finds the driver functions, opens the output,
 * prepares the buffers, starts the worker and publishes the device in s_current; Release stops the
 * worker and then takes these apart. The zqAdrv_ functions at the end find the device through
 * s_current and work on its hardware mixer record, which the worker hands to the driver on each
 * pass of its loop.
 */
#include "xarnCore/CxarnCoreDevice.h"

#include "althman/althman.h"
#include "xarnCore/CxarnCoreSystem.h"
#include "xarnCore/common/xarnCoreHeap.h"
#include "xarnCore/xarnCoreMain.h"

#include <dlfcn.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr int OUTPUT_CHANNELS = XARN_OUTPUT_SPEAKERS;
// Six channels of 4 bytes make 24 bytes a frame, and 256 frames make the 6144.
constexpr uint32_t OUTPUT_BUFFER_BYTES = sizeof(int32_t) * OUTPUT_CHANNELS * XARN_PERIOD_FRAMES;  // 6144
constexpr size_t WORKER_STACK = 0x100000;
constexpr int WAIT_MILLISECONDS = 6;
// Internal channel written to each driver slot: front left, front right, surround left, surround
// right, centre, low-frequency.
constexpr int OUTPUT_ORDER[OUTPUT_CHANNELS] = {0, 1, 4, 5, 2, 3};

pthread_mutex_t s_Mutex = PTHREAD_MUTEX_INITIALIZER;
std::atomic<CxarnCoreDevice*> s_current{nullptr};
std::mutex s_optionsMutex;
// Read at three moments: the library path in Init, the memory lock when the worker starts and the
// delay in Release. A later change waits for the next such moment.
XARN_DEVICE_OPTIONS s_options;

// A steady clock is used because only differences matter, and a change of the system time must not
// disturb them.
uint64_t NowMicroseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

}  // namespace

void CxarnCoreDevice::Lock() { pthread_mutex_lock(&s_Mutex); }
void CxarnCoreDevice::Unlock() { pthread_mutex_unlock(&s_Mutex); }

void CxarnCoreDevice::SetOptions(XARN_DEVICE_OPTIONS const& options) {
    std::lock_guard<std::mutex> const lock(s_optionsMutex);
    s_options = options;
}

XARN_DEVICE_OPTIONS CxarnCoreDevice::GetOptions() {
    std::lock_guard<std::mutex> const lock(s_optionsMutex);
    return s_options;
}

CxarnCoreDevice* CxarnCoreDevice::Current() { return s_current.load(std::memory_order_acquire); }

// Full scale is 2 to the power 31: 0.5 gives 1073741824 and -1.0 gives INT32_MIN. 1.0 would be one
// too large for the type, so it becomes INT32_MAX.
int32_t CxarnCoreDevice::ConvertSample(float value) {
    double const scaled = static_cast<double>(value) * 2147483648.0;
    // Only NaN differs from itself. It has to be caught here, since both range tests would let it
    // through to a cast with no defined result.
    if (scaled != scaled) {
        return 0;
    }
    if (scaled >= 2147483647.0) {
        return INT32_MAX;
    }
    if (scaled <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(scaled);
}

// The two strides differ: a frame of the master buffer is XARN_FRAME_CHANNELS wide, while the
// output takes six of its channels. Output slot 2, for instance, gets channel 4.
void CxarnCoreDevice::ConvertPeriod(int32_t* out, float const* master) {
    for (int32_t frame = 0; frame < XARN_PERIOD_FRAMES; ++frame) {
        float const* const in = master + frame * XARN_FRAME_CHANNELS;
        for (int k = 0; k < OUTPUT_CHANNELS; ++k) {
            out[frame * OUTPUT_CHANNELS + k] = ConvertSample(in[OUTPUT_ORDER[k]]);
        }
    }
}

// Common exit for a failed Init; it returns false so that the caller can return it directly. It
// does not close the driver's output or free buffers, so that must be done before the call.
bool CxarnCoreDevice::Fail(char const* text) {
    // Printed before dlclose, because the text may come from dlerror and a later dl call can
    // overwrite it.
    std::fprintf(stderr, "xarnCoreDevice: %s\n", text ? text : "unknown error");
    if (m_hLibrary) {
        dlclose(m_hLibrary);
        m_hLibrary = nullptr;
    }
    // These pointers lead into the library just unloaded, so none may be kept.
    m_init = nullptr;
    m_term = nullptr;
    m_wait = nullptr;
    m_start = nullptr;
    m_write = nullptr;
    m_mixup = nullptr;
    m_mixsts = nullptr;
    m_nSpeakers = 0;
    s_current.store(nullptr, std::memory_order_release);
    return false;
}

void* CxarnCoreDevice::Lookup(char const* name) {
    // Discards any older error, so that the check after dlsym reports this lookup only.
    dlerror();
    void* const symbol = dlsym(m_hLibrary, name);
    if (char const* const error = dlerror()) {
        std::fprintf(stderr, "xarnCoreDevice: %s\n", error);
        return nullptr;
    }
    return symbol;
}

// Each step that fails undoes the earlier ones itself and then calls Fail, which unloads the
// library. The stop flag is reset first, as an earlier Release leaves it at 1 and the worker would
// end at once.
bool CxarnCoreDevice::Init(void const*) {
    XARN_DEVICE_OPTIONS const options = GetOptions();
    m_adrv.stop.store(0);

    m_hLibrary = dlopen(options.libraryPath, RTLD_NOW);
    if (!m_hLibrary) {
        return Fail(dlerror());
    }
    m_init = reinterpret_cast<ZQADRV_INIT_FUNC>(Lookup("zqAdrv_init"));
    m_term = reinterpret_cast<ZQADRV_TERM_FUNC>(Lookup("zqAdrv_term"));
    m_wait = reinterpret_cast<ZQADRV_WAIT_FUNC>(Lookup("zqAdrv_wait"));
    m_start = reinterpret_cast<ZQADRV_START_FUNC>(Lookup("zqAdrv_start"));
    m_write = reinterpret_cast<ZQADRV_WRITE_FUNC>(Lookup("zqAdrv_write"));
    m_mixup = reinterpret_cast<ZQADRV_MIXUP_FUNC>(Lookup("zqAdrv_mixup"));
    m_mixsts = reinterpret_cast<ZQADRV_MIXSTS_FUNC>(Lookup("zqAdrv_mixsts"));
    if (!m_init || !m_term || !m_wait || !m_start || !m_write || !m_mixup || !m_mixsts) {
        return Fail("the driver library lacks a function");
    }

    if (m_init("default", "surround51", OUTPUT_CHANNELS, 32, XARN_OUTPUT_RATE, XARN_PERIOD_FRAMES, &m_adrv.hwmp) < 0) {
        return Fail("the driver cannot open its output");
    }
    m_nSpeakers = OUTPUT_CHANNELS;
    m_adrv.outBuf = static_cast<int32_t*>(xarnCoreHeapAlloc(OUTPUT_BUFFER_BYTES));
    if (!m_adrv.outBuf) {
        // The driver must be closed while its code is still loaded, hence before Fail.
        m_term("default");
        return Fail("cannot allocate the output buffer");
    }
    std::memset(m_adrv.outBuf, 0, OUTPUT_BUFFER_BYTES);
    if (!xarnCoreMainInit(&m_pSystem->Param())) {
        FreeOutput();
        return Fail("cannot allocate the mixer's buffers");
    }

    pthread_mutex_init(&m_adrv.mutex[0], nullptr);
    pthread_mutex_init(&m_adrv.mutex[1], nullptr);
    // Held until the device is published: the worker stops at this mutex before it sets its
    // priority and enters its loop.
    pthread_mutex_lock(&m_adrv.mutex[0]);
    pthread_attr_init(&m_adrv.attr);
    pthread_attr_setstacksize(&m_adrv.attr, WORKER_STACK);
    int const error = pthread_create(&m_adrv.thread, &m_adrv.attr, WorkerEntry, this);
    pthread_attr_destroy(&m_adrv.attr);
    if (error != 0) {
        pthread_mutex_unlock(&m_adrv.mutex[0]);
        pthread_mutex_destroy(&m_adrv.mutex[0]);
        pthread_mutex_destroy(&m_adrv.mutex[1]);
        xarnCoreMainQuit();
        FreeOutput();
        std::fprintf(stderr, "xarnCoreDevice: worker thread create failed (%d)\n", error);
        return Fail("no mixer thread");
    }
    // Published only now: the hardware-mixer functions never see a device that failed to start.
    s_current.store(this, std::memory_order_release);
    // Given up before mutex 1 is requested. The worker takes 1 and then 0, so waiting for 1 while
    // holding 0 could block both threads for good.
    pthread_mutex_unlock(&m_adrv.mutex[0]);
    // The worker holds mutex 1 until it has asked for its priority.
    pthread_mutex_lock(&m_adrv.mutex[1]);
    pthread_mutex_unlock(&m_adrv.mutex[1]);
    return true;
}

// Needs the library still loaded, as m_term lies in it. Init uses it to back out once the output
// is open and the buffer exists.
void CxarnCoreDevice::FreeOutput() {
    m_term("default");
    xarnCoreHeapFree(m_adrv.outBuf);
    m_adrv.outBuf = nullptr;
}

void* CxarnCoreDevice::WorkerEntry(void* device) {
    static_cast<CxarnCoreDevice*>(device)->Worker();
    return nullptr;
}

// Runs until the stop flag is set. The flag is tested once per pass, so a stop takes effect after
// the current wait and period are finished.
void CxarnCoreDevice::Worker() {
    pthread_mutex_lock(&m_adrv.mutex[1]);
    pthread_mutex_lock(&m_adrv.mutex[0]);
    althman_set_my_priority(SCHED_RR, sched_get_priority_max(SCHED_RR) - 1, "xarnCoreWorker");
    pthread_mutex_unlock(&m_adrv.mutex[0]);
    pthread_mutex_unlock(&m_adrv.mutex[1]);

    // Without the privilege the lock fails; the mixer then simply runs unlocked.
    bool const locked = GetOptions().lockMemory && mlockall(MCL_CURRENT) == 0;

    // Anything but 0 means not started yet: m_start is called after each written period until it
    // returns 0. The first write comes before it, so the driver has data when it starts.
    int started = -1;
    while (m_adrv.stop.load(std::memory_order_acquire) == 0) {
        int const room = m_wait(WAIT_MILLISECONDS);
        // With room for less than a whole period, or a negative result, nothing is written or
        // mixed in this pass.
        if (room >= XARN_PERIOD_FRAMES) {
            // The buffer is sent before ProcessPeriod runs, so each write carries what the
            // previous pass left there, and the first write carries its initial contents.
            ConvertPeriod(m_adrv.outBuf, m_pSystem->Param().pfBuffer);
            m_write(m_adrv.outBuf, XARN_PERIOD_FRAMES);
            if (started != 0) {
                started = m_start();
            }
            m_Start = NowMicroseconds();
            m_pSystem->ProcessPeriod();
            m_End = NowMicroseconds();
            m_pSystem->SetProcessTime(static_cast<uint32_t>(m_End - m_Start));
        }
        // Outside the test above, so that volume changes reach the driver even in passes without
        // room for a period.
        m_mixup(&m_adrv.hwmp);
    }
    if (locked) {
        munlockall();
    }
}

// Only for a device whose Init succeeded, since it joins the worker and calls into the driver
// library.
bool CxarnCoreDevice::Release() {
    uint32_t const delay = GetOptions().releaseDelayMicroseconds;
    if (delay > 0) {
        usleep(delay);
    }
    m_adrv.stop.store(1, std::memory_order_release);
    // Everything below is used by the worker, so nothing may be freed before it has ended. If the
    // join fails, the function leaves all of it in place.
    int const error = pthread_join(m_adrv.thread, nullptr);
    if (error != 0) {
        std::fprintf(stderr, "xarnCoreDevice: cannot stop worker thread (%d)\n", error);
        std::perror("zqAlsaDrv");
        return false;
    }
    if (int const e = pthread_mutex_destroy(&m_adrv.mutex[1])) {
        std::fprintf(stderr, "xarnCoreDevice: cannot free worker thread mutex 1 (%d)\n", e);
        std::perror("zqAlsaDrv");
    }
    if (int const e = pthread_mutex_destroy(&m_adrv.mutex[0])) {
        std::fprintf(stderr, "xarnCoreDevice: cannot free worker thread mutex 0 (%d)\n", e);
        std::perror("zqAlsaDrv");
    }
    // Withdrawn before the driver is closed, so that the zqAdrv_ functions find no device from
    // here on.
    s_current.store(nullptr, std::memory_order_release);
    m_term("default");
    xarnCoreMainQuit();
    xarnCoreHeapFree(m_adrv.outBuf);
    m_adrv.outBuf = nullptr;
    dlclose(m_hLibrary);
    m_hLibrary = nullptr;
    m_nSpeakers = 0;
    return true;
}

// Ends the worker and closes the driver, but keeps the library, the mutexes and the buffers. The
// thread is joined here, and a thread must not be joined twice, so Release may not follow.
void CxarnCoreDevice::StopOutput() {
    s_current.store(nullptr, std::memory_order_release);
    m_adrv.stop.store(1, std::memory_order_release);
    pthread_join(m_adrv.thread, nullptr);
    m_term("default");
}

int CxarnCoreDevice::MixerStatus(int channel) const { return m_mixsts ? m_mixsts(channel) : 0; }

namespace {

// The channel indexes the arrays of the mixer record directly, so each zqAdrv_ function checks it
// first.
bool ValidChannel(int channel) { return channel >= 0 && channel < ZQADRV_HWMIXER_CHANNELS; }

}  // namespace

uint32_t zqAdrv_getHwMixerStatus(int channel) {
    CxarnCoreDevice* const device = CxarnCoreDevice::Current();
    return device && ValidChannel(channel) ? static_cast<uint32_t>(device->MixerStatus(channel)) : 0;
}

uint32_t zqAdrv_getHwMixerMaxVol(int channel) {
    CxarnCoreDevice* const device = CxarnCoreDevice::Current();
    return device && ValidChannel(channel) ? ZqAdrvLoad(device->HardwareMixer().max[channel]) : 0;
}

void zqAdrv_getHwMixerVol(int channel, uint32_t* left, uint32_t* right) {
    CxarnCoreDevice* const device = CxarnCoreDevice::Current();
    // Both results are written in either case, so the two pointers must be valid; without a device
    // or with a bad channel they receive 0.
    bool const valid = device && ValidChannel(channel);
    *left = valid ? ZqAdrvLoad(device->HardwareMixer().vol[channel][0]) : 0;
    *right = valid ? ZqAdrvLoad(device->HardwareMixer().vol[channel][1]) : 0;
}

void zqAdrv_setHwMixerVol(int channel, uint32_t left, uint32_t right) {
    CxarnCoreDevice* const device = CxarnCoreDevice::Current();
    // Without a device the request is dropped, not kept for a later Init.
    if (!device || !ValidChannel(channel)) {
        return;
    }
    ZQADRV_HWMP& hwmp = device->HardwareMixer();
    uint32_t const max = ZqAdrvLoad(hwmp.max[channel]);
    // Each side is limited on its own: with a maximum of 100, a request for 120 and 80 stores 100
    // and 80.
    ZqAdrvStore(hwmp.vol[channel][0], left < max ? left : max);
    ZqAdrvStore(hwmp.vol[channel][1], right < max ? right : max);
    // Flagged last, so that the driver never applies the flag with the old volumes.
    __atomic_store_n(&hwmp.flag[channel], 1u, __ATOMIC_RELEASE);
}
