/*
 * Takes quad requests into pooled packets, orders them by depth and sends them to OpenGL as
 * batches of textured quads. Blend mode and texture coordinates are resolved when a request
 * enters, so the drawing side just compares and copies plain values. Packet nodes circulate
 * between a free list and a frame list; drawing leaves them in place, and begin or freeDrawEntry
 * hands them back. While drawing, a shared environment object remembers the image, mask, colours,
 * depth flags and blend last used, so a batch changes just what differs. Drawing needs a current
 * OpenGL context.
 */
#include "common/clSpriteManager.h"

#include "common/MathUtil.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteEnvironmentManager.h"
#include "common/clSpriteRootEntry.h"
#include "common/emBlendMode.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "common/ScreenSize.h"

#include <cstring>
#include <iterator>
#include <utility>

using nsSpriteManager::clSpriteEnvironmentManager;

static_assert(sizeof(clPoint3f) == 12 && sizeof(clPoint2f) == 8, "vertex arrays are sent tightly packed");

namespace {

// 8 quads of 4 corners make 32 vertices; a vertex takes 12 bytes of position and 8 of texture
// coordinate, plus 8 more in the masked layout.
constexpr int VERTS = clSpriteManager::BATCH_QUADS * 4;
constexpr GLsizeiptr PLAIN_BYTES = VERTS * (12 + 8);      // 640
constexpr GLsizeiptr MASK_BYTES = PLAIN_BYTES + VERTS * 8;  // 896

struct stBlendFactors {
    GLenum src;
    GLenum dst;
    GLenum equation;
};

// GL_FUNC_REVERSE_SUBTRACT yields destination minus source times its alpha, so BLEND_SUB darkens
// what is already there. Modes without a case of their own, the negated normal ones included,
// blend as ordinary transparency.
stBlendFactors BlendFactors(int mode) {
    switch (mode) {
        case nsSprite::BLEND_ADD:
        case nsSprite::BLEND_NEG_ADD:
            return {GL_SRC_ALPHA, GL_ONE, GL_FUNC_ADD};
        case nsSprite::BLEND_SUB:
            return {GL_SRC_ALPHA, GL_ONE, GL_FUNC_REVERSE_SUBTRACT};
        default:
            return {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD};
    }
}

// The comparison is exact, with no tolerance: colours that differ in the last bit count as
// different and split a batch.
bool SameColour(float const (&a)[4], float const (&b)[4]) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

void CopyColour(float (&to)[4], float const (&from)[4]) {
    std::memcpy(to, from, sizeof to);
}

// The texture of an image id, loading the image when it is not live; 0 when it has none.
GLuint TextureOf(int image) {
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    if (images == nullptr) {
        return 0;
    }
    if (!images->isLive(image) && images->load(image) == 0) {
        return 0;
    }
    int const handle = images->getTextureHandle(image);
    return handle > 0 ? static_cast<GLuint>(handle) : 0u;
}

}  // namespace

bool clSpriteManager::stPacket::sameState(stPacket const& other) const {
    return image == other.image && mask_image == other.mask_image && SameColour(modulate, other.modulate) &&
           SameColour(offset, other.offset) && depth_test == other.depth_test &&
           depth_write == other.depth_write && blend == other.blend;
}

// One batch under construction: up to 8 quads of one render state, and the two vertex buffers
// (without and with mask coordinates) it is sent through.
class clSpriteManager::clDrawBuffer {
public:
    struct clVBO {
        GLuint name = 0;
        GLintptr uvOffset = 0;
        GLintptr maskOffset = 0;
        int count = 0;  // vertices of the last upload
        bool mask = false;
    };

    // Reserves room for a full batch in both buffers without filling it; upload later overwrites
    // the front part, so the storage is not reallocated per batch. Index 1 is the masked layout,
    // which upload relies on when it picks a buffer.
    void make() {
        clGLStateCalls& gl = glStateCalls();
        for (int i = 0; i < 2; ++i) {
            clVBO& vbo = m_vbo[i];
            vbo.mask = i == 1;
            gl.GenBuffers(1, &vbo.name);
            gl.BindBuffer(GL_ARRAY_BUFFER, vbo.name);
            gl.BufferData(GL_ARRAY_BUFFER, vbo.mask ? MASK_BYTES : PLAIN_BYTES, nullptr, GL_DYNAMIC_DRAW);
        }
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    }

    // Zeroing the name makes a second release harmless and skips buffers that were never made.
    void release() {
        for (clVBO& vbo : m_vbo) {
            if (vbo.name != 0) {
                glStateCalls().DeleteBuffers(1, &vbo.name);
                vbo.name = 0;
            }
        }
    }

    bool empty() const { return m_count == 0; }
    bool full() const { return m_count == BATCH_QUADS; }
    // An empty batch takes any packet, because the first one appended defines the state of the
    // batch.
    bool accepts(stPacket const& packet) const { return m_count == 0 || m_state.sameState(packet); }

    // Does not check for room: the caller must flush a full batch first, or the arrays are
    // overrun. With two quads already held, the third fills vertices 8 to 11.
    void append(stPacket const& packet) {
        if (m_count == 0) {
            m_state = packet;
        }
        int const at = m_count * 4;
        for (int i = 0; i < 4; ++i) {
            m_position[at + i] = packet.vertex[i];
            // The texture table uploads a DDS file's rows top first, so texture t runs down from
            // the image's top edge like the image coordinate v: no flip.
            m_uv[at + i] = packet.uv[i];
            m_mask_uv[at + i] = packet.mask_uv[i];
        }
        ++m_count;
    }

    // Sends the batch; a batch whose textures cannot be had is dropped undrawn.
    void draw(clSpriteEnvironmentManager& env, clRenderState& rs) {
        if (m_count == 0) {
            return;
        }
        int const n = m_count;
        // Emptied before the early returns below, so a dropped batch does not leave its quads
        // behind for the buffer's next turn in the ring.
        m_count = 0;
        applyWriteAndBlend(env, rs);
        stTextureState texture = rs.GetTextureState();
        if (m_state.image != env.m_image) {
            GLuint const handle = TextureOf(m_state.image);
            // Returning before the image id is remembered means that the next batch with this
            // image looks the texture up again.
            if (handle == 0) {
                return;
            }
            env.m_image = m_state.image;
            texture.unit[0].enable = 1;
            texture.unit[0].bind_type = GL_TEXTURE_2D;
            texture.unit[0].bind_id = handle;
        }
        GLuint maskHandle = 0;
        if (m_state.mask_image != env.m_mask_image) {
            // Ids of 0 and below all mean no mask and are remembered as -1, which makes the masked
            // test below false.
            if (m_state.mask_image <= 0) {
                env.m_mask_image = -1;
            } else {
                maskHandle = TextureOf(m_state.mask_image);
                if (maskHandle == 0) {
                    return;
                }
                env.m_mask_image = m_state.mask_image;
                texture.unit[1].enable = 1;
                texture.unit[1].bind_type = GL_TEXTURE_2D;
                texture.unit[1].bind_id = maskHandle;
            }
        }
        // Both comparisons must come before the copies, which overwrite the remembered colours
        // they are compared with.
        bool const modulateChanged = !SameColour(m_state.modulate, env.m_modulate);
        bool const offsetChanged = !SameColour(m_state.offset, env.m_offset);
        CopyColour(env.m_modulate, m_state.modulate);
        CopyColour(env.m_offset, m_state.offset);
        bool const masked = env.m_mask_image > 0;
        if (env.m_own_shader) {
            int const slot = masked ? clSpriteEnvironmentManager::SHADER_MASK : clSpriteEnvironmentManager::SHADER_SPRITE;
            if (masked) {
                // Unit 1 is switched off after a masked batch, so it has to be enabled again even
                // when the mask is unchanged. In that case no handle was fetched above, and it is
                // looked up here.
                if (maskHandle == 0) {
                    maskHandle = TextureOf(env.m_mask_image);
                }
                texture.unit[1].enable = 1;
                texture.unit[1].bind_type = GL_TEXTURE_2D;
                texture.unit[1].bind_id = maskHandle;
            }
            // A program switched to holds the colours of its own last batch, not the cached ones.
            bool const switched = env.m_current_shader != slot;
            if (env.useShader(slot)) {
                clShader const& shader = *env.shader(slot);
                if (modulateChanged || switched) {
                    shader.setUniform4f(clSpriteEnvironmentManager::UNIFORM_MODULATE, m_state.modulate[0],
                                        m_state.modulate[1], m_state.modulate[2], m_state.modulate[3]);
                }
                if (offsetChanged || switched) {
                    shader.setUniform4f(clSpriteEnvironmentManager::UNIFORM_OFFSET, m_state.offset[0],
                                        m_state.offset[1], m_state.offset[2], m_state.offset[3]);
                }
            }
        }
        rs.SetTextureState(texture);
        rs.Setup();
        upload(n, masked);
        // Keeps the mask unit from staying enabled for a following batch that has no mask.
        if (env.m_own_shader && masked) {
            stTextureState off = rs.GetTextureState();
            off.unit[1].enable = 0;
            rs.SetTextureState(off);
        }
    }

private:
    // Works on copies of the render state and hands them back only when a value differs from the
    // remembered one, so runs of batches with the same depth flags and blend cause no state
    // changes here.
    void applyWriteAndBlend(clSpriteEnvironmentManager& env, clRenderState& rs) const {
        bool writeChanged = false;
        stWriteState write = rs.GetWriteState();
        if (m_state.depth_test != env.m_depth_test) {
            env.m_depth_test = m_state.depth_test;
            write.b.is_depth_test = m_state.depth_test > 0 ? 1 : 0;
            writeChanged = true;
        }
        if (m_state.depth_write != env.m_depth_write) {
            env.m_depth_write = m_state.depth_write;
            write.b.is_depth_mask = m_state.depth_write > 0 ? 1 : 0;
            writeChanged = true;
        }
        if (writeChanged) {
            rs.SetWriteState(write);
        }
        if (m_state.blend != env.m_blend) {
            stColorState color = rs.GetColorState();
            stBlendFactors const f = BlendFactors(m_state.blend);
            color.b.is_color_blend = 1;
            color.b.is_blend_separate = 0;
            color.blend_func_src = f.src;
            color.blend_func_dst = f.dst;
            color.blend_equation = f.equation;
            rs.SetColorState(color);
            env.m_blend = m_state.blend;
        }
    }

    // Packs the arrays one after another for the actual quad count, not for a full batch. A quad
    // has 4 x 12 = 48 bytes of positions and 4 x 8 = 32 of coordinates, so 3 quads put the texture
    // coordinates at byte 144, the mask coordinates at byte 240 and draw 12 vertices.
    void upload(int n, bool masked) {
        clGLStateCalls& gl = glStateCalls();
        clVBO& vbo = m_vbo[masked ? 1 : 0];
        GLsizeiptr const positions = n * 48;
        GLsizeiptr const coords = n * 32;
        vbo.uvOffset = positions;
        vbo.maskOffset = positions + coords;
        vbo.count = n * 4;
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo.name);
        gl.BufferSubData(GL_ARRAY_BUFFER, 0, positions, m_position);
        gl.BufferSubData(GL_ARRAY_BUFFER, vbo.uvOffset, coords, m_uv);
        if (masked) {
            gl.BufferSubData(GL_ARRAY_BUFFER, vbo.maskOffset, coords, m_mask_uv);
        }
        // With a buffer bound, the pointer arguments are byte offsets into it, so null means its
        // start. The buffer must therefore stay bound through these calls.
        gl.VertexPointer(3, GL_FLOAT, 0, nullptr);
        gl.TexCoordPointer(2, GL_FLOAT, 0, reinterpret_cast<void const*>(vbo.uvOffset));
        if (masked) {
            gl.ClientActiveTexture(GL_TEXTURE1);
            gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
            gl.TexCoordPointer(2, GL_FLOAT, 0, reinterpret_cast<void const*>(vbo.maskOffset));
        }
        gl.DrawArrays(GL_QUADS, 0, n * 4);
        // Client texture unit 0 has to be active again afterwards, because the next batch's first
        // TexCoordPointer and the array cleanup in draw act on whichever unit is active.
        if (masked) {
            gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
            gl.ClientActiveTexture(GL_TEXTURE0);
        }
    }

    clPoint3f m_position[VERTS];
    clPoint2f m_uv[VERTS];
    clPoint2f m_mask_uv[VERTS];
    stPacket m_state;
    int m_count = 0;
    clVBO m_vbo[2];
};

// A negative size gives an empty pool, on which entries fail. The lists hold pointers into
// m_packets, so that vector must never be resized after this. The draw buffers get no OpenGL names
// yet, and the environment acquired here is released by the destructor.
clSpriteManager::clSpriteManager(int n) : m_packets(static_cast<std::size_t>(n > 0 ? n : 0)) {
    for (stPacket& packet : m_packets) {
        m_free.push_back(&packet);
    }
    for (int i = 0; i < RING_SIZE; ++i) {
        m_buffers.push_back(std::make_unique<clDrawBuffer>());
    }
    clSpriteEnvironmentManager::acquire();
}

// OpenGL buffers are deleted only if a draw made them, so a manager that never drew makes no
// delete calls for them.
clSpriteManager::~clSpriteManager() {
    clSpriteEnvironmentManager::release();
    if (m_buffers_made) {
        for (auto& buffer : m_buffers) {
            buffer->release();
        }
    }
}

// Returning the previous manager lets a temporary owner put it back afterwards.
clSpriteManager* clSpriteManager::SetDefault(clSpriteManager* manager) {
    return std::exchange(sm_default, manager);
}

// The flag is read while a request is being copied in, so changing it leaves packets already
// entered as they were.
bool clSpriteManager::setNegate(bool negate) {
    return std::exchange(sm_neg, negate);
}

bool clSpriteManager::begin() {
    if (m_open) {
        return false;
    }
    m_free.splice(m_free.end(), m_frame);
    m_open = true;
    return true;
}

// Empties the frame without touching the open flag: an open frame stays open and can be filled
// again.
void clSpriteManager::freeDrawEntry() {
    m_free.splice(m_free.end(), m_frame);
}

// Checks the ids before touching anything, so a refused request leaves both the request and the
// packet unchanged.
bool clSpriteManager::copyIn(clSpriteRootEntry& request, stPacket& packet) const {
    clImageResourceManager const* const images = clImageResourceManager::getInstance();
    if (images == nullptr || !images->chkValidedFileID(request.m_image) ||
        (request.m_mask_image > 0 && !images->chkValidedFileID(request.m_mask_image))) {
        return false;
    }
    // A value of 1 marks the request as already applied, so entering it again skips applyUser
    // until the mark is changed.
    if (request.m_update != 1) {
        request.applyUser();
        request.m_update = 1;
    }
    packet.image = request.m_image;
    packet.mask_image = request.m_mask_image;
    bool const alpha = images->isAlpha(request.m_image);
    // BLEND_AUTO is settled by whether the image has alpha. Under negation, normal and add also
    // turn into their negated counterparts, while other modes such as BLEND_SUB pass through. The
    // resolved value is part of the batch state, so packets resolved to different modes do not
    // share a batch even where their blend factors are equal.
    int blend = request.m_blend;
    if (!sm_neg) {
        if (blend == nsSprite::BLEND_AUTO) {
            blend = alpha ? nsSprite::BLEND_NORMAL : nsSprite::BLEND_NORMAL_NOALPHA;
        }
    } else if (blend == nsSprite::BLEND_AUTO) {
        blend = alpha ? nsSprite::BLEND_NEG_NORMAL : nsSprite::BLEND_NEG_NOALPHA;
    } else if (blend == nsSprite::BLEND_NORMAL) {
        blend = nsSprite::BLEND_NEG_NORMAL;
    } else if (blend == nsSprite::BLEND_ADD) {
        blend = nsSprite::BLEND_NEG_ADD;
    }
    packet.blend = blend;
    // Scales the request's coordinates by the image's own factors: a u of 1 with a factor of 0.75
    // is stored as 0.75. Without a mask there are no factors to ask for, and the mask coordinates
    // are copied as they are.
    float const* const normal = images->getNormalizeSize(request.m_image);
    float const* const maskNormal = request.m_mask_image > 0 ? images->getNormalizeSize(request.m_mask_image) : nullptr;
    for (int i = 0; i < 4; ++i) {
        packet.uv[i] = clPoint2f(request.m_uv[i].x * normal[0], request.m_uv[i].y * normal[1]);
        packet.mask_uv[i] = maskNormal != nullptr
                                ? clPoint2f(request.m_mask_uv[i].x * maskNormal[0], request.m_mask_uv[i].y * maskNormal[1])
                                : request.m_mask_uv[i];
        packet.vertex[i] = request.m_vertex[i];
    }
    CopyColour(packet.modulate, request.m_modulate);
    CopyColour(packet.offset, request.m_offset);
    packet.depth_test = request.m_depth_test;
    packet.depth_write = request.m_depth_write;
    packet.depth = request.m_depth;
    return true;
}

bool clSpriteManager::entry(clSpriteRootEntry& request) {
    if (!m_open || m_free.empty()) {
        return false;
    }
    // The packet is filled while its node is still in the free list, so a refusal needs no
    // undoing. The splice then relinks that node without allocating.
    auto const node = std::prev(m_free.end());
    if (!copyIn(request, **node)) {
        return false;
    }
    m_frame.splice(m_frame.end(), m_free, node);
    return true;
}

// Of several calls, the latest ends up first. A packet added while the frame is open still goes
// through the sort in end, where it leads only the packets of equal depth; one added after end
// keeps its place at the head unless sort is called again.
bool clSpriteManager::entryAfter(clSpriteRootEntry& request) {
    if (m_free.empty()) {
        return false;
    }
    auto const node = std::prev(m_free.end());
    if (!copyIn(request, **node)) {
        return false;
    }
    m_frame.splice(m_frame.begin(), m_free, node);
    return true;
}

bool clSpriteManager::end() {
    if (!m_open) {
        return false;
    }
    // Must be cleared before sorting, since sort refuses to run on an open frame.
    m_open = false;
    if (m_sort) {
        sort();
    }
    return true;
}

// Decreasing depth, equal depths in entry order: the order of a stable exchange sort, reached by
// the list's own stable merge sort, which relinks nodes without allocating and stays
// O(n log n) for a frame of 2,000 mixed depths.
bool clSpriteManager::sort() {
    if (m_open) {
        return false;
    }
    m_frame.sort([](stPacket const* a, stPacket const* b) { return a->depth > b->depth; });
    return true;
}

// Returns copies, so the result stays valid after the pool's packets are reused for another frame.
std::vector<clSpriteManager::stPacket> clSpriteManager::getPackets() const {
    std::vector<stPacket> out;
    out.reserve(m_frame.size());
    for (stPacket const* packet : m_frame) {
        out.push_back(*packet);
    }
    return out;
}

// The result is true even when there is no image manager or a load fails, so it says nothing about
// whether the images are there.
bool clSpriteManager::loadScene(nsImage::emSceneID scene) {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int id = images->getFileCount() - 1; id >= 0; --id) {
            if (images->chkValidedFileID(id) && images->getScene(id) == scene) {
                images->load(id);
            }
        }
    }
    return true;
}

bool clSpriteManager::freeScene(nsImage::emSceneID scene) {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int id = images->getFileCount() - 1; id >= 0; --id) {
            if (images->chkValidedFileID(id) && images->getScene(id) == scene) {
                images->free(id, true);
            }
        }
    }
    return true;
}

bool clSpriteManager::makeBuffers() {
    if (!m_buffers_made) {
        for (auto& buffer : m_buffers) {
            buffer->make();
        }
        m_buffers_made = true;
    }
    return true;
}

clSpriteManager::clDrawBuffer& clSpriteManager::current() {
    return *m_buffers[static_cast<std::size_t>(m_ring_index)];
}

// Moves on to the next buffer after a batch, so the following upload does not overwrite storage
// the graphics driver may still be reading. After index 15 it wraps to 0. The singletons are
// dereferenced unchecked because draw has already tested them.
void clSpriteManager::flushBatch(clDrawBuffer& buffer) {
    buffer.draw(*clSpriteEnvironmentManager::getInstance(), *clRenderState::getInstance());
    m_ring_index = (m_ring_index + 1) % RING_SIZE;
}

// Saves the matrices and render state before changing them; draw restores both after the last
// batch, so the two must stay paired.
void clSpriteManager::setupState(int viewW, int viewH, int projW, int projH) {
    clRenderState& rs = *clRenderState::getInstance();
    clMatrixStack& ms = *clMatrixStack::getInstance();
    clGLStateCalls& gl = glStateCalls();
    gl.Viewport(0, 0, viewW, viewH);
    clMatrix44f projection;
    CreateOrthoMatrix(&projection, 0.0f, static_cast<float>(projW), static_cast<float>(projH), 0.0f, -0.1f, 100.0f);
    ms.PushAll();
    ms.LoadMatrix(MATRIX_PROJECTION, projection);
    ms.LoadIdentity(MATRIX_VIEW);
    ms.LoadIdentity(MATRIX_MODEL);
    ms.SetRenderMatrix();

    rs.Push();
    stTextureState texture = rs.GetTextureState();
    texture.unit[0].enable = 1;
    texture.unit[0].bind_type = GL_TEXTURE_2D;
    rs.SetTextureState(texture);
    stWriteState write = rs.GetWriteState();
    // With culling off, a quad mirrored by its corner order still shows. The alpha test discards
    // pixels whose alpha is exactly 0, which keeps them from writing depth as well.
    write.b.is_cull = 0;
    write.b.is_alpha_test = 1;
    write.alpha_func = GL_NOTEQUAL;
    write.alpha_clamp = 0.0f;
    write.shade_model = GL_FLAT;
    rs.SetWriteState(write);
    stColorState color = rs.GetColorState();
    color.b.is_color_blend = 1;
    rs.SetColorState(color);
    rs.SetLighting(false);

    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.EnableClientState(GL_VERTEX_ARRAY);
    // Arrays left enabled by earlier drawing would be read along with the sprite vertices,
    // although this pass supplies no data for them.
    gl.DisableClientState(GL_COLOR_ARRAY);
    gl.DisableClientState(GL_NORMAL_ARRAY);
    gl.DisableClientState(GL_INDEX_ARRAY);
    gl.ClientActiveTexture(GL_TEXTURE0);
    gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void clSpriteManager::draw(int viewW, int viewH, int projW, int projH) {
    clSpriteEnvironmentManager* const env = clSpriteEnvironmentManager::getInstance();
    // An empty frame leaves here before any buffer is made or OpenGL state is changed, because the
    // conditions are tested from left to right.
    if (m_frame.empty() || env == nullptr || clRenderState::getInstance() == nullptr ||
        clMatrixStack::getInstance() == nullptr || !makeBuffers()) {
        return;
    }
    // Other drawing may have changed the render state since the last pass, so the remembered
    // values cannot be relied on across calls. The environment's own shaders are used only when no
    // program is reported in use; otherwise that program stays in charge.
    env->resetCache();
    env->m_own_shader = GetGLUseProgram() == 0;
    if (env->m_own_shader) {
        env->prepareShaders();
    }
    // One side below 1 replaces both: a view of 800 x 0 becomes SCREEN_W x SCREEN_H. The view is
    // settled first because the projection falls back on it, so a view of 800 x 600 with a
    // projection of 0 x 0 projects 800 x 600.
    if (viewW < 1 || viewH < 1) {
        viewW = SCREEN_W;
        viewH = SCREEN_H;
    }
    if (projW < 1 || projH < 1) {
        projW = viewW;
        projH = viewH;
    }
    setupState(viewW, viewH, projW, projH);
    // Only neighbours in the sorted list can merge, which preserves the drawing order. Twenty
    // packets of equal state go out as 8, 8 and 4, the last group after the loop. current() is
    // asked anew each time because a flush moves the ring on.
    for (stPacket const* packet : m_frame) {
        if (!current().accepts(*packet)) {
            flushBatch(current());
        }
        current().append(*packet);
        if (current().full()) {
            flushBatch(current());
        }
    }
    if (!current().empty()) {
        current().draw(*env, *clRenderState::getInstance());
    }
    // Steps on once more even when nothing was left over, so the next draw starts on another
    // buffer. The twenty packets above, starting at index 0, leave it at 3.
    m_ring_index = (m_ring_index + 1) % RING_SIZE;

    clGLStateCalls& gl = glStateCalls();
    // Without the unbinding, later code that passes client memory pointers would have them taken
    // as offsets into the sprite buffer.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    clRenderState::getInstance()->Pop();
    clMatrixStack::getInstance()->PopAll();
    if (env->m_own_shader) {
        env->releaseShader();
    }
}
