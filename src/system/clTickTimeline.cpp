#include "system/clTickTimeline.h"

#include <algorithm>

std::int64_t clTickTimeline::next(std::int64_t startNs, std::int64_t endNs) {
    // Callbacks that leave less than the service's floor of the period get the floor after them;
    // otherwise only the short gap that lets the board's answer arrive.
    long const own = clSignalService::NextSleepNs(static_cast<double>(endNs - startNs) * 1e-9);
    std::int64_t const gap = own <= clSignalService::MIN_SLEEP_NS ? clSignalService::MIN_SLEEP_NS : CATCH_UP_GAP_NS;
    std::int64_t const earliest = endNs + gap;
    m_slot += TICK_NS;
    std::int64_t const lag = earliest - m_slot;
    if (lag > MAX_LAG_NS) {
        m_slot += lag / TICK_NS * TICK_NS;
    }
    return std::max(m_slot, earliest);
}
