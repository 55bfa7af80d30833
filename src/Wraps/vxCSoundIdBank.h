#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx {

// Sound slots of other cars: rented for a car near the listener, freed when nobody used them in a
// step.
class CSoundIdBank {
public:
    explicit CSoundIdBank(int count = 0) : bRented(static_cast<std::size_t>(count > 0 ? count : 0)),
                                           bUsed(static_cast<std::size_t>(count > 0 ? count : 0)) {}

    int Count() const { return static_cast<int>(bRented.size()); }
    void Init();
    void Prep();
    // The first free slot, marked rented; -1 when none.
    int Rent();
    // Frees slot i; -1 when out of range.
    int Back(int i);
    bool CheckUsed(int i) const;
    // Marks a rented slot used in this step; -1 when out of range, not rented or already used.
    int SetUsed(int i);
    void Sweep();
    void StopAll();
    void MuteAll() {}
    void End() {}

private:
    bool InRange(int i) const { return i >= 0 && i < Count(); }
    std::vector<uint8_t> bRented;
    std::vector<uint8_t> bUsed;
};

}  // namespace vx
