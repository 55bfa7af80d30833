/*
 * Runs registered callbacks from one worker thread at a steady rate. Each tick sleeps to its slot,
 * takes the worker mutex, parks if a pause is asked for, then calls the whole table. add() and
 * del() change the table between enterCriticalSection() and exitCriticalSection(), while the
 * worker is parked. The worker takes its own mutex before a callback takes a key's lock, so a
 * thread that needs both must use the same order.
 */
#include "system/clSignalService.h"

#include "system/clTickTimeline.h"

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>

namespace {

std::int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Sleeps until the monotonic time `ns`, going on after a signal.
void SleepUntil(std::int64_t ns) {
    timespec const until{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    // The deadline is absolute, so sleeping again after a signal does not lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

}  // namespace

struct clFunction {
    clSignalService::Callback callback = nullptr;
    void* argument = nullptr;
    std::mutex mutex;  // taken by the callback itself, and by others to keep it out
};

class clSignalService::clPimpl {
public:
    std::thread thread;
    std::mutex mutex;  // worker mutex: held while callbacks run
    std::condition_variable_any condition;
    std::map<int, std::unique_ptr<clFunction>> table;
    int next_key = 0;
    bool pause = false;
    bool parked = false;  // the worker waits at the start of a tick for the pause to end
    bool quit = false;
};

bool clSignalService::create() {
    if (sm_instance == nullptr) {
        new clSignalService();
    }
    return true;
}

clSignalService::clSignalService() : m_pimpl(new clPimpl()) {
    sm_instance = this;
    // Started in the body because the worker uses m_pimpl and the atomics at once, and they are
    // initialised by then.
    m_pimpl->thread = std::thread(&clSignalService::signalThreadFunction, this);
    enterCriticalSection();
    exitCriticalSection();
}

clSignalService::~clSignalService() {
    {
        // Set under the mutex so that the worker cannot miss it between testing its condition and
        // going to sleep. The join means a callback must not destroy the service.
        std::lock_guard<std::mutex> const hold(m_pimpl->mutex);
        m_pimpl->quit = true;
    }
    m_pimpl->condition.notify_all();
    if (m_pimpl->thread.joinable()) {
        m_pimpl->thread.join();
    }
}

void* clSignalService::signalThreadFunction(void* service) {
    static_cast<clSignalService*>(service)->signalFunction();
    return nullptr;
}

long clSignalService::NextSleepNs(double spentSeconds) {
    float const spent = static_cast<float>(spentSeconds);
    long const fraction = static_cast<long>((spent - static_cast<float>(static_cast<long>(spent))) * 1e9f);
    long const sleep = TICK_NS - fraction;
    if (sleep > TICK_NS) {
        return TICK_NS;
    }
    if (sleep <= MIN_SLEEP_NS) {
        return MIN_SLEEP_NS;
    }
    return sleep;
}

void clSignalService::signalFunction() {
    clPimpl& p = *m_pimpl;
    clTickTimeline timeline(NowNs() + TICK_NS);
    std::int64_t wake = timeline.slot();
    for (;;) {
        SleepUntil(wake);
        // Stored before the callbacks run, so they can read the due time of their own tick.
        m_slot_ns = timeline.slot();
        std::int64_t const start = NowNs();
        p.mutex.lock();
        if (p.pause) {
            p.parked = true;
            p.condition.notify_all();
            // Waiting releases the mutex, which lets the pausing thread go on. Quit ends the wait
            // too, or shutdown during a pause would hang.
            p.condition.wait(p.mutex, [&p] { return !p.pause || p.quit; });
            p.parked = false;
        }
        if (p.quit) {
            p.mutex.unlock();
            return;
        }
        for (auto& entry : p.table) {
            entry.second->callback(entry.second->argument);
        }
        ++m_ticks;
        p.mutex.unlock();
        wake = timeline.next(start, NowNs());
    }
}

// Returns with the worker mutex held and the worker parked, after waiting up to a tick or longer
// if callbacks run long. The mutex is not recursive, so neither a callback nor a thread already
// holding it may call this. Holding a key's lock that a callback wants would deadlock: the worker
// could never reach its parking place.
void clSignalService::enterCriticalSection() {
    clPimpl& p = *m_pimpl;
    p.mutex.lock();
    p.pause = true;
    p.condition.wait(p.mutex, [&p] { return p.parked || p.quit; });
}

void clSignalService::exitCriticalSection() {
    clPimpl& p = *m_pimpl;
    // Cleared before the unlock, so the worker finds the pause over when it wakes and tests again.
    p.pause = false;
    p.mutex.unlock();
    p.condition.notify_all();
}

void clSignalService::add(Callback callback, void* argument, int* key) {
    enterCriticalSection();
    int const registered = m_pimpl->next_key++;
    auto function = std::make_unique<clFunction>();
    function->callback = callback;
    function->argument = argument;
    m_pimpl->table[registered] = std::move(function);
    // Written while the worker is still parked, so a callback that reads its key from here has it
    // before its first run.
    if (key != nullptr) {
        *key = registered;
    }
    exitCriticalSection();
}

// Once this returns the callback is not running and will not be called again. An unknown key
// changes nothing.
void clSignalService::del(int key) {
    enterCriticalSection();
    m_pimpl->table.erase(key);
    exitCriticalSection();
}

// The table changes only on the main thread while the worker is parked, and the main thread never
// looks a key up at the same time: no worker mutex needed here.
void clSignalService::lockFromKey(int key) {
    auto const found = m_pimpl->table.find(key);
    if (found != m_pimpl->table.end()) {
        found->second->mutex.lock();
    }
}

void clSignalService::unlockFromKey(int key) {
    auto const found = m_pimpl->table.find(key);
    if (found != m_pimpl->table.end()) {
        found->second->mutex.unlock();
    }
}

// Waits for the callbacks of a running tick to finish and holds off those of the next until
// unlock().
void clSignalService::lock() {
    m_pimpl->mutex.lock();
}

void clSignalService::unlock() {
    m_pimpl->mutex.unlock();
}

void clSignalService::signal() {
    m_pimpl->condition.notify_all();
}

// Has no condition of its own and shares the variable with pausing, so it can wake for other
// reasons; the caller must test again what it waits for.
void clSignalService::wait() {
    m_pimpl->condition.wait(m_pimpl->mutex);
}
