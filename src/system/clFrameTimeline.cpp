/*
 * Steps the frame timeline: due 100, period 16, end 103 gives 116; end 130 gives 130.
 */
#include "system/clFrameTimeline.h"

#include <algorithm>

void clFrameTimeline::frameEnded(std::int64_t const endNs) {
    m_due = std::max(m_due + m_period, endNs);
}
