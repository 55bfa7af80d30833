#pragma once

// The developer pages run through their launchers in the screen harness with keys pressed frame
// by frame: decide (the accelerator), the keyboard's arrows, the wheel and the test switch. The
// texts the pages draw are kept so that they can be read back.
#include "seq/ScreenHarness.h"
#include "common/clImageResourceManager.h"
#include "debug/quiber/QuiberMenu.h"
#include "system/FakeInputBackend.h"

#include <map>
#include <set>

namespace nsDeveloperTest {

// The keyboard's arrows, the joypad's stick (which repeats when held) and the wheel.
enum emKey { KEY_O, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, STICK_UP, STICK_DOWN, WHEEL_LEFT, WHEEL_RIGHT, KEY_TEST };

class DeveloperKeys : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        m_presses.clear();
        nsQuiber::DrawnTexts().clear();
        nsQuiber::sm_keep_texts = true;
        script = [this](int frame) { return Input(frame); };
    }
    void TearDown() override {
        nsQuiber::sm_keep_texts = false;
        nsQuiber::DrawnTexts().clear();
        ScreenHarness::TearDown();
    }

    // Holds key in frames [frame, frame + frames): a trigger in the first of them.
    void Press(int frame, emKey key, int frames = 1) {
        for (int f = frame; f < frame + frames; ++f) m_presses[f].insert(key);
    }
    // Presses key `count` times, one frame down and one up, from `frame`; returns the next free frame.
    int Tap(int frame, emKey key, int count = 1) {
        for (int i = 0; i < count; ++i) Press(frame + 2 * i, key);
        return frame + 2 * count;
    }
    bool Pressed(int frame, emKey key) const {
        auto const it = m_presses.find(frame);
        return it != m_presses.end() && it->second.count(key) != 0;
    }

    static bool Drawn(std::string const& text, float x, float y, int font) {
        for (auto const& t : nsQuiber::DrawnTexts()) {
            if (t.text == text && t.x == x && t.y == y && t.font == font) return true;
        }
        return false;
    }

    // The images live in the image resources and the textures OpenGL holds.
    static int LiveImages() {
        clImageResourceManager const* const images = clImageResourceManager::getInstance();
        int n = 0;
        for (int id = 0; images != nullptr && id < images->getFileCount(); ++id) n += images->isLive(id) ? 1 : 0;
        return n;
    }
    static int LiveTextures() {
        int n = 0;
        for (GLuint name = 1; name < 16384; ++name) n += glIsTexture(name) == GL_TRUE ? 1 : 0;
        return n;
    }
    static int LiveFibers() { return fibers().GetMember(); }

private:
    stScreenInput Input(int frame) {
        stScreenInput in;
        in.pedal = Pressed(frame, KEY_O);
        in.wheel = (Pressed(frame, WHEEL_RIGHT) ? 1 : 0) - (Pressed(frame, WHEEL_LEFT) ? 1 : 0);
        in.select = (Pressed(frame, STICK_DOWN) ? 1 : 0) - (Pressed(frame, STICK_UP) ? 1 : 0);
        in.test = Pressed(frame, KEY_TEST);
        FakeInputBackend& backend = static_cast<FakeInputBackend&>(clInputBackend::get());
        backend.setKey(SDLK_UP, Pressed(frame, KEY_UP));
        backend.setKey(SDLK_DOWN, Pressed(frame, KEY_DOWN));
        backend.setKey(SDLK_LEFT, Pressed(frame, KEY_LEFT));
        backend.setKey(SDLK_RIGHT, Pressed(frame, KEY_RIGHT));
        return in;
    }

    std::map<int, std::set<emKey>> m_presses;
};

}  // namespace nsDeveloperTest
