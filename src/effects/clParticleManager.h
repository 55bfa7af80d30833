#pragma once

#include <cstddef>
#include <vector>

// A pool of particles of a fixed capacity, made once. A new particle takes the first free slot
// searched round-robin from the one after the slot last taken, so that recently freed slots are
// not reused at once while older ones wait.
template <typename T>
class clParticleManager {
public:
    explicit clParticleManager(std::size_t capacity) : m_slots(capacity), m_used(capacity, false) {}

    // Copies the particle into a free slot; false when every slot is in use.
    bool add(T const& particle) {
        std::size_t const n = m_slots.size();
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t const slot = (m_next + i) % n;
            if (!m_used[slot]) {
                m_slots[slot] = particle;
                m_used[slot] = true;
                m_next = (slot + 1) % n;
                ++m_live;
                return true;
            }
        }
        return false;
    }

    // Calls step(particle) for every live particle; a particle for which it returns false is
    // freed.
    template <typename Step>
    void update(Step&& step) {
        for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
            if (m_used[slot] && !step(m_slots[slot])) {
                m_used[slot] = false;
                --m_live;
            }
        }
    }

    void clear() {
        m_used.assign(m_used.size(), false);
        m_live = 0;
    }

    std::size_t capacity() const { return m_slots.size(); }
    std::size_t live() const { return m_live; }

private:
    std::vector<T> m_slots;
    std::vector<bool> m_used;
    std::size_t m_next = 0;
    std::size_t m_live = 0;
};
