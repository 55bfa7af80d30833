#pragma once

#include "common/clSpriteRootEntry.h"
#include "data/sprite/stImageFileData.h"
#include "support/TempDir.h"
#include "toolkit/DdsWriter.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// The image resources over a copy of the game's image table in which no row names a file until a
// test points it at a picture of its own (written into a temporary directory). Sizes, alpha flags
// and scene groups stay those of the game's table unless a test changes them. Makes the texture
// table too; needs the test window (the photo slots make their textures at once).
class SpriteTestImages {
public:
    using Rgba = std::array<std::uint8_t, 4>;

    SpriteTestImages();
    ~SpriteTestImages();
    SpriteTestImages(SpriteTestImages const&) = delete;
    SpriteTestImages& operator=(SpriteTestImages const&) = delete;

    stImageFileData& row(int id) { return m_rows[static_cast<std::size_t>(id)]; }
    // Gives row id a layout and real size of w x h and the alpha flag, without a file.
    void size(int id, float w, float h, bool alpha = true);
    // Points row id at a picture of one colour, w x h pixels (layout and real size w x h).
    void solid(int id, int w, int h, Rgba colour);
    // Points row id at the picture (layout and real size its own).
    void picture(int id, nsToolkit::stImage const& image);

private:
    TempDir m_dir;
    std::vector<stImageFileData> m_rows;
    std::deque<std::string> m_names;
};

// Makes the shader table from the authored sources once per test program (it then stays), so
// that sprites draw through their own programs as in the game.
void EnsureSpriteShaders();

// A picture of one colour.
nsToolkit::stImage SolidImage(int w, int h, SpriteTestImages::Rgba colour);

// A request for the whole image over the rectangle (x, y, w, h) of the layer, in normal blending.
clSpriteRootEntry RectEntry(int image, float x, float y, float w, float h, float depth = 0.0f);
