#pragma once

// One instance per manager class, reached from anywhere through getInstance().
//
// The convention every manager follows: the creator constructs T only while sm_instance is null;
// T's constructor sets sm_instance = this as its first step, so that code called from the rest of
// the constructor already finds the instance; the owner deletes the object and then clears
// sm_instance (destructors do not clear it). getInstance() never creates.
// Called after every teSingleton<T>::destroyInstance(), the instance pointer already cleared: a
// test sets it to watch the order in which the managers go at shutdown. Null in the game; main
// thread only.
inline void (*g_singletonDestroyed)() = nullptr;

template <typename T>
class teSingleton {
public:
    static T* getInstance() { return sm_instance; }

    // Deletes the instance, if any, and clears the pointer: the owner's half of the convention.
    static void destroyInstance() {
        T* const instance = sm_instance;
        delete instance;
        sm_instance = nullptr;
        if (g_singletonDestroyed != nullptr) {
            g_singletonDestroyed();
        }
    }

    static inline T* sm_instance = nullptr;

protected:
    teSingleton() = default;
    ~teSingleton() = default;
};

// A shared instance kept alive while any of its owners exists. Each owner calls acquire() from its
// constructor and release() from its destructor.
template <typename T>
class teSingletonRef {
public:
    static T* getInstance() { return sm_instance; }

    static void acquire() {
        if (sm_instance == nullptr) {
            new T();  // T's constructor sets sm_instance.
        }
        ++sm_remain;
    }

    static void release() {
        if (sm_instance == nullptr) {
            return;
        }
        --sm_remain;
        if (sm_remain <= 0) {
            T* const instance = sm_instance;
            delete instance;
            sm_instance = nullptr;
            sm_remain = 0;
        }
    }

    static inline T* sm_instance = nullptr;
    static inline int sm_remain = 0;

protected:
    teSingletonRef() = default;
    ~teSingletonRef() = default;
};
