/*
 * Shares one looping-by-count water sound among many hydrants. SetUse and SetNoUse keep a use
 * count that starts and stops the sound, while a separate table of pointers gives Update the
 * places to choose from. The pointers are not owned, so a hydrant must be released before it goes
 * away.
 */
#include "break_object/clWaterSoundManager.h"

#include "audio/SNDInterface.h"
#include "break_object/clWaterSoundSource.h"
#include "game/clGame.h"

namespace {

constexpr float PLAY_VOLUME = 1.1f;
constexpr int PLAY_PITCH = 1;
constexpr float FAR_BOUND = 10000000.0f;
nsAudio::emOneshotType const WATER = static_cast<nsAudio::emOneshotType>(clWaterSoundManager::ONESHOT_WATER);

}  // namespace

clWaterSoundManager::clWaterSoundManager() { sm_instance = this; }

clWaterSoundManager::~clWaterSoundManager() {
    m_hydrants.fill(nullptr);
    nsAudio::SNDOneshotStop(WATER);
}

clWaterSoundSource* clWaterSoundManager::GetEntry(int index) const {
    return index >= 0 && index < SLOT_COUNT ? m_hydrants[static_cast<std::size_t>(index)] : nullptr;
}

void clWaterSoundManager::SetUse(clWaterSoundSource* hydrant) {
    if (hydrant == nullptr) return;
    bool stored = false;
    for (int i = 0; i < SLOT_COUNT && !stored; ++i) {
        if (m_hydrants[static_cast<std::size_t>(i)] != nullptr) continue;
        hydrant->SetSoundIndex(i);
        m_hydrants[static_cast<std::size_t>(i)] = hydrant;
        stored = true;
    }
    // The count and the table may differ: a 65th hydrant gets -1 but raises the count to 65, and
    // its release lowers it to 64 without emptying a slot.
    if (!stored) hydrant->SetSoundIndex(-1);
    // Played on the step from 0 to 1, so a second hydrant does not start the sound again.
    if (m_useCount <= 0) nsAudio::SNDOneshotPlay(WATER, PLAY_VOLUME, PLAY_PITCH);
    ++m_useCount;
}

void clWaterSoundManager::SetNoUse(int index) {
    if (index >= 0 && index < SLOT_COUNT) m_hydrants[static_cast<std::size_t>(index)] = nullptr;
    // The last release stops the sound, and a surplus one leaves the count at 0 instead of
    // negative.
    if (m_useCount <= 1) {
        m_useCount = 0;
        nsAudio::SNDOneshotStop(WATER);
    } else {
        --m_useCount;
    }
}

void clWaterSoundManager::Update() {
    clGame const* const game = clGame::getInstance();
    if (game == nullptr) return;
    SInfoCarDisp own;
    game->m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(game->OwnEntry()), &own);
    clMatrix44f const& car = own.mBody;
    float best = FAR_BOUND;
    clWaterSoundSource const* nearest = nullptr;
    clMatrix44f listener;
    for (clWaterSoundSource const* hydrant : m_hydrants) {
        if (hydrant == nullptr) continue;
        clMatrix44f const m = hydrant->GetListenerMatrix();
        float const dx = m[12] - car[12];
        float const dy = m[13] - car[13];
        float const dz = m[14] - car[14];
        float const distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The strict comparison keeps the lower slot when two hydrants are equally far.
        if (distance < best) {
            best = distance;
            nearest = hydrant;
            listener = m;
        }
    }
    if (nearest == nullptr) return;
    float const d[3] = {listener[12] - car[12], listener[13] - car[13], listener[14] - car[14]};
    float axis[3];
    // The dot products with the car's rows turn the world offset into car axes. With row 0 at (0,
    // 0, -1), an offset of (0, 0, -10) gives axis[0] = 10.
    for (int row = 0; row < 3; ++row) axis[row] = d[0] * car[row * 4] + d[1] * car[row * 4 + 1] + d[2] * car[row * 4 + 2];
    nsAudio::SNDOneshotSetPos(WATER, axis[0], axis[1], axis[2]);
}
