#pragma once

// The Quiber developer pages run through their launchers in the screen harness, over the sample
// sounds and the offline mixer: the buttons the pages read ("o", "x", "A", "#" and the four
// directions) are pressed frame by frame, and every frame's sound is mixed after the frame loop's
// sound update, so that what a page plays can be measured in the output.
#include "seq/ScreenHarness.h"
#include "audio/clAudioEnvSound.h"
#include "support/OfflineSoundFront.h"
#include "system/FakeInputBackend.h"

#include "xarnCore/CxarnCoreDevice.h"
#include "xarnCore/xarnCore.h"
#include "zvSound2/common/CzvSound2System.h"
#include "zvSound2/common/CzvSound2VoiceCh.h"
#include "zvSound2/common/zvSound2.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace nsQuiberTest {

enum emKey { KEY_O, KEY_X, KEY_A, KEY_SHARP, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT };

constexpr double OUTPUT_RATE = 48000.0;
constexpr int FRAME_RATE = 60;

class QuiberPages : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        // The whole sample tree: the music is there too. The environment bank comes with the
        // environment sounds, as at start-up.
        _zvSound2SetOfflineMixing(true);
        OfflineSoundFront::ClearVoiceRecords();
        new nsAudio::clAudio(SampleTreeRoot());
        new nsAudio::clAudioEnvSound(SampleTreeRoot());
        ASSERT_TRUE(nsAudio::clAudio::getInstance()->isStarted());
        m_presses.clear();
        m_out.clear();
        script = [this](int frame) { return Input(frame); };
        watch = [this](int frame) { MixUntil(frame); };
    }
    void TearDown() override {
        ScreenHarness::TearDown();
        nsAudio::clAudioEnvSound::destroyInstance();
        nsAudio::clAudio::destroyInstance();
        OfflineSoundFront::ClearVoiceRecords();
        _zvSound2SetOfflineMixing(false);
    }

    // Holds key in frames [frame, frame + frames): a trigger in the first of them.
    void Press(int frame, emKey key, int frames = 1) {
        for (int f = frame; f < frame + frames; ++f) m_presses[f].insert(key);
    }
    void ClearPresses() { m_presses.clear(); }
    // Presses key `count` times, one frame down and one up, from `frame`; returns the next free frame.
    int Tap(int frame, emKey key, int count = 1) {
        for (int i = 0; i < count; ++i) Press(frame + 2 * i, key);
        return frame + 2 * count;
    }

    // The output mixed so far, the five full-range speakers summed; sample of frame f's start.
    std::vector<double> const& Out() const { return m_out; }
    static std::size_t SampleAt(int frame) { return static_cast<std::size_t>(frame * OUTPUT_RATE / FRAME_RATE); }
    double Rms(int from, int to) const {
        double sum = 0.0;
        std::size_t const end = std::min(m_out.size(), SampleAt(to));
        std::size_t n = 0;
        for (std::size_t i = SampleAt(from); i < end; ++i, ++n) sum += m_out[i] * m_out[i];
        return n == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(n));
    }
    // Sign changes a second of the output in [from, to): a measure of the pitch heard.
    double Crossings(int from, int to) const {
        std::size_t const end = std::min(m_out.size(), SampleAt(to));
        int count = 0;
        for (std::size_t i = SampleAt(from) + 1; i < end; ++i) count += (m_out[i - 1] < 0.0) != (m_out[i] < 0.0);
        return count * FRAME_RATE / static_cast<double>(to - from);
    }

    // Frames of sound after a page has gone: what it keyed off fades through its release.
    void Settle(int frames = 10) {
        int const start = static_cast<int>(m_out.size() * FRAME_RATE / OUTPUT_RATE) + 1;
        for (int f = start; f < start + frames; ++f) {
            nsAudio::clAudio::getInstance()->update();
            MixUntil(f);
        }
    }

    // The voices the middleware plays (keyed on and not yet released to silence).
    static int PlayingVoices() {
        int count = 0;
        for (int32_t ch = 0; ch < zvSound2VoiceGetChNum(); ++ch) {
            uint32_t const id = _zvSound2GetRequestId(ch);
            count += id != 0 && zvSound2VoiceIsPlaying(id) != 0 ? 1 : 0;
        }
        return count;
    }
    static ZVS_SOUND2_VOICE_CH_PARAM const* Channel(uint32_t id) {
        for (int32_t ch = 0; ch < zvSound2VoiceGetChNum(); ++ch) {
            if (id != 0 && _zvSound2GetRequestId(ch) == id) return _zvSound2GetCzvSound2System()->m_pVoiceCh->Ch(ch);
        }
        return nullptr;
    }

private:
    stScreenInput Input(int frame) {
        std::set<emKey> const none;
        auto const it = m_presses.find(frame);
        std::set<emKey> const& keys = it != m_presses.end() ? it->second : none;
        stScreenInput in;
        in.pedal = keys.count(KEY_O) != 0;
        in.viewChange = keys.count(KEY_X) != 0;
        in.joyButtons = keys.count(KEY_SHARP) != 0 ? 1u << 3 : 0u;
        SetKeys(keys.count(KEY_A) != 0, (keys.count(KEY_UP) ? 1 : 0) | (keys.count(KEY_DOWN) ? 2 : 0) |
                                            (keys.count(KEY_LEFT) ? 4 : 0) | (keys.count(KEY_RIGHT) ? 8 : 0));
        return in;
    }
    // "A" is the pad's first button; the directions are the keyboard's arrows.
    void SetKeys(bool a, int arrows) {
        FakeInputBackend& backend = static_cast<FakeInputBackend&>(clInputBackend::get());
        if (a != m_a_held) {
            backend.pushJoyButton(0, 0, a);
            m_a_held = a;
        }
        backend.setKey(SDLK_UP, (arrows & 1) != 0);
        backend.setKey(SDLK_DOWN, (arrows & 2) != 0);
        backend.setKey(SDLK_LEFT, (arrows & 4) != 0);
        backend.setKey(SDLK_RIGHT, (arrows & 8) != 0);
    }
    // The periods the output takes in frames 0 .. frame-1.
    void MixUntil(int frame) {
        while (m_out.size() < SampleAt(frame)) {
            xarnCoreRenderPeriod();
            std::vector<int32_t> frames(static_cast<std::size_t>(XARN_PERIOD_FRAMES) * XARN_OUTPUT_SPEAKERS);
            CxarnCoreDevice::ConvertPeriod(frames.data(), xarnCoreGetMasterBuffer());
            for (int i = 0; i < XARN_PERIOD_FRAMES; ++i) {
                double sum = 0.0;
                for (int ch = 0; ch < 5; ++ch) sum += frames[static_cast<std::size_t>(i * XARN_OUTPUT_SPEAKERS + ch)];
                m_out.push_back(sum / 2147483648.0);
            }
        }
    }

    std::map<int, std::set<emKey>> m_presses;
    std::vector<double> m_out;
    bool m_a_held = false;
};

}  // namespace nsQuiberTest
