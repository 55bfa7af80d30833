#pragma once

#include <cstdint>

namespace vx {

// A car's effect levels packed into 16 bits for the race packets and the trail: three-bit levels
// (0..7) of black mark, fire mark, tire smoke and accelerator, then four flags.
struct SEffectFlags {
    uint16_t nWord = 0;

    void Clear() { nWord = 0; }
    void SetBlackMark(float x) { SetLevel(0, x); }
    void SetFireMark(float x) { SetLevel(3, x); }
    void SetTireSmoke(float x) { SetLevel(6, x); }
    void SetAccel(float x) { SetLevel(9, x); }
    void SetBackFireNitro(bool on) { SetBit(12, on); }
    void SetBackFireWAccel(bool on) { SetBit(13, on); }
    void SetBackFire(bool on) { SetBit(14, on); }
    void SetBrakeLamp(bool on) { SetBit(15, on); }

    float GetBlackMark() const { return GetLevel(0); }
    float GetFireMark() const { return GetLevel(3); }
    float GetTireSmoke() const { return GetLevel(6); }
    float GetAccel() const { return GetLevel(9); }
    bool GetBackFireNitro() const { return GetBit(12); }
    bool GetBackFireWAccel() const { return GetBit(13); }
    bool GetBackFire() const { return GetBit(14); }
    bool GetBrakeLamp() const { return GetBit(15); }

    // floor(7 x clamp(x, 0, 1)) into the three bits from shift on.
    void SetLevel(int shift, float x);
    float GetLevel(int shift) const { return static_cast<float>((nWord >> shift) & 7u) / 7.0f; }
    void SetBit(int bit, bool on);
    bool GetBit(int bit) const { return ((nWord >> bit) & 1u) != 0; }
};

// The second word: only the burn-out level in bits 0-2.
struct SEffectFlags2 {
    uint16_t nWord = 0;

    void Clear() { nWord = 0; }
    void SetBurnOut(float x);
    float GetBurnOut() const { return static_cast<float>(nWord & 7u) / 7.0f; }
};

}  // namespace vx
