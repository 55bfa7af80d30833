/*
 * Simulates a device buffer from a frame count and a steady clock, and provides the mixer block
 * for outputs without a card. Queued frames are those written minus those the elapsed time would
 * have played, and wait turns that into free room.
 */
#include "ZqOutput.h"

#include <algorithm>
#include <thread>

int64_t ZqPacer::queued() {
    if (!m_started) {
        return m_written;
    }
    auto const elapsed = std::chrono::steady_clock::now() - m_origin;
    // At 48000 Hz, 10 ms is 10000 microseconds and gives 480 frames.
    int64_t const played = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * m_rate / 1000000;
    if (played > m_written) {
        // The writer fell behind: like a device after an underrun, play on from now.
        m_origin += std::chrono::microseconds((played - m_written) * 1000000 / m_rate);
        return 0;
    }
    return m_written - played;
}

int ZqPacer::wait(int milliseconds) {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        int64_t const room = m_bufferFrames - queued();
        // Once running, room is held back until a quarter of the buffer is free, 256 of 1024
        // frames, which avoids tiny writes. Before the start nothing drains, so waiting for more
        // would be pointless.
        if (room > 0 && (room >= m_bufferFrames / 4 || !m_started)) {
            return static_cast<int>(room);
        }
        auto const now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return static_cast<int>(std::max<int64_t>(room, 0));
        }
        // Sleep until about a quarter of the buffer has drained.
        int64_t const need = m_bufferFrames / 4 - std::max<int64_t>(room, 0);
        // At least one frame is assumed, so the sleep does not shrink to nothing; 256 frames at
        // 48000 Hz take about 5.3 ms.
        auto const drain = std::chrono::microseconds(std::max<int64_t>(need, 1) * 1000000 / m_rate);
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(drain, deadline - now));
    }
}

void ZqPacer::start() {
    // A repeated start must not move the origin, as the written count continues from the first
    // one.
    if (!m_started) {
        m_started = true;
        m_origin = std::chrono::steady_clock::now();
        // Frames written before the start are queued: they play first.
    }
}

void ZqSoftMixerInit(ZQADRV_HWMP* hwmp) {
    for (int ch = 0; ch < ZQADRV_HWMIXER_CHANNELS; ++ch) {
        uint32_t const max = ch == 0 ? 100 : 0;
        ZqAdrvStore(hwmp->max[ch], max);
        ZqAdrvStore(hwmp->vol[ch][0], max);
        ZqAdrvStore(hwmp->vol[ch][1], max);
        ZqAdrvStore(hwmp->flag[ch], 0);
    }
}

void ZqSoftMixerApply(ZQADRV_HWMP* hwmp) {
    for (int ch = 0; ch < ZQADRV_HWMIXER_CHANNELS; ++ch) {
        // The volumes stay in the block as the program set them; clearing the flag merely
        // acknowledges the request.
        if (__atomic_load_n(&hwmp->flag[ch], __ATOMIC_ACQUIRE) != 0) {
            ZqAdrvStore(hwmp->flag[ch], 0);
        }
    }
}
