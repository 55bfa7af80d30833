#pragma once

#include <cstdint>
#include <memory>

// A Mersenne Twister (MT19937) bound to the integer range [min, max], both ends included.
// Seeded from the time since program start, or with a fixed seed for repeatable sequences.
class clMTRandom {
public:
    struct Pimpl;

    clMTRandom(int min, int max);
    clMTRandom(int min, int max, unsigned int seed);
    ~clMTRandom();
    clMTRandom(clMTRandom const&) = delete;
    clMTRandom& operator=(clMTRandom const&) = delete;

    // The next value in [min, max]; min, without drawing, when min >= max.
    int operator()();

    // The seed a generator made now takes: nanoseconds since program start, low 32 bits.
    static unsigned int TimeSeed();

private:
    std::unique_ptr<Pimpl> m_pimpl;
};
