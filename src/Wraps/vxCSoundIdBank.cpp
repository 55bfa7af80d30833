/*
 * Hands out numbered slots by means of two parallel flag arrays, rented and used. In each step
 * Prep clears the used flags, SetUsed marks the slots still wanted, and Sweep frees the rented
 * ones left unmarked. A slot fresh from Rent must therefore be marked before the next Sweep, or it
 * is free again.
 */
#include "Wraps/vxCSoundIdBank.h"

#include <algorithm>

namespace vx {

void CSoundIdBank::Init() {
    std::fill(bRented.begin(), bRented.end(), 0);
    std::fill(bUsed.begin(), bUsed.end(), 0);
}

void CSoundIdBank::Prep() {
    std::fill(bUsed.begin(), bUsed.end(), 0);
}

int CSoundIdBank::Rent() {
    for (int i = 0; i < Count(); ++i) {
        if (bRented[static_cast<std::size_t>(i)] == 0) {
            bRented[static_cast<std::size_t>(i)] = 1;
            return i;
        }
    }
    return -1;
}

int CSoundIdBank::Back(int i) {
    if (!InRange(i)) return -1;
    bRented[static_cast<std::size_t>(i)] = 0;
    bUsed[static_cast<std::size_t>(i)] = 0;
    return i;
}

bool CSoundIdBank::CheckUsed(int i) const {
    return InRange(i) && bUsed[static_cast<std::size_t>(i)] != 0;
}

int CSoundIdBank::SetUsed(int i) {
    // A second claim within a step fails, so two holders of one slot cannot both keep it.
    if (!InRange(i) || bRented[static_cast<std::size_t>(i)] == 0 || bUsed[static_cast<std::size_t>(i)] != 0) return -1;
    bUsed[static_cast<std::size_t>(i)] = 1;
    return i;
}

void CSoundIdBank::Sweep() {
    for (int i = 0; i < Count(); ++i) {
        if (bRented[static_cast<std::size_t>(i)] != 0 && bUsed[static_cast<std::size_t>(i)] == 0) {
            bRented[static_cast<std::size_t>(i)] = 0;
        }
    }
}

void CSoundIdBank::StopAll() {
    Init();
}

}  // namespace vx
