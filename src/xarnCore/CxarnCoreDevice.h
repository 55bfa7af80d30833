#pragma once

#include "xarnCore/common/zqAdrvInterface.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>

class CxarnCoreSystem;

// What tests and benchmarks may change about the device; a game run keeps the defaults.
struct XARN_DEVICE_OPTIONS {
    char const* libraryPath = "./zqAdrv.dll";  // the driver library, loaded at Init
    uint32_t releaseDelayMicroseconds = 1000000;  // lets the last periods play out before the stop
    bool lockMemory = true;                        // mlockall on the mixer thread
};

// Connects the mixer core to the output driver library: loads it, opens the 6-channel 48000 Hz
// output and runs the mixer thread, which hands the driver the previous period's mix as 32-bit
// integers and then computes the next period. A start-up failure (no library, a missing export,
// an output the driver cannot open) prints one line, undoes what was done and makes Init false.
class CxarnCoreDevice {
public:
    CxarnCoreDevice() = default;
    CxarnCoreDevice(CxarnCoreDevice const&) = delete;
    CxarnCoreDevice& operator=(CxarnCoreDevice const&) = delete;

    void SetSystem(CxarnCoreSystem* system) { m_pSystem = system; }
    bool Init(void const* data);
    bool Release();
    // Stops the mixer thread and closes the driver's output at once, freeing nothing: for a
    // process that is about to end without its normal shutdown. Release must not follow.
    void StopOutput();
    int32_t GetNumSpeakers() const { return m_nSpeakers; }
    void SetNumSpeakers(int32_t) {}

    // The device lock: guards only the taking of a voice. One lock for the process, usable before
    // any device exists.
    static void Lock();
    static void Unlock();

    static void SetOptions(XARN_DEVICE_OPTIONS const& options);
    static XARN_DEVICE_OPTIONS GetOptions();

    // The current device (null before Init and after Release), for the hardware-mixer functions.
    static CxarnCoreDevice* Current();
    ZQADRV_HWMP& HardwareMixer() { return m_adrv.hwmp; }
    int MixerStatus(int channel) const;

    // Float mix sample to the driver's signed 32-bit sample: scaled by 2^31, truncated toward zero,
    // clipped to the integer range (a full-scale sum must not wrap to the opposite sign).
    static int32_t ConvertSample(float value);
    // One period of the master buffer (256 frames of 8 channels) into the driver's 6-channel order.
    static void ConvertPeriod(int32_t* out, float const* master);

private:
    struct Driver {
        pthread_t thread{};
        pthread_mutex_t mutex[2];
        pthread_attr_t attr;
        std::atomic<int> stop{0};
        int32_t* outBuf = nullptr;
        ZQADRV_HWMP hwmp{};
    };

    static void* WorkerEntry(void* device);
    void Worker();
    bool Fail(char const* text);
    void FreeOutput();
    void* Lookup(char const* name);

    CxarnCoreSystem* m_pSystem = nullptr;
    int32_t m_nSpeakers = 0;
    uint64_t m_Start = 0;  // microseconds, mixer thread
    uint64_t m_End = 0;    // microseconds, mixer thread
    Driver m_adrv;
    void* m_hLibrary = nullptr;
    ZQADRV_INIT_FUNC m_init = nullptr;
    ZQADRV_TERM_FUNC m_term = nullptr;
    ZQADRV_WAIT_FUNC m_wait = nullptr;
    ZQADRV_START_FUNC m_start = nullptr;
    ZQADRV_WRITE_FUNC m_write = nullptr;
    ZQADRV_MIXUP_FUNC m_mixup = nullptr;
    ZQADRV_MIXSTS_FUNC m_mixsts = nullptr;
};

// The game's view of the hardware mixer (channels 0-15); all zeros and no effect without a device.
uint32_t zqAdrv_getHwMixerStatus(int channel);
uint32_t zqAdrv_getHwMixerMaxVol(int channel);
void zqAdrv_getHwMixerVol(int channel, uint32_t* left, uint32_t* right);
// Stores both volumes, each limited to the channel's maximum, and flags the channel; the driver
// applies them at its next mixup.
void zqAdrv_setHwMixerVol(int channel, uint32_t left, uint32_t right);
