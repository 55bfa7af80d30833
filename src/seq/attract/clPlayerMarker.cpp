#include "seq/attract/clPlayerMarker.h"

#include "common/clImageResourceManager.h"
#include "draw/clDrawPolygonFixed.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

namespace {

constexpr float CARD_UNIT = 0.045f;  // card units per image pixel

}  // namespace

clPlayerMarker::clPlayerMarker() {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->load(PHOTO_IMAGE);
        images->load(FRAME_IMAGE);
    }
}

// The marker gives its images back with it, so that a replay leaves the image uses as it found
// them.
clPlayerMarker::~clPlayerMarker() {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->free(FRAME_IMAGE, true);
        images->free(PHOTO_IMAGE, true);
    }
}

void clPlayerMarker::Draw(int image, stPlayerFotaviData const& card, clMatrix44f const& world) const {
    clRenderState* const rs = clRenderState::getInstance();
    clMatrixStack* const ms = clMatrixStack::getInstance();
    if (rs == nullptr || ms == nullptr) return;
    clImageResourceManager const* const images = clImageResourceManager::getInstance();
    int const handle = images != nullptr ? images->getTextureHandle(image) : 0;

    ms->PushMatrix(MATRIX_MODEL);
    float const h = card.width * CARD_UNIT * 0.5f;
    float const b = card.base;
    float const t = card.base + card.height * CARD_UNIT;
    float const z = card.depth;
    clDrawPolygonFixed<4, DrawPolygon::stVertex3D> quad;
    quad.texture = handle > 0 ? static_cast<GLuint>(handle) : 0;
    quad.type = DrawPolygon::DRAW_TRIANGLE_STRIP;
    // Pictures are uploaded with their top row first, so the card's upper edge takes v = 0 and
    // the photo stands upright.
    quad.vertex[0] = {-h, t, z, 0.0f, 0.0f};
    quad.vertex[1] = {-h, b, z, 0.0f, 1.0f};
    quad.vertex[2] = {h, t, z, 1.0f, 0.0f};
    quad.vertex[3] = {h, b, z, 1.0f, 1.0f};
    quad.color = clVector4f(1.0f, 1.0f, 1.0f, 1.0f);
    quad.depthTest = false;

    rs->Push();
    stWriteState write = rs->GetWriteState();
    write.b.is_cull = 1;
    write.b.is_alpha_test = 1;
    write.alpha_func = GL_NOTEQUAL;
    write.alpha_clamp = 0.0f;
    write.b.is_depth_mask = 0;
    stColorState color = rs->GetColorState();
    color.b.is_color_blend = 1;
    color.b.is_blend_separate = 0;
    color.blend_func_src = GL_SRC_ALPHA;
    color.blend_func_dst = GL_ONE_MINUS_SRC_ALPHA;
    rs->SetWriteState(write);
    rs->SetColorState(color);
    ms->MultMatrix(MATRIX_MODEL, world);
    quad.draw();  // its own push of the drawing state, culling and depth test off
    rs->Pop();
    ms->PopMatrix(MATRIX_MODEL);
}
