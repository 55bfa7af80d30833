/*
 * Builds an image table that tests can edit, and pictures, draw requests and shaders to go with
 * it. The constructor copies the game's rows, blanks their file names and hands the copy to the
 * image manager. Later edits go to that copy, so the game's own table stays unchanged. A solid
 * picture passes through SolidImage, then picture, which writes the file, points the row at it and
 * sets its sizes.
 */
#include "support/SpriteTestImages.h"
#include "toolkit/BuildPaths.h"

#include "common/clImageResourceManager.h"
#include "data/sprite/sprite_data.h"
#include "common/clShaderManager.h"
#include "draw/clMMTEXCTRL.h"
#include "toolkit/ShaderSources.h"

#include <gtest/gtest.h>

#include <fstream>

SpriteTestImages::SpriteTestImages()
    : m_rows(ImageFileList, ImageFileList + IMAGE_FILE_COUNT) {
    for (stImageFileData& r : m_rows) {
        r.fileName = "";
    }
    mmCreateTextureControler();
    clImageResourceManager::destroyInstance();
    clImageResourceManager::create(m_rows.data(), static_cast<int>(m_rows.size()));
}

SpriteTestImages::~SpriteTestImages() {
    clImageResourceManager::destroyInstance();
    mmDestoryTextureControler();
}

void SpriteTestImages::size(int id, float w, float h, bool alpha) {
    stImageFileData& r = row(id);
    r.size[0] = r.realSize[0] = w;
    r.size[1] = r.realSize[1] = h;
    r.normalizeSize[0] = r.normalizeSize[1] = 1.0f;
    r.alpha = alpha ? 1 : 0;
}

void SpriteTestImages::picture(int id, nsToolkit::stImage const& image) {
    m_names.push_back(m_dir.file("img_" + std::to_string(id) + ".dds"));
    std::ofstream(m_names.back(), std::ios::binary)
        << nsToolkit::WriteDDS(nsToolkit::enDDSFormat::RGBA8, image, false);
    stImageFileData& r = row(id);
    // The row keeps a bare pointer into m_names; a deque's push_back leaves earlier strings in
    // place, so older rows stay valid.
    r.fileName = m_names.back().c_str();
    // Passing the row's own flag back keeps its alpha setting.
    size(id, static_cast<float>(image.width), static_cast<float>(image.height), r.alpha != 0);
}

void SpriteTestImages::solid(int id, int w, int h, Rgba colour) {
    picture(id, SolidImage(w, h, colour));
}

nsToolkit::stImage SolidImage(int w, int h, SpriteTestImages::Rgba colour) {
    nsToolkit::stImage image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        for (std::size_t c = 0; c < 4; ++c) {
            image.rgba[i + c] = colour[c];
        }
    }
    return image;
}

clSpriteRootEntry RectEntry(int image, float x, float y, float w, float h, float depth) {
    clSpriteRootEntry e;
    // Corners run around the rectangle: x 10, y 20, w 30, h 40 gives (10,20), (40,20), (40,60),
    // (10,60).
    e.m_image = image;
    e.m_vertex[0] = clPoint3f(x, y, 0.0f);
    e.m_vertex[1] = clPoint3f(x + w, y, 0.0f);
    e.m_vertex[2] = clPoint3f(x + w, y + h, 0.0f);
    e.m_vertex[3] = clPoint3f(x, y + h, 0.0f);
    e.m_depth = depth;
    e.m_blend = nsSprite::BLEND_NORMAL;
    return e;
}

void EnsureSpriteShaders() {
    if (clShaderManager::getInstance() != nullptr) {
        return;
    }
    static TempDir dir;
    std::vector<nsToolkit::stShaderSource> sources;
    std::string error;
    // A failed assertion returns from this function before the manager is made, so a later call
    // tries again.
    ASSERT_TRUE(nsToolkit::ReadShaderSources(GAME_ASSET_DIR, &sources, &error)) << error;
    ASSERT_TRUE(nsToolkit::WriteShaderSources(dir.path(), sources, &error)) << error;
    ScopedWorkingDirectory const cwd(dir.path());
    new clShaderManager();
}
