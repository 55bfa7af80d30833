#include "common/clMTRandom.h"

#include <boost/random/mersenne_twister.hpp>

#include <ctime>

namespace {

double RealTimeSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

struct clMTRandom::Pimpl {
    Pimpl(int minValue, int maxValue, unsigned int seed)
        : degenerate(minValue >= maxValue), min(minValue), max(maxValue), generator(seed) {
        if (!degenerate) {
            range = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min) + 1U;
            factor = ScaleFactor(range);
        }
    }

    // The generator's output spans 32 bits; dividing it by the factor before taking the
    // remainder uses its better high bits. A range of 0 stands for all 2^32 values.
    static std::uint32_t ScaleFactor(std::uint32_t range) {
        std::uint32_t const half = 0x80000000U;
        if (range == 0) {
            return 1;
        }
        if (half % range == 0) {
            return half / range;
        }
        std::uint32_t base = half;
        std::uint32_t factor = 2;
        while (base / range / 32 >= range) {
            base /= 2;
            factor *= 2;
        }
        return factor;
    }

    int Next() {
        if (degenerate) {
            return min;
        }
        std::uint32_t const x = static_cast<std::uint32_t>(generator());
        std::uint32_t const offset = (range == 0) ? x : (x / factor) % range;
        return static_cast<int>(static_cast<std::uint32_t>(min) + offset);
    }

    // Real-time clock in seconds, read once before the entry point runs. A function-local
    // static, so that the program-wide generator, made during static initialisation of another
    // file, still finds it read first.
    static double timer_() {
        static double const startSeconds = RealTimeSeconds();
        return startSeconds;
    }

    bool degenerate;
    int min;
    int max;
    std::uint32_t range = 0;
    std::uint32_t factor = 1;
    boost::random::mt19937 generator;
};

namespace {

// Reads the start time during start-up even when no generator is made then.
double const g_startSeconds = clMTRandom::Pimpl::timer_();

}  // namespace

unsigned int clMTRandom::TimeSeed() {
    double const nanoseconds = (RealTimeSeconds() - Pimpl::timer_()) * 1e9;
    return static_cast<unsigned int>(static_cast<std::uint64_t>(static_cast<std::int64_t>(nanoseconds)));
}

clMTRandom::clMTRandom(int min, int max) : clMTRandom(min, max, TimeSeed()) {}

clMTRandom::clMTRandom(int min, int max, unsigned int seed)
    : m_pimpl(std::make_unique<Pimpl>(min, max, seed)) {}

clMTRandom::~clMTRandom() = default;

int clMTRandom::operator()() {
    return m_pimpl->Next();
}
