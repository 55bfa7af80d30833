#include "graphics/clFrameBufferObjectManager.h"

namespace {

// Sizes are those of the 640 x 480 screen the program starts with; start-up rewrites the rows
// that follow the configured screen sizes before the manager is made, the blur buffer (6) at half
// the render size.
constexpr stFrameBufferObjectParam Row(int width, int height, GLenum format, GLenum minFilter,
                                       GLenum magFilter, bool depth, bool doubleBuffered,
                                       bool mipmaps, GLenum wrap = GL_CLAMP) {
    return stFrameBufferObjectParam{width,     height,    format,        format,
                                    wrap,      wrap,      minFilter,     magFilter,
                                    GL_UNSIGNED_BYTE, depth, doubleBuffered, mipmaps,
                                    0,         false};
}

stFrameBufferObjectParam FBOParam[FBO_COUNT] = {
    Row(640, 480, GL_RGB, GL_NEAREST, GL_NEAREST, false, true, false),
    Row(640, 480, GL_RGB, GL_LINEAR, GL_LINEAR, true, true, false),
    Row(640, 480, GL_RGB, GL_LINEAR, GL_LINEAR, false, false, false),
    // The reduced particle buffers and their blur: the blur's taps reach a texel past the reduced
    // picture's edge and the lay-over stretches the blurred one to the screen's edge, and GL_CLAMP
    // would mix the clear border colour into both, leaving a dark line along every edge of smoke
    // that reaches it.
    Row(280, 158, GL_RGBA, GL_LINEAR, GL_LINEAR, true, false, false, GL_CLAMP_TO_EDGE),
    Row(448, 252, GL_RGBA, GL_LINEAR, GL_LINEAR, true, false, false, GL_CLAMP_TO_EDGE),
    Row(512, 256, GL_RGBA, GL_LINEAR, GL_LINEAR, false, false, false, GL_CLAMP_TO_EDGE),
    // The nitro blur: its passes read the previous one out to the picture's edge and the composite
    // stretches it to the screen's edge, and GL_CLAMP would mix the clear border colour into both,
    // darkening the streaks along every edge of a picture that is bright to the edge.
    Row(320, 240, GL_RGBA, GL_LINEAR, GL_LINEAR, false, true, false, GL_CLAMP_TO_EDGE),
    // The sky glow's three: its blur reaches seven taps past the picture's edge and the
    // composite stretches its result to the screen's edge, and GL_CLAMP would mix the black border
    // colour into both, darkening the glow along every edge of a sky that is bright to the edge.
    Row(512, 256, GL_RGB, GL_LINEAR, GL_LINEAR, true, false, false, GL_CLAMP_TO_EDGE),
    Row(128, 64, GL_RGB, GL_LINEAR, GL_LINEAR, false, true, false, GL_CLAMP_TO_EDGE),
    Row(128, 64, GL_RGB, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, false, true, true, GL_CLAMP_TO_EDGE),
    Row(640, 480, GL_RGBA, GL_LINEAR, GL_LINEAR, true, false, false),
    Row(640, 480, GL_RGBA, GL_LINEAR, GL_LINEAR, false, false, false),
    Row(320, 240, GL_RGBA, GL_LINEAR, GL_LINEAR, false, true, false),
    Row(640, 480, GL_RGBA, GL_LINEAR, GL_LINEAR, true, false, false),
};

bool TableOpen(emFrameBufferID id) {
    return clFrameBufferObjectManager::getInstance() == nullptr && id >= 0 && id < FBO_COUNT;
}

}  // namespace

bool SetFramBufferObjectParam(emFrameBufferID id, stFrameBufferObjectParam const& param) {
    if (!TableOpen(id)) {
        return false;
    }
    FBOParam[id] = param;
    return true;
}

stFrameBufferObjectParam* GetFramBufferObjectParam(emFrameBufferID id) {
    return TableOpen(id) ? &FBOParam[id] : nullptr;
}

clFrameBufferObjectManager::clFrameBufferObjectManager() {
    sm_instance = this;
    m_buffers.reserve(FBO_COUNT);
    for (int id = 0; id < FBO_COUNT; ++id) {
        m_buffers.push_back(std::unique_ptr<clFrameBufferObject>(new clFrameBufferObject(FBOParam[id], id)));
    }
}

clFrameBufferObjectManager::~clFrameBufferObjectManager() = default;

clFrameBufferObject* clFrameBufferObjectManager::getFrameBuffer(int id) const {
    if (id < 0 || id >= getCount()) {
        return nullptr;
    }
    return m_buffers[static_cast<std::size_t>(id)].get();
}
