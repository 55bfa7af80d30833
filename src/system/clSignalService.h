#pragma once

#include "common/teSingleton.h"

#include <atomic>
#include <cstdint>
#include <memory>

// The cabinet's board thread: wakes 60 times a second, on a timeline of whole periods of the
// monotonic clock (clTickTimeline), and calls every registered callback in ascending key order,
// with the worker mutex held. Other threads exclude every callback with
// lock(), or one callback with lockFromKey() when that callback locks its own key around its body.
class clSignalService : public teSingleton<clSignalService> {
public:
    using Callback = void (*)(void*);

    static constexpr long TICK_NS = 16666666;
    static constexpr long MIN_SLEEP_NS = 8333333;

    // Creates the service unless it exists; returns once the worker reached its first tick.
    static bool create();
    ~clSignalService();

    // Registers a callback under the next key (keys are never reused) and writes the key through
    // `key`; removes one. Both wait until the worker is parked at the start of a tick.
    void add(Callback callback, void* argument, int* key);
    void del(int key);
    void lockFromKey(int key);
    void unlockFromKey(int key);
    void lock();
    void unlock();
    void enterCriticalSection();
    void exitCriticalSection();
    void signal();
    void wait();  // the caller holds the worker mutex

    static void* signalThreadFunction(void* service);
    void signalFunction();

    // The sleep after a tick whose callbacks took `spentSeconds` (wall time of the tick) when the
    // tick itself was on time; its floor is kept after callbacks that run long.
    static long NextSleepNs(double spentSeconds);
    // Ticks that ran their callbacks since the service started.
    int tickCount() const { return m_ticks.load(); }
    // When the tick now running (or the last one) was due on the monotonic clock, ns.
    std::int64_t tickSlotNs() const { return m_slot_ns.load(); }

private:
    clSignalService();

    class clPimpl;
    std::unique_ptr<clPimpl> m_pimpl;
    std::atomic<int> m_ticks{0};
    std::atomic<std::int64_t> m_slot_ns{0};  // written by the worker thread
};
