/*
 * Ties a hydrant's flight to a shared water spray and to the water sound. HitMoment claims a spray
 * and registers with clWaterSoundManager; Update watches that spray, releases the registration
 * when it stops showing, and moves the hydrant separately.
 */
#include "break_object/clBO_Syoukasen01.h"

#include "break_object/clObjectSoundManager.h"
#include "break_object/clWaterSoundManager.h"
#include "draw/clDrawObject.h"
#include "effects/clDestroyEffectManager.h"
#include "effects/clEffectFfw.h"

#include <algorithm>

// The base is built before the members, so worldMatrix is ready to copy. The copy keeps the water
// at the standing place while the hydrant flies.
clBO_Syoukasen01::clBO_Syoukasen01(stEditorObjectInfo const& record, clCSVObject const& table)
    : clBO_Base(TYPE, record, table), listenerMatrix(worldMatrix) {
    landingSound = LANDING_SOUND;
}

clBO_Syoukasen01::~clBO_Syoukasen01() {
    clObjectSoundManager::Stop(static_cast<nsAudio::emOneshotType>(WATER_SOUND));
}

// Negative values become -1, the index whose release empties no table entry; values above 63
// become 63.
void clBO_Syoukasen01::SetSoundIndex(int index) { soundIndex = index < 0 ? -1 : std::min(index, 63); }

bool clBO_Syoukasen01::SprayVisible(int slot) {
    clDestroyEffectManager* const debris = DebrisManager();
    return debris != nullptr && debris->GetSpray(slot).GetEffectVisibFlag(slot);
}

void clBO_Syoukasen01::HitMoment(clMatrix44f const& carMatrix, clVector3f const& carVelocity) {
    PlaySound(HIT_SOUND);
    spraySlot = 0;
    if (clDestroyEffectManager* const debris = DebrisManager()) {
        for (int slot = 0; slot < clDestroyEffectManager::SPRAY_COUNT; ++slot) {
            clEffectFfw& spray = debris->GetSpray(slot);
            // The first hidden spray is taken. With both showing, spraySlot stays 0 and no spray
            // is restarted.
            if (spray.GetEffectVisibFlag(slot)) continue;
            spray.Set(position);
            spraySlot = slot;
            break;
        }
    }
    // Registration needs a spray that really shows; without a debris manager the hydrant flies
    // silently of water, and the next Update drops the slot.
    if (SprayVisible(spraySlot)) {
        if (clWaterSoundManager* const water = clWaterSoundManager::getInstance()) {
            water->SetUse(this);
            m_registered = true;
        }
    }
    if ((flags & FLAG_SLOW_HIT) != 0 && !IsFastHit()) {
        faceCount = 4.0f;
        rollMax = 1.1f;
        rollMin = 1.0f;
    }
    sprayVisible = 1;
    SetBlowPower(carMatrix, carVelocity);
}

void clBO_Syoukasen01::Update() {
    if (spraySlot >= 0) {
        bool const visible = SprayVisible(spraySlot);
        if (visible != (sprayVisible != 0)) sprayVisible = visible ? 1 : 0;
        if (!visible) {
            // Dropping the slot makes the release happen once per hit, and m_registered pairs each
            // SetNoUse with an earlier SetUse.
            spraySlot = NO_SPRAY;
            clWaterSoundManager* const water = clWaterSoundManager::getInstance();
            if (water != nullptr && m_registered) water->SetNoUse(soundIndex);
            m_registered = false;
        }
    }
    if (IsHit() && !IsExpired()) {
        BlowAction();
        FollowWorld(model());
    }
}

void clBO_Syoukasen01::Draw() {
    if (!IsLifeVisible()) return;
    if (clDrawObject* const shown = model()) shown->draw(true, true, true);
}
