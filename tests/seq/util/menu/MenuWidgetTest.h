#pragma once

// A fixture for the menu widgets: the sequence layer and its test images, the generated sample
// animations of the widgets written into a temporary working directory, a recorder of the
// segments a widget starts (read through the player's mode and frame getters) and pictures of
// the whole 1360 x 768 layer drawn at half size into an off-screen target.
#include "common/clSpriteAnime.h"
#include "common/clSpriteManager.h"
#include "data/anime/sprite_anime_data.h"
#include "datagen/MenuWidgetAnime.h"
#include "system/clAppSystem.h"

#include "support/SpriteLayerTest.h"
#include "support/TempDir.h"
#include "toolkit/AnmWriter.h"
#include "toolkit/LabelFont.h"

#include <GL/glew.h>
#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// A segment as the player shows it: the play mode, the frame it starts on (the highest for a
// backwards segment) and the last frame it shows before it ends or wraps.
struct stSegment {
    int mode = 0;
    int first = 0;
    int last = 0;
    bool operator==(stSegment const& o) const { return mode == o.mode && first == o.first && last == o.last; }
};

inline std::ostream& operator<<(std::ostream& out, stSegment const& s) {
    return out << "{mode " << s.mode << ", " << s.first << " to " << s.last << "}";
}

// once s+n, loop s+n, hidden over the whole file, reverse once s+n.
inline stSegment Once(int s, int n) { return {ANM_HOLD, s, s + n - 1}; }
inline stSegment Loop(int s, int n) { return {ANM_LOOP, s, s + n - 1}; }
inline stSegment Reverse(int s, int n) { return {ANM_HOLD | ANM_BACK, s + n - 1, s}; }
inline stSegment Hidden(int s, int n) { return {ANM_HIDE, s, s + n - 1}; }

class MenuWidgetTest : public SpriteLayerTest {
protected:
    static constexpr int PICTURE_W = 680;  // half the layer
    static constexpr int PICTURE_H = 384;

    void SetUp() override {
        SpriteLayerTest::SetUp();
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
        clAppSystem::create();
        for (int const number : nsDataGen::MenuWidgetAnimeNumbers()) {
            WriteAnimation(number, nsDataGen::MenuWidgetAnimation(number));
        }
    }
    void TearDown() override {
        DropTarget();
        clAppSystem::destroy();
        m_cwd.reset();
        SpriteLayerTest::TearDown();
    }

    static void WriteAnimation(int number, std::string const& bytes) {
        boost::filesystem::path const path(sprite_anime_data_file[number]);
        boost::filesystem::create_directories(path.parent_path());
        std::ofstream(path.string(), std::ios::binary) << bytes;
    }

    // A picture of one colour carrying a white label, its own size w x h.
    void Label(int id, int w, int h, std::string const& text, SpriteTestImages::Rgba colour, int scale = 6) {
        nsToolkit::stImage image = SolidImage(w, h, colour);
        nsToolkit::DrawLabel(image, text, 6, 6, scale, {255, 255, 255, 255});
        images->picture(id, image);
    }

    // The segment the player has just been given.
    static stSegment Started(clSpriteAnime const& anime) { return {anime.getMode(), anime.getFrame(), -1}; }

    // Updates until the playing segment ends or wraps; the segment with its last frame.
    static stSegment RunToEnd(clSpriteAnime const& anime, std::function<void()> const& update) {
        stSegment s = Started(anime);
        for (int i = 0; i < 2000; ++i) {
            update();
            if (anime.isBound()) {
                s.last = anime.getDispFrame();
                return s;
            }
        }
        ADD_FAILURE() << "the segment never ended";
        return s;
    }

    // The segment a widget's Update starts once the playing one has ended: its mode and the first
    // frame it shows (the player shows a segment's first frame on the update that starts it).
    static stSegment FollowUp(clSpriteAnime& anime, std::function<void()> const& update) {
        RunToEnd(anime, update);
        return Next(anime, update);
    }

    // The loop the widget settles in: the playing segment is run to its end or wrap (a loop that
    // has wrapped before counts from now), then the next one is read.
    static stSegment SettledLoop(clSpriteAnime& anime, std::function<void()> const& update) {
        anime.clrBound();
        return FollowUp(anime, update);
    }

    // The segment the next update starts, the playing one having ended.
    static stSegment Next(clSpriteAnime& anime, std::function<void()> const& update) {
        update();
        int const mode = anime.getMode();
        int const first = anime.getDispFrame();
        anime.clrBound();  // a loop that went on playing still carries its last wrap
        stSegment s = RunToEnd(anime, update);
        return {mode, first, s.last};
    }

    // The packets that draw() entered into the layer (whose frame stays open).
    static std::vector<clSpriteManager::stPacket> PacketsOf(std::function<void()> const& draw) {
        layer()->end();
        layer()->begin();
        draw();
        layer()->end();
        std::vector<clSpriteManager::stPacket> packets = layer()->getPackets();
        layer()->begin();
        return packets;
    }
    static std::vector<int> ImagesOf(std::function<void()> const& draw) {
        std::vector<int> ids;
        for (auto const& p : PacketsOf(draw)) ids.push_back(p.image);
        return ids;
    }
    static bool Has(std::vector<int> const& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
    // The left edge of the first packet of image id; NaN when none draws.
    static float LeftOf(std::function<void()> const& draw, int id) {
        for (auto const& p : PacketsOf(draw)) {
            if (p.image == id) {
                return std::min(std::min(p.vertex[0].x, p.vertex[1].x), std::min(p.vertex[2].x, p.vertex[3].x));
            }
        }
        return std::nanf("");
    }

    // Closes the layer's frame, draws it at half size into an off-screen target and reads it
    // back (rows from the bottom); kept as name.ppm when GL_TEST_PICTURES is set. Reopens the frame.
    // alsoDraw draws what has a sprite manager of its own, with the target bound.
    RgbaImage Picture(std::string const& name, std::function<void()> const& alsoDraw = nullptr) {
        EnsureSpriteShaders();
        MakeTarget();
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glViewport(0, 0, PICTURE_W, PICTURE_H);
        glClearColor(0.1f, 0.1f, 0.15f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        layer()->end();
        layer()->draw(PICTURE_W, PICTURE_H, 1360, 768);
        if (alsoDraw) alsoDraw();
        RgbaImage image = ReadColourAttachment(PICTURE_W, PICTURE_H);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        layer()->begin();
        if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
            image.SavePPM(std::string(dir) + "/" + name + ".ppm");
        }
        return image;
    }

    // The colour at layer pixel (x, y) of a picture (y downward).
    static stRGBA At(RgbaImage const& image, int x, int y) { return image.at(x / 2, PICTURE_H - 1 - y / 2); }

    TempDir m_dir;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;

private:
    void MakeTarget() {
        if (m_fbo != 0) return;
        glGenFramebuffers(1, &m_fbo);
        glGenRenderbuffers(2, m_buffers);
        glBindRenderbuffer(GL_RENDERBUFFER, m_buffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, PICTURE_W, PICTURE_H);
        glBindRenderbuffer(GL_RENDERBUFFER, m_buffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, PICTURE_W, PICTURE_H);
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

    GLuint m_fbo = 0;
    GLuint m_buffers[2] = {0, 0};
};
