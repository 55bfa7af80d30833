/*
 * Stands in for a sound device: frames are counted but not kept, and a pacer makes the caller wait
 * as if they were being played.
 */
#include "ZqOutput.h"

namespace {

// Accepts periods at the real-time rate and discards them.
class ZqNullOutput : public ZqOutput {
public:
    // The simulated buffer holds four periods, so 256-frame periods give 1024 frames of room
    // before the start.
    ZqNullOutput(int rate, int periodFrames) : m_pacer(rate, periodFrames * 4) {}
    char const* name() const override { return "null"; }
    int wait(int milliseconds) override { return m_pacer.wait(milliseconds); }
    int start() override {
        m_pacer.start();
        return 0;
    }
    int write(int32_t const*, int count) override {
        m_pacer.wrote(count);
        return count;
    }
    void mixup(ZQADRV_HWMP* hwmp) override { ZqSoftMixerApply(hwmp); }
    int mixerStatus(int channel) const override { return channel == 0 ? 1 : 0; }

private:
    ZqPacer m_pacer;
};

}  // namespace

std::unique_ptr<ZqOutput> ZqOpenNull(int rate, int periodFrames) {
    return std::make_unique<ZqNullOutput>(rate, periodFrames);
}
