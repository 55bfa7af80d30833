/*
 * Steps the one shared generator state, so every draw advances the same sequence.
 */
#include "Zevi/vxRandom.h"

namespace vx {

uint32_t RandomGlobal::sm_state = RandomGlobal::START;

float RandomGlobal::Get() {
    sm_state = 1664525u * sm_state + 1013904223u;
    return static_cast<float>(sm_state >> 8) * (1.0f / 16777216.0f);
}

}  // namespace vx
