#pragma once

#include "common/teSingleton.h"

#include <array>
#include <cstdint>

class clWaterSoundSource;

// The one positional water sound of broken hydrants: it plays while at least one hydrant sprays
// and is placed each frame at the registered hydrant nearest to the own car, in the own car's
// axes. Exists exactly while an object manager exists. Main thread only.
class clWaterSoundManager : public teSingleton<clWaterSoundManager> {
public:
    static constexpr int SLOT_COUNT = 64;
    static constexpr int ONESHOT_WATER = 93;

    clWaterSoundManager();
    // Frees every entry and stops the water.
    ~clWaterSoundManager();
    clWaterSoundManager(clWaterSoundManager const&) = delete;
    clWaterSoundManager& operator=(clWaterSoundManager const&) = delete;

    // Registers a hydrant whose spray has started. With the table full the hydrant is not stored
    // and is told no slot, so that its release frees nothing of another's; the count still rises,
    // and the water plays on until as many releases have come.
    void SetUse(clWaterSoundSource* hydrant);
    // Releases the hydrant's registration (its sound index); -1 frees no entry.
    void SetNoUse(int index);
    void Update();

    int GetUseCount() const { return m_useCount; }
    clWaterSoundSource* GetEntry(int index) const;

private:
    int32_t m_useCount = 0;
    std::array<clWaterSoundSource*, SLOT_COUNT> m_hydrants{};
};
