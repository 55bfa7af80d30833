#pragma once

#include "common/teSingleton.h"

#include <array>
#include <atomic>
#include <mutex>
#include <thread>

// The 60 Hz board thread. Registered callbacks run on it every tick, each under a mutex of its
// own that other threads take with lockFromKey to keep the callback out while they work.
class clSignalService : public teSingleton<clSignalService> {
public:
    using Callback = void (*)(void*);

    static constexpr int CALLBACK_COUNT = 16;
    static constexpr long TICK_NS = 16666666;
    static constexpr long MIN_SLEEP_NS = 8333333;

    static clSignalService* create();
    ~clSignalService();

    // Registers a callback; its key (-1 when all places are taken) is stored through `key`.
    void add(Callback callback, void* argument, int* key);
    void del(int key);
    void lockFromKey(int key);
    void unlockFromKey(int key);

    // Excludes every callback at once.
    void lock() { m_table_mutex.lock(); }
    void unlock() { m_table_mutex.unlock(); }

    int tickCount() const { return m_ticks.load(); }

private:
    clSignalService();
    void Loop();
    std::mutex* KeyMutex(int key);

    struct stEntry {
        Callback callback = nullptr;
        void* argument = nullptr;
        std::mutex mutex;
        bool used = false;
    };

    // A fixed table: a key's mutex never moves, so it is taken without the table's lock (the
    // board thread holds that lock while it waits for a key's mutex).
    std::mutex m_table_mutex;
    std::array<stEntry, CALLBACK_COUNT> m_entries;
    std::atomic<bool> m_exit{false};
    std::atomic<int> m_ticks{0};
    std::thread m_thread;
};
