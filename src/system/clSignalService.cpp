#include "system/clSignalService.h"

#include <algorithm>
#include <chrono>

clSignalService* clSignalService::create() {
    if (sm_instance == nullptr) {
        new clSignalService();
    }
    return sm_instance;
}

clSignalService::clSignalService() {
    sm_instance = this;
    m_thread = std::thread([this] { Loop(); });
}

clSignalService::~clSignalService() {
    m_exit = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void clSignalService::Loop() {
    using Clock = std::chrono::steady_clock;
    while (!m_exit) {
        Clock::time_point const start = Clock::now();
        {
            std::lock_guard<std::mutex> const table(m_table_mutex);
            for (stEntry& entry : m_entries) {
                if (entry.used) {
                    std::lock_guard<std::mutex> const hold(entry.mutex);
                    entry.callback(entry.argument);
                }
            }
        }
        ++m_ticks;
        long const spent = static_cast<long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
        std::this_thread::sleep_for(
            std::chrono::nanoseconds(std::max(TICK_NS - spent, MIN_SLEEP_NS)));
    }
}

void clSignalService::add(Callback callback, void* argument, int* key) {
    std::lock_guard<std::mutex> const table(m_table_mutex);
    int found = -1;
    for (int i = 0; i < CALLBACK_COUNT; ++i) {
        if (!m_entries[i].used) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        m_entries[found].callback = callback;
        m_entries[found].argument = argument;
        m_entries[found].used = true;
    }
    if (key != nullptr) {
        *key = found;
    }
}

void clSignalService::del(int key) {
    std::lock_guard<std::mutex> const table(m_table_mutex);
    if (key >= 0 && key < CALLBACK_COUNT) {
        m_entries[key].used = false;
        m_entries[key].callback = nullptr;
        m_entries[key].argument = nullptr;
    }
}

std::mutex* clSignalService::KeyMutex(int key) {
    return key >= 0 && key < CALLBACK_COUNT ? &m_entries[key].mutex : nullptr;
}

void clSignalService::lockFromKey(int key) {
    if (std::mutex* const mutex = KeyMutex(key)) {
        mutex->lock();
    }
}

void clSignalService::unlockFromKey(int key) {
    if (std::mutex* const mutex = KeyMutex(key)) {
        mutex->unlock();
    }
}
