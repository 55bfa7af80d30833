#pragma once

#include "common/clSpriteManager.h"
#include "data/anime/sprite_anime_data.h"
#include "system/clAppSystem.h"

#include "support/GLTestWindow.h"
#include "support/SpriteLayerTest.h"
#include "support/TempDir.h"
#include "toolkit/AnmWriter.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A drawing test of menu widgets: the test's own animation files in a run directory of their
// own, the frame settings, and the sequence layer's queue read back as placed images.
class MenuWidgetTest : public SpriteLayerTest {
protected:
    // A placed image, as the layer queued it: the top-left corner in layer pixels.
    struct stPlaced {
        int image;
        int x;
        int y;
    };

    void SetUp() override {
        SpriteLayerTest::SetUp();
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
        clAppSystem::create();
    }
    void TearDown() override {
        clAppSystem::destroy();
        m_cwd.reset();
        SpriteLayerTest::TearDown();
    }

    // Writes animation number as the game would find it.
    static void WriteAnimation(int number, std::vector<nsToolkit::stAnmFrame> const& frames) {
        boost::filesystem::path const path(sprite_anime_data_file[number]);
        boost::filesystem::create_directories(path.parent_path());
        std::ofstream(path.string(), std::ios::binary) << nsToolkit::WriteAnm(frames);
    }
    // count frames that all show the same elements.
    static void WriteStill(int number, int count, std::vector<nsToolkit::stAnmElement> const& elements) {
        std::vector<nsToolkit::stAnmFrame> frames(static_cast<std::size_t>(count));
        for (auto& frame : frames) {
            frame.elements = elements;
        }
        WriteAnimation(number, frames);
    }

    // What the sequence layer queued since the last look; the layer's frame is open again after.
    static std::vector<stPlaced> Queued() {
        layer()->end();
        std::vector<stPlaced> placed;
        for (clSpriteManager::stPacket const& p : layer()->getPackets()) {
            float x = p.vertex[0].x;
            float y = p.vertex[0].y;
            for (auto const& v : p.vertex) {
                x = std::min(x, v.x);
                y = std::min(y, v.y);
            }
            placed.push_back({p.image, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))});
        }
        layer()->begin();
        return placed;
    }
    // The image queued with its corner at (x, y), or 0 when none is.
    static int ImageAt(std::vector<stPlaced> const& placed, int x, int y) {
        for (stPlaced const& p : placed) {
            if (p.x == x && p.y == y) {
                return p.image;
            }
        }
        return 0;
    }
    static bool Shows(std::vector<stPlaced> const& placed, int image) {
        return std::any_of(placed.begin(), placed.end(), [image](stPlaced const& p) { return p.image == image; });
    }

    // Draws what the layer queued onto a black window and reads the window back; written as a
    // PPM under GL_TEST_PICTURES when set. The layer's frame is open again after.
    RgbaImage Picture(std::string const& name) {
        layer()->end();
        ClearWindow(0, 0, 0, 1);
        layer()->draw(GLTestWindow::WIDTH, GLTestWindow::HEIGHT, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
        RgbaImage shot = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
        if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
            shot.SavePPM(std::string(dir) + "/" + name + ".ppm");
        }
        layer()->begin();
        return shot;
    }
    // The colour at layer pixel (x, y) of a picture (read-back rows run up from the bottom).
    static stRGBA At(RgbaImage const& shot, int x, int y) { return shot.at(x, GLTestWindow::HEIGHT - 1 - y); }

    // A distinct, opaque colour for digit d of a set (the pictures tests compare against).
    static SpriteTestImages::Rgba DigitColour(int d) {
        return {static_cast<std::uint8_t>(20 + 23 * d), static_cast<std::uint8_t>(240 - 21 * d),
                static_cast<std::uint8_t>(d % 2 == 0 ? 60 : 200), 255};
    }
    static stRGBA AsPixel(SpriteTestImages::Rgba c) { return {c[0], c[1], c[2], c[3]}; }

    TempDir m_dir;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
};
