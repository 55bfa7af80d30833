#pragma once

#include "common/clSpriteAnime.h"
#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_data.h"
#include "datagen/DressUpListAttractSample.h"
#include "seq/util/menu/cl2DAnimeBase.h"
#include "support/SpriteLayerTest.h"
#include "support/TempDir.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// A drawing test of the dress-up, entry-list and attract widgets over the generator's own sample
// animations (written into a working directory of the test's), with pictures of one colour per
// image id that the test paints. The 2-D layer is the 128 x 128 window; Fit scales an animation
// authored for the 1360 x 768 main size into it, and At reads a pixel by main-size coordinates.
class WidgetSampleTest : public SpriteLayerTest {
protected:
    static constexpr float MAIN_W = 1360.0f;
    static constexpr float MAIN_H = 768.0f;

    void SetUp() override {
        SpriteLayerTest::SetUp();
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
        clAppSystem::create();
        m_screen[0] = SCREEN_W;
        m_screen[1] = SCREEN_H;
        SCREEN_W = GLTestWindow::WIDTH;
        SCREEN_H = GLTestWindow::HEIGHT;
        EnsureSpriteShaders();
        for (nsDataGen::stSampleAnime const& anime : nsDataGen::DressUpListAttractAnimes()) {
            Write(sprite_anime_data_file[anime.number], anime.bytes);
        }
    }
    void TearDown() override {
        SCREEN_W = m_screen[0];
        SCREEN_H = m_screen[1];
        clAppSystem::destroy();
        m_cwd.reset();
        SpriteLayerTest::TearDown();
    }

    static void Write(std::string const& path, std::string const& bytes) {
        boost::filesystem::path const p(path);
        if (p.has_parent_path()) {
            boost::filesystem::create_directories(p.parent_path());
        }
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Image id drawn as one colour at its table size.
    void Paint(int id, SpriteTestImages::Rgba colour) {
        images->solid(id, static_cast<int>(ImageFileList[id].realSize[0]), static_cast<int>(ImageFileList[id].realSize[1]),
                      colour);
    }
    static void Fit(clSpriteAnime& anime) { anime.setScale(GLTestWindow::WIDTH / MAIN_W, GLTestWindow::HEIGHT / MAIN_H); }

    // The image ids entered into the sequence layer since the last look.
    static std::vector<int> LayerImages() {
        layer()->end();
        std::vector<int> ids;
        for (auto const& packet : layer()->getPackets()) {
            ids.push_back(packet.image);
        }
        layer()->begin();
        return ids;
    }
    static std::vector<int> Images(clSpriteManager const& manager) {
        std::vector<int> ids;
        for (auto const& packet : manager.getPackets()) {
            ids.push_back(packet.image);
        }
        return ids;
    }
    // Closes the layer's frame, draws it over a black window and reads the window back.
    RgbaImage DrawLayer() {
        ClearWindow(0.0f, 0.0f, 0.0f, 1.0f);
        layer()->end();
        layer()->draw(0, 0, 0, 0);
        RgbaImage shot = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
        layer()->begin();
        return shot;
    }
    static stRGBA At(RgbaImage const& shot, float x, float y) {
        int const px = static_cast<int>(x * GLTestWindow::WIDTH / MAIN_W);
        int const py = static_cast<int>(y * GLTestWindow::HEIGHT / MAIN_H);
        return shot.at(px, GLTestWindow::HEIGHT - 1 - py);
    }
    static bool Has(std::vector<int> const& ids, int id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    // The frames a widget shows over n updates.
    static std::vector<int> Steps(cl2DAnimeBase& widget, int n) {
        std::vector<int> frames;
        for (int i = 0; i < n; ++i) {
            widget.Update();
            frames.push_back(widget.getAnime()->getDispFrame());
        }
        return frames;
    }
    // first, first +- 1, ... last.
    static std::vector<int> Span(int first, int last) {
        std::vector<int> out;
        int const step = last >= first ? 1 : -1;
        for (int f = first; f != last + step; f += step) {
            out.push_back(f);
        }
        return out;
    }
    // Writes what was drawn where a developer asked for it (GL_TEST_PICTURES names a directory).
    static void Keep(RgbaImage const& shot, std::string const& name) {
        if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
            shot.SavePPM(std::string(dir) + "/" + name + ".ppm");
        }
    }

    TempDir m_dir;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
    int m_screen[2] = {0, 0};
};
