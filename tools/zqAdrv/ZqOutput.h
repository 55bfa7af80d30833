#pragma once

#include "xarnCore/common/zqAdrvInterface.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

// One output of the driver library. The library keeps one open at a time.
class ZqOutput {
public:
    virtual ~ZqOutput() = default;
    virtual char const* name() const = 0;
    // Frames the output can take now, after waiting up to the given milliseconds for room.
    virtual int wait(int milliseconds) = 0;
    // 0 once playback runs.
    virtual int start() = 0;
    virtual int write(int32_t const* frames, int count) = 0;
    // Applies flagged volumes of the hardware-mixer block.
    virtual void mixup(ZQADRV_HWMP* hwmp) = 0;
    virtual int mixerStatus(int channel) const = 0;
};

// Real-time pacing for outputs without a clock of their own: a device buffer of a few periods that
// drains at the sample rate once started.
class ZqPacer {
public:
    ZqPacer(int rate, int bufferFrames) : m_rate(rate), m_bufferFrames(bufferFrames) {}
    int wait(int milliseconds);
    void start();
    void wrote(int frames) { m_written += frames; }
    bool started() const { return m_started; }

private:
    int64_t queued();

    int m_rate;
    int m_bufferFrames;
    bool m_started = false;
    int64_t m_written = 0;  // frames since the start
    std::chrono::steady_clock::time_point m_origin;
};

// A software hardware mixer: channel 0 (the master) holds the volumes the program sets.
void ZqSoftMixerInit(ZQADRV_HWMP* hwmp);
void ZqSoftMixerApply(ZQADRV_HWMP* hwmp);

std::unique_ptr<ZqOutput> ZqOpenNull(int rate, int periodFrames);
std::unique_ptr<ZqOutput> ZqOpenWav(std::string const& path, int channels, int rate, int periodFrames);
// Null when the device cannot be opened with exactly these settings; error tells why.
std::unique_ptr<ZqOutput> ZqOpenAlsa(std::string const& device, int channels, int rate, int periodFrames,
                                     ZQADRV_HWMP* hwmp, std::string& error);
