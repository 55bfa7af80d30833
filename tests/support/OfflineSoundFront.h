#pragma once

#include "audio/clAudio.h"
#include "audio/clAudioDataManage.h"
#include "support/SoundSampleTree.h"
#include "zvSound2/common/zvSound2.h"

#include <cstdint>

// Starts the sound front over the sample sounds and the offline mixer (no output device, no mixer
// thread), with the voice records of earlier fronts forgotten; stops it again at the end.
class OfflineSoundFront {
public:
    OfflineSoundFront() {
        _zvSound2SetOfflineMixing(true);
        ClearVoiceRecords();
        new nsAudio::clAudio(SoundSampleRoot());
    }
    ~OfflineSoundFront() {
        nsAudio::clAudio::destroyInstance();
        ClearVoiceRecords();
        _zvSound2SetOfflineMixing(false);
    }
    OfflineSoundFront(OfflineSoundFront const&) = delete;
    OfflineSoundFront& operator=(OfflineSoundFront const&) = delete;

    static void ClearVoiceRecords() {
        using nsAudio::clAudioDataManage;
        for (auto& r : clAudioDataManage::ms_workOneshot) r = nsAudio::stWorkOneshot{};
        for (auto& r : clAudioDataManage::ms_workLoop) r = nsAudio::stWorkSlot{};
        for (auto& r : clAudioDataManage::ms_workOther) r = nsAudio::stWorkSlot{};
        for (auto& r : clAudioDataManage::ms_workPlayer) r = nsAudio::engine_player{};
    }
};

// Watches the one-shots' voice records: each new request id is one started voice.
class OneshotWatch {
public:
    OneshotWatch() { Poll(); m_started = 0; m_last = -1; }
    // Takes note of the voices started since the last poll; returns how many.
    int Poll() {
        int count = 0;
        uint32_t newest = 0;
        for (int n = 0; n < nsAudio::clAudioDataManage::ONESHOT_TABLE_NUM; ++n) {
            uint32_t const id = nsAudio::clAudioDataManage::ms_workOneshot[n].id;
            if (id != 0 && id != m_seen[n]) {
                ++count;
                if (id > newest) {
                    newest = id;
                    m_last = n;
                }
            }
            m_seen[n] = id;
        }
        m_started += count;
        return count;
    }
    int started() const { return m_started; }  // voices since construction
    int last() const { return m_last; }        // the one-shot started last, -1 none

private:
    uint32_t m_seen[nsAudio::clAudioDataManage::ONESHOT_TABLE_NUM] = {};
    int m_started = 0;
    int m_last = -1;
};
