#pragma once

#include "effects/stParticleObject.h"
#include "system/clAppSystem.h"

#include <array>
#include <cstdint>

// A pool of N particle records of type T (stParticleObject or a kind derived from it), made once:
// it never allocates afterwards and drops a particle that finds no free slot. An add searches from
// the cursor, which rests on the slot filled last; every record carries its own update rule.
template <typename T, int N>
class clParticleManager {
    static_assert(N > 0, "a pool holds at least one record");

public:
    static constexpr int CAPACITY = N;

    clParticleManager() {
        for (T& record : m_records) Free(record);
    }

    // Copies the record into the first free slot from the cursor on; false, with nothing changed,
    // when every slot is live.
    bool Add(T const& record) {
        int const start = m_cursor;
        for (int examined = 0; examined < N; ++examined) {
            T& slot = m_records[static_cast<std::size_t>(m_cursor)];
            if (slot.count < 0) {
                slot = record;
                slot.count = 0;
                return true;
            }
            m_cursor = m_cursor + 1 < N ? m_cursor + 1 : 0;
        }
        m_cursor = start;
        return false;
    }

    // Advances every live record by one frame: its own rule, or else every value by its speed.
    void Update() {
        float const framePer = clAppSystem::CurrentFramePer();
        for (T& record : m_records) {
            if (record.count < 0) continue;
            ++record.count;
            if (record.update != nullptr) {
                record.update(&record);
            } else {
                StepBySpeeds(record, framePer);
            }
        }
    }

    // Slot index's record; outside 0..N-1 a default record that belongs to no slot. Writes through
    // it never reach a later out-of-range read: it is reset on every such call.
    T& GetParticle(int index) {
        if (index < 0 || index >= N) {
            static T s_outside;
            s_outside = T();
            return s_outside;
        }
        return m_records[static_cast<std::size_t>(index)];
    }
    T const& GetParticle(int index) const {
        if (index < 0 || index >= N) {
            static T const s_default;
            return s_default;
        }
        return m_records[static_cast<std::size_t>(index)];
    }

    int GetCursor() const { return m_cursor; }

    // The rule of a record without an update function; frees it once alpha is below 0.
    static void StepBySpeeds(stParticleObject& p, float framePer) {
        Grow(p.position, p.positionSpeed, framePer);
        Grow(p.rotation, p.rotationSpeed, framePer);
        Grow(p.scale, p.scaleSpeed, framePer);
        p.color.x += p.colorSpeed.x * framePer;
        p.color.y += p.colorSpeed.y * framePer;
        p.color.z += p.colorSpeed.z * framePer;
        p.color.w += p.colorSpeed.w * framePer;
        if (p.color.w < 0.0f) p.count = -1;
    }

private:
    static void Grow(clVector3f& value, clVector3f const& speed, float framePer) {
        value.x += speed.x * framePer;
        value.y += speed.y * framePer;
        value.z += speed.z * framePer;
    }

    static void Free(T& record) {
        record = T();
        record.count = -1;
        record.scale = clVector3f(1.0f, 1.0f, 1.0f);
        record.color = clVector4f(1.0f, 1.0f, 1.0f, 1.0f);
        record.colorSpeed = clVector4f();
    }

    std::array<T, static_cast<std::size_t>(N)> m_records;
    int32_t m_cursor = 0;
};
