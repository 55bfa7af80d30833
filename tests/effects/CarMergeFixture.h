#pragma once

// What the car texture tests share: a working directory of fixture sheets and flat uncompressed
// textures, the texture table, a CSV cache, and the read-back of a frame buffer or texture.
#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "draw/clMMTEXCTRL.h"
#include "graphics/clFrameBufferObject.h"
#include "effects/clUnit0Binding.h"
#include "toolkit/DdsWriter.h"

#include "support/GLTestWindow.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace nsCarMergeTest {

using Rgba = std::array<unsigned char, 4>;

// A picture of size x size whose texel colour a function of its position (x to the right, y up
// in OpenGL's texture space) gives.
inline nsToolkit::stImage Picture(int size, std::function<Rgba(int x, int y)> const& colour) {
    nsToolkit::stImage image;
    image.width = size;
    image.height = size;
    image.rgba.resize(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The DDS rows are uploaded first row first, which is texture row v = 0.
            Rgba const c = colour(x, y);
            std::copy(c.begin(), c.end(), image.rgba.begin() + 4 * (static_cast<std::size_t>(y) * size + x));
        }
    }
    return image;
}

inline void KeepPicture(RgbaImage const& image, std::string const& name) {
    if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
        image.SavePPM(std::string(dir) + "/" + name + ".ppm");
    }
}

// The pixels of a frame buffer's colour attachment.
inline RgbaImage ReadFrameBuffer(clFrameBufferObject& fbo) {
    fbo.bind();
    RgbaImage image;
    image.width = fbo.getWidth();
    image.height = fbo.getHeight();
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    fbo.unbind();
    return image;
}

// Level `level` of a 2-D texture, decoded by the driver.
inline RgbaImage ReadTexture(GLuint texture, int level) {
    clUnit0Binding const bound(texture);
    RgbaImage image;
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    return image;
}

inline GLint TextureParameter(GLuint texture, GLenum name) {
    clUnit0Binding const bound(texture);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    return value;
}

// Live texture-table slots and their counts, as one text.
inline std::string TextureTable() {
    std::string text;
    for (int i = 0; i < clMMTEXCTRL::SLOT_COUNT; ++i) {
        clMMTEXCTRL const& slot = mm_control_texture[i];
        if (slot.refCount > 0) {
            text += std::to_string(i) + ":" + slot.name + "x" + std::to_string(slot.refCount) + " ";
        }
    }
    return text;
}

// GL texture objects among the first names, which is where Mesa hands them out.
inline int GLTextureCount() {
    int count = 0;
    for (GLuint name = 1; name < 8192; ++name) {
        count += glIsTexture(name) ? 1 : 0;
    }
    return count;
}

// A GL test with a working directory of fixture files, the texture table and a CSV cache.
class CarFixtureTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::string error;
        ASSERT_TRUE(GLTestWindow::Open(error)) << error;
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
        mmCreateTextureControler();
        new clCSVObjectManager(64);
    }
    void TearDown() override {
        clCSVObjectManager::destroyInstance();
        mmDestoryTextureControler();
        if (clConfig::getInstance() != nullptr) {
            clConfig::destroyInstance();
        }
        m_cwd.reset();
        GLTest::TearDown();
    }
    void Write(std::string const& relative, std::string const& bytes) const {
        boost::filesystem::path const path(m_dir.file(relative));
        boost::filesystem::create_directories(path.parent_path());
        std::ofstream(path.string(), std::ios::binary) << bytes;
    }
    void WriteTexture(std::string const& relative, nsToolkit::stImage const& image) const {
        Write(relative, nsToolkit::WriteDDS(nsToolkit::enDDSFormat::RGBA8, image, false));
    }

    TempDir m_dir;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
};

}  // namespace nsCarMergeTest
