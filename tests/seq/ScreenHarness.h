#pragma once

// The harness of the play screens: a screen runs through its own launcher under the real frame
// loop, with the managers a play finds (the application with its clGame and clGhost, a ghost store
// over fresh save trees, a cabinet link that is never started and whose published values are
// recorded, the image resources, CSV cache and file cache over the generated sample tree, the
// graphics front), input scripted frame by frame through the input backend (pedal, wheel steps,
// "VIEW CHANGE", ten-key), a record of the sound calls stamped with their frame, pictures of chosen
// frames read back at the layer's full 1360 x 768 size, and a frame budget after which the screen
// is killed.
//
// Frames are the frame loop's passes, counted from 0. A screen launched by the run gets its first
// turn in frame 0; the input a script gives for frame f is what the screen reads in its turn of
// frame f. Sound calls carry the frame in which they were made. The test mode's switches (SELECT,
// ENTER, SERVICE, TEST) come from the joypad as a cabinet's operator would give them on a pad. A watcher called with f sees the
// state after frames 0 .. f-1.
//
// The frames run unpaced, but the application's link clock (the clock of every wait on a partner
// cabinet) is made up: it moves `linkFrameSeconds` per frame, by default one frame period at the
// current rate, as on a paced cabinet; a test makes a cabinet that runs unpaced or stalls by
// setting it.
#include "audio/SNDRecord.h"
#include "common/clCSVObjectManager.h"
#include "common/clFileCacheManager.h"
#include "common/clFileSizeManager.h"
#include "common/clImageResourceManager.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"
#include "network/clNet.h"
#include "support/GLTestWindow.h"
#include "support/RecordingCommandRunner.h"
#include "support/SampleTree.h"
#include "support/SpritePageServices.h"
#include "support/SpriteTestImages.h"
#include "support/TempDir.h"
#include "system/FakeInputBackend.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"
#include "system/clMenuInput.h"
#include "testmode/clTestMode.h"
#include "toolkit/ShortLinkConfig.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// What the player does in one frame.
struct stScreenInput {
    bool pedal = false;       // accelerator held (a new press decides)
    int wheel = 0;            // -1 or +1: the wheel turned two thirds that way (one cursor step); 0 centred
    bool viewChange = false;  // the "VIEW CHANGE" button held
    int tenKey = -1;          // ten-key held: digit 0-9, 10 the delete key, 11 the enter key; -1 none
    int tenKey2 = -1;         // a second ten-key held in the same frame; -1 none
    unsigned joyButtons = 0;  // further joypad buttons held: bit i is raw button i, for buttons 3-5 and 14 (SHIFT 3)
    // The operator's switches, as the joypad gives them.
    int select = 0;           // -1 SELECT UP (previous row), +1 SELECT DOWN (next row): the stick pushed
    bool enter = false;       // ENTER (button 1, the pedal's button)
    bool service = false;     // SERVICE (buttons 6 and 8)
    bool test = false;        // TEST (buttons 6 and 9)
};

class ScreenHarness;

// The harness's own fiber, in the first slot so that its turn comes before the screens' in every
// frame: it hands the script's input to the backend, stamps the sound record, binds and reads the
// picture target and watches the budget.
class clScreenHarnessDriver : public clFiber {
public:
    void Run(void* argument);
};

class ScreenHarness : public GLTest {
public:
    using Script = std::function<stScreenInput(int frame)>;
    using Watch = std::function<void(int frame)>;

    static constexpr int LAYER_W = 1360;
    static constexpr int LAYER_H = 768;

    struct stRun {
        int id = -1;           // the launcher's next-sequence id
        int frames = 0;        // turns the screen (with its children) had
        bool overran = false;  // killed at the budget
    };

    void SetUp() override {
        GLTest::SetUp();
        std::string const root = SampleTreeRoot();
        ASSERT_FALSE(root.empty()) << "the sample tree could not be written";
        ::unlink(m_run.file("data").c_str());  // a table of cases sets the harness up again
        ASSERT_EQ(0, ::symlink((root + "/data").c_str(), m_run.file("data").c_str()));
        script = nullptr;
        captureGround = {0.0f, 0.0f, 0.0f, 1.0f};
        watch = nullptr;
        m_capture_frames.clear();
        m_pictures.clear();
        m_joy_held.clear();
        m_backend.sticks.clear();
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_run.path());
        CreateSaveDirectories();
        m_services = std::make_unique<clSpritePageServices>(LAYER_W, LAYER_H);
        clAppSystem::getInstance()->setFrameControl(false);
        // The file cache hands the sprites it loads to the image resources: it runs inside their life.
        new clFileSizeManager();
        new clCSVObjectManager(64);
        new clFileCacheManager();
        m_backend.sticks.push_back({true, {0, 0}, 16, false});
        clInputDevice::create();
        clInputDevice::getInstance()->addDevice(static_cast<clInputDevice::emDeviceID>(
            clInputDevice::DEVICE_JOYPAD | clInputDevice::DEVICE_KEYBOARD | clInputDevice::DEVICE_TEN_KEY));
        clMenuInput::create();
        new clTestMode();
        clNet::stConfig link = nsToolkit::ShortLinkConfig(m_run.path());
        if (linkPort != 0) {
            link.port = linkPort;
        }
        m_net = std::make_unique<clNet>(link);
        m_net->setPcbId(0);
        m_net->setOwnChangeObserverForTest([this](char const* field, int value) {
            m_published.push_back({field, value, m_frame});
        });
        new clGhostManager();
        new clApplication();
        m_link_now = 0.0;
        linkFrameSeconds = 0.0;
        app()->m_link_clock = [this] { return m_link_now; };
        game()->m_own_pcb = 0;
        game()->ClearAll(1, 1);
        m_published.clear();
        sound.clear();
    }

    void TearDown() override {
        EndFibers();
        DropTarget();
        clApplication::destroyInstance();
        clGhostManager::destroyInstance();
        if (m_net) {
            m_net->setOwnChangeObserverForTest(nullptr);
        }
        m_net.reset();
        clNet::sm_instance = nullptr;
        clTestMode::destroyInstance();
        clMenuInput::destroyInstance();
        clInputDevice::destroyInstance();
        clFileCacheManager::destroyInstance();
        clCSVObjectManager::destroyInstance();
        clFileSizeManager::destroyInstance();
        m_services.reset();
        m_cwd.reset();
        GLTest::TearDown();
    }

    static clApplication* app() { return clApplication::getInstance(); }
    static clGame* game() { return clGame::getInstance(); }
    static clFiberManager& fibers() { return app()->m_fibers; }
    static stGamePlayer& ownEntry() { return game()->m_entry[static_cast<std::size_t>(game()->OwnEntry())]; }

    // Runs a launcher (a Seq launcher, or any code that runs frames through the frame loop) with
    // the script's input until it returns, or kills every fiber but the harness's own after
    // `budget` frames.
    template <typename Launcher>
    stRun RunScreen(Launcher&& launcher, int budget) {
        m_budget = budget;
        m_frame = 0;
        m_end_frame = -1;
        m_overran = false;
        ApplyInput(0);
        clScreenHarnessDriver* const driver = fibers().Launch<clScreenHarnessDriver>(this);
        EXPECT_NE(nullptr, driver);
        stRun run;
        run.id = static_cast<int>(launcher());
        run.frames = m_end_frame >= 0 ? m_end_frame : m_frame;
        run.overran = m_overran;
        EndFibers();
        ApplyInput(-1);
        return run;
    }

    // The picture of frame f: everything drawn in that frame, read back at the layer's size.
    void CaptureFrame(int frame) { m_capture_frames.push_back(frame); }
    RgbaImage const& Picture(int frame) { return m_pictures[frame]; }
    bool HasPicture(int frame) const { return m_pictures.count(frame) != 0; }
    // Writes a picture as name.ppm into GL_TEST_PICTURES when that is set.
    void SavePicture(int frame, std::string const& name) {
        if (char const* const dir = std::getenv("GL_TEST_PICTURES")) {
            m_pictures[frame].SavePPM(std::string(dir) + "/" + name + ".ppm");
        }
    }
    // The colour at layer pixel (x, y), y downward.
    stRGBA At(int frame, int x, int y) { return m_pictures[frame].at(x, LAYER_H - 1 - y); }

    // Samples (every 4th pixel both ways) of frame's picture inside [x0, x1) x [y0, y1) that are
    // not near black.
    int LitSamples(int frame, int x0 = 0, int y0 = 0, int x1 = LAYER_W, int y1 = LAYER_H) {
        int n = 0;
        for (int y = y0; y < y1; y += 4) {
            for (int x = x0; x < x1; x += 4) {
                stRGBA const p = At(frame, x, y);
                n += p.r + p.g + p.b > 60 ? 1 : 0;
            }
        }
        return n;
    }

    // The colour most texels of image `id` of the table have, as the image shows over black (its
    // alpha applied): a picture's ground, e.g. the sky of a city background.
    static stRGBA GroundOfImage(int id) {
        clImageResourceManager& images = *clImageResourceManager::getInstance();
        images.load(id);
        GLint bound = 0;
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(images.getTextureHandle(id)));
        GLint w = 0;
        GLint h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        images.free(id, true);
        std::map<std::uint32_t, int> counts;
        for (std::size_t i = 0; i + 3 < texels.size(); i += 4) {
            std::uint32_t key = 0;
            for (int ch = 0; ch < 4; ++ch) key = key << 8 | texels[i + static_cast<std::size_t>(ch)];
            ++counts[key];
        }
        std::pair<std::uint32_t, int> most{0, 0};
        for (auto const& c : counts) {
            if (c.second > most.second) most = c;
        }
        auto const over = [a = most.first & 0xFF](std::uint32_t c) { return static_cast<std::uint8_t>((c & 0xFF) * a / 255); };
        return stRGBA{over(most.first >> 24), over(most.first >> 16), over(most.first >> 8), 255};
    }

    // The live screen of class T, null when none lives.
    template <typename T>
    static T* LiveScreen() {
        for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
            stFiberSlot& slot = fibers().Slot(i);
            if (slot.isAlive()) {
                if (T* const screen = dynamic_cast<T*>(slot.object)) return screen;
            }
        }
        return nullptr;
    }

    // Published values of one field, with the frame they were published in.
    std::vector<std::pair<int, int>> Published(std::string const& field) const {
        std::vector<std::pair<int, int>> out;
        for (auto const& p : m_published) {
            if (p.field == field) out.push_back({p.value, p.frame});
        }
        return out;
    }
    // The values of a field as published, repeated values folded.
    std::vector<int> PublishedSequence(std::string const& field) const {
        std::vector<int> out;
        for (auto const& p : Published(field)) {
            if (out.empty() || out.back() != p.first) out.push_back(p.first);
        }
        return out;
    }
    // The frames in which one-shot `id` was played.
    std::vector<int> OneshotFrames(int id) const {
        std::vector<int> frames;
        for (auto const& call : sound.calls()) {
            if (call.kind == nsAudio::SNDRecord::ONESHOT_PLAY && call.id == id) frames.push_back(call.stamp);
        }
        return frames;
    }

    Script script;
    Watch watch;
    // What a captured frame's picture holds before the frame draws (RGBA, 0 to 1): what the window
    // still shows where a screen drawn straight to it draws nothing.
    std::array<float, 4> captureGround{0.0f, 0.0f, 0.0f, 1.0f};
    // The port of the link, for a screen that starts it (0: the cabinet's own); set before SetUp.
    unsigned short linkPort = 0;
    // Seconds the link clock moves per frame; 0: one frame period at the current rate.
    double linkFrameSeconds = 0.0;
    nsAudio::SNDRecord sound;
    ScopedCommandRecorder recorder;

private:
    friend class clScreenHarnessDriver;

    struct stPublished {
        std::string field;
        int value;
        int frame;
    };

    // The driver's turn in frame `frame` (the screens' turns of this frame follow).
    void DriverTurn(int frame) {
        m_link_now += linkFrameSeconds > 0.0 ? linkFrameSeconds : 1.0 / std::max(1, clAppSystem::CurrentFrameRate());
        if (m_overran) return;
        if (!OthersAlive()) {
            if (m_end_frame < 0) m_end_frame = frame;
            ApplyInput(frame + 1);
            return;
        }
        // A launcher that runs one screen after another (a menu and its pages) goes on.
        m_end_frame = -1;
        m_frame = frame;
        sound.setStamp(frame);
        ReadPending();
        if (watch) watch(frame);
        if (frame >= m_budget) {
            m_overran = true;
            m_end_frame = frame;
            KillOthers();
            return;
        }
        for (int const wanted : m_capture_frames) {
            if (wanted == frame) BindTarget(frame);
        }
        ApplyInput(frame + 1);
    }

    bool OthersAlive() const {
        for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
            stFiberSlot const& slot = fibers().Slot(i);
            if (slot.isAlive() && slot.object != clFiber::Current()) return true;
        }
        return false;
    }
    void KillOthers() {
        for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
            stFiberSlot& slot = fibers().Slot(i);
            if (slot.isAlive() && slot.object != clFiber::Current()) slot.object->Kill();
        }
    }
    void EndFibers() {
        if (clApplication::getInstance() == nullptr) return;
        ReadPending();
        for (int pass = 0; pass < 6 && fibers().GetMember() != 0; ++pass) {
            fibers().KillAll();
            fibers().Run();
        }
    }

    // Input for the frame loop's next reading; frame < 0 lets everything go.
    void ApplyInput(int frame) {
        stScreenInput const in = frame >= 0 && script ? script(frame) : stScreenInput{};
        FakeInputBackend::Stick& stick = m_backend.sticks[0];
        stick.axes[0] = static_cast<std::int16_t>(in.wheel * 24000);
        stick.axes[1] = static_cast<std::int16_t>(in.select * 24000);
        SetJoyButton(1, in.pedal || in.enter);
        SetJoyButton(6, in.service || in.test);
        SetJoyButton(8, in.service);
        SetJoyButton(9, in.test);
        SetJoyButton(2, in.viewChange);
        for (int button : {3, 4, 5, 14}) {
            SetJoyButton(button, ((in.joyButtons >> button) & 1u) != 0);
        }
        static SDLKey const keys[12] = {SDLK_KP0, SDLK_KP1, SDLK_KP2, SDLK_KP3, SDLK_KP4,         SDLK_KP5,
                                        SDLK_KP6, SDLK_KP7, SDLK_KP8, SDLK_KP9, SDLK_KP_MULTIPLY, SDLK_KP_ENTER};
        for (int k = 0; k < 12; ++k) {
            m_backend.setKey(keys[k], in.tenKey == k || in.tenKey2 == k);
        }
    }
    void SetJoyButton(int button, bool down) {
        bool& held = m_joy_held[button];
        if (held != down) {
            m_backend.pushJoyButton(0, button, down);
            held = down;
        }
    }

    void BindTarget(int frame) {
        MakeTarget();
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glViewport(0, 0, LAYER_W, LAYER_H);
        glClearColor(captureGround[0], captureGround[1], captureGround[2], captureGround[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        m_pending = frame;
    }
    void ReadPending() {
        if (m_pending < 0 || m_fbo == 0) return;
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        RgbaImage image = ReadColourAttachment(LAYER_W, LAYER_H);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        m_pictures[m_pending] = std::move(image);
        m_pending = -1;
    }
    void MakeTarget() {
        if (m_fbo != 0) return;
        glGenFramebuffers(1, &m_fbo);
        glGenRenderbuffers(2, m_buffers);
        glBindRenderbuffer(GL_RENDERBUFFER, m_buffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, LAYER_W, LAYER_H);
        glBindRenderbuffer(GL_RENDERBUFFER, m_buffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, LAYER_W, LAYER_H);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_buffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_buffers[1]);
        EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void DropTarget() {
        if (m_fbo == 0) return;
        glDeleteFramebuffers(1, &m_fbo);
        glDeleteRenderbuffers(2, m_buffers);
        m_fbo = 0;
    }

    TempDir m_run;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
    std::unique_ptr<clSpritePageServices> m_services;
    FakeInputBackend m_backend;
    std::map<int, bool> m_joy_held;
    std::unique_ptr<clNet> m_net;
    std::vector<stPublished> m_published;
    std::vector<int> m_capture_frames;
    std::map<int, RgbaImage> m_pictures;
    double m_link_now = 0.0;  // the made-up link clock, seconds
    int m_budget = 0;
    int m_frame = 0;
    int m_end_frame = -1;
    int m_pending = -1;
    bool m_overran = false;
    GLuint m_fbo = 0;
    GLuint m_buffers[2] = {0, 0};
};

inline void clScreenHarnessDriver::Run(void* argument) {
    ScreenHarness* const harness = static_cast<ScreenHarness*>(argument);
    for (int frame = 0;; ++frame) {
        harness->DriverTurn(frame);
        Yield();
    }
}
