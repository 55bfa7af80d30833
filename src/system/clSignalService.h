#pragma once

#include "common/teSingleton.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The 60 Hz board thread. Registered callbacks run on it every tick, each under a mutex of its
// own that other threads take with lockFromKey to keep the callback out while they work.
class clSignalService : public teSingleton<clSignalService> {
public:
    using Callback = void (*)(void*);

    static constexpr long TICK_NS = 16666666;
    static constexpr long MIN_SLEEP_NS = 8333333;

    static clSignalService* create();
    ~clSignalService();

    // Registers a callback; its key is stored through `key`.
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
        std::unique_ptr<std::mutex> mutex = std::make_unique<std::mutex>();
        bool used = false;
    };

    std::mutex m_table_mutex;
    std::vector<stEntry> m_entries;
    std::atomic<bool> m_exit{false};
    std::atomic<int> m_ticks{0};
    std::thread m_thread;
};
