/*
 * Plays keyframed sprite animations and draws their current frame. setAnime gets the data from the
 * file cache, from a copy read from disk or from the caller's memory, and start then sets the
 * range and timer. update moves the play on by one tick, and draw combines each element of the
 * displayed frame with the animation's own scale, rotation, position and colour. The result goes
 * to the sprite manager or to a replacement object. m_status carries the outcome between these
 * steps: missing data, a bad range, a finished play or a hidden one.
 */
#include "common/clSpriteAnime.h"

#include "common/clFileCacheManager.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteManager.h"
#include "common/clSpriteMatrixEntry.h"
#include "common/clSpriteMatrixEntryUV.h"
#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_uv_data.h"
#include "common/FrameSettings.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Does not check number, so callers pass one inside the table. A null row becomes an empty path,
// because the callers build strings and streams from the result.
char const* PathOf(int number) {
    char const* const path = sprite_anime_data_file[number];
    return path != nullptr ? path : "";
}

bool ReadWholeFile(char const* path, std::vector<std::uint8_t>& out) {
    // Opened at the end, so that tellg gives the length. A file with nothing after the header is
    // refused, and so is a failed tellg, which gives -1.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return false;
    }
    std::streamoff const length = in.tellg();
    if (length <= static_cast<std::streamoff>(stSpriteAnimeHeader::HEADER_SIZE)) {
        return false;
    }
    out.resize(static_cast<std::size_t>(length));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), length);
    return in.gcount() == length;
}

int BlendOf(std::int32_t code) {
    if (code == stSpriteAnimeHeader::BLEND_ADD) {
        return nsSprite::BLEND_ADD;
    }
    if (code == stSpriteAnimeHeader::BLEND_SUB) {
        return nsSprite::BLEND_SUB;
    }
    return nsSprite::BLEND_AUTO;
}

}  // namespace

clSpriteAnime::clSpriteAnime(clSpriteManager* manager)
    : m_manager(manager != nullptr ? manager : clSpriteManager::GetDefault()) {}

clSpriteAnime::~clSpriteAnime() {
    letGo();
}

void clSpriteAnime::setSpriteManager(clSpriteManager* manager) {
    m_manager = manager != nullptr ? manager : clSpriteManager::GetDefault();
}

void clSpriteAnime::letGo() {
    // Just bytes borrowed from the cache have a lock to give back: a copy from disk sets m_owned,
    // and memory given by a caller leaves m_number at 0.
    if (!m_owned && m_bytes != nullptr && m_number > 0) {
        if (clFileCacheManager* const cache = clFileCacheManager::getInstance()) {
            cache->unlock(PathOf(m_number));
        }
    }
    m_header.detach();
    m_bytes = nullptr;
    m_copy.clear();
    m_copy.shrink_to_fit();
    m_owned = false;
    m_number = 0;
}

// Prefers the cache's bytes, held by a lock while they play, and otherwise reads the file into
// m_copy. LOAD_NO_BYTES leaves nothing held, while LOAD_REFUSED means that bytes were found but
// the header did not accept them; those stay held until the next letGo.
clSpriteAnime::emLoad clSpriteAnime::loadFile(int number) {
    // The file held is let go before the cache is asked: when its key was freed while this
    // animation played it, letting go frees the entry, and a buffer asked for before would dangle.
    letGo();
    char const* const path = PathOf(number);
    clFileCacheManager* const cache = clFileCacheManager::getInstance();
    // Locked first, so that nothing frees the entry between asking for its bytes and using them.
    bool const locked = cache != nullptr && cache->isLoad(path) && cache->lock(path);
    std::uint8_t const* cached = nullptr;
    int cachedSize = 0;
    bool const usable = locked && cache->getData(path, &cached, &cachedSize) && cached != nullptr &&
                        cachedSize > static_cast<int>(stSpriteAnimeHeader::HEADER_SIZE);
    std::size_t size = 0;
    if (usable) {
        m_bytes = cached;
        size = static_cast<std::size_t>(cachedSize);
    } else {
        // The entry was locked but its bytes cannot be used, so the lock is given back before the
        // disk is tried.
        if (locked) {
            cache->unlock(path);
        }
        if (!ReadWholeFile(path, m_copy)) {
            m_copy.clear();
            return LOAD_NO_BYTES;
        }
        m_owned = true;
        m_bytes = m_copy.data();
        size = m_copy.size();
    }
    m_number = number;
    std::string reason;
    if (!m_header.attach(m_bytes, size, &reason)) {
        std::fprintf(stderr, "[SPRITE] %s: refused: %s\n", path, reason.c_str());
        return LOAD_REFUSED;
    }
    return LOAD_OK;
}

void clSpriteAnime::setAnime(int number, int mode, int start, int count, int wait) {
    m_status &= ~STATUS_BOUND;
    // A number outside the table returns before loadFile, so the data held so far is not let go;
    // STATUS_NO_DATA is set all the same.
    if (number < 0 || number >= SPRITE_ANIME_FILE_COUNT) {
        m_status |= STATUS_NO_DATA;
        return;
    }
    emLoad const loaded = loadFile(number);
    if (loaded == LOAD_NO_BYTES) {
        m_status |= STATUS_NO_DATA;
        return;
    }
    // start clears this bit again when it accepts the range, so for ANM_ONCE it stays set when the
    // data or the range is refused.
    if (mode == ANM_ONCE) {
        m_status |= STATUS_BOUND;
    }
    if (loaded == LOAD_REFUSED) {
        m_status |= STATUS_NO_DATA;
        return;
    }
    m_status &= ~STATUS_NO_DATA;
    m_mode = mode;
    // The parameter named start hides the method, hence this->.
    this->start(mode, start, count, wait);
}

// Plays the data already held with a new mode and range, without loading again.
void clSpriteAnime::setAnime(int mode, int start, int count, int wait) {
    if (!valid()) {
        return;
    }
    m_mode = mode;
    if (mode == ANM_ONCE) {
        m_status |= STATUS_BOUND;
    }
    this->start(mode, start, count, wait);
}

// The bytes are not copied: m_bytes keeps the caller's pointer, so data must stay alive until
// another animation is set or this object is gone.
void clSpriteAnime::setAnime(void const* data, int size, int mode, int start, int count, int wait) {
    letGo();
    std::string reason;
    if (data == nullptr || size <= 0 ||
        !m_header.attach(static_cast<std::uint8_t const*>(data), static_cast<std::size_t>(size), &reason)) {
        std::fprintf(stderr, "[SPRITE] animation in memory: refused: %s\n",
                     reason.empty() ? "no data or no length" : reason.c_str());
        m_status |= STATUS_NO_DATA;
        return;
    }
    m_bytes = static_cast<std::uint8_t const*>(data);
    m_status &= ~STATUS_NO_DATA;
    m_mode = mode;
    if (mode == ANM_ONCE) {
        m_status |= STATUS_BOUND;
    }
    this->start(mode, start, count, wait);
}

// Checks the range and rewinds to its first frame. A count of 0 means up to the last frame: with
// 30 frames and start 10 the range is 20, and with ANM_BACK play begins at frame 29. Start 25 with
// count 10 would need 35 frames, so it sets STATUS_BAD_RANGE and leaves frame and timer as they
// were. The sum is made in long long so that large arguments cannot overflow.
void clSpriteAnime::start(int mode, int start, int count, int wait) {
    int const frames = m_header.getFrames();
    int range = count;
    bool bad = start < 0;
    if (!bad) {
        range = count != 0 ? count : frames - start;
        bad = range <= 0 || static_cast<long long>(start) + range > frames;
    }
    if (bad) {
        m_status |= STATUS_BAD_RANGE;
        return;
    }
    m_status &= ~(STATUS_BAD_RANGE | STATUS_BOUND | STATUS_HIDDEN);
    m_range = range;
    m_start = (mode & ANM_BACK) != 0 ? start + range - 1 : start;
    m_frame = m_disp_frame = m_start;
    m_remain = range;
    m_wait = wait;
    m_timer = static_cast<float>(wait);
    if (mode == ANM_HIDE) {
        m_status |= STATUS_HIDDEN;
    }
}

// Takes one tick off the timer and moves on once it is used up. m_remain counts the frames left
// including the current one, so the last frame also gets its full wait before the mode decides
// what follows. With wait 2 a frame lasts two ticks of 1. A tick longer than the wait moves
// several frames at once: wait 1 and a tick of 3 take the timer from 1 to -2, and three rounds
// bring it back to 1.
void clSpriteAnime::step() {
    m_timer -= m_skip_frame ? nsFrameSettings::FramePer() : 1.0f;
    if (m_timer > 0.0f) {
        return;
    }
    // A wait below 1 would never refill the timer; one unit per frame is the least that plays.
    float const refill = static_cast<float>(m_wait > 0 ? m_wait : 1);
    do {
        m_timer += refill;
        --m_remain;
        if (m_remain > 0) {
            m_frame += backward() ? -1 : 1;
            continue;
        }
        m_status |= STATUS_BOUND;
        switch (m_mode & ~ANM_BACK) {
            case ANM_HIDE:
            case ANM_VANISH:
                m_status |= STATUS_HIDDEN;
                return;
            // Switching to ANM_ONCE makes the end final: later ticks reach the default case and
            // leave the frame alone.
            case ANM_RETURN:
                m_frame = m_start;
                m_mode = ANM_ONCE;
                return;
            case ANM_HOLD:
                m_mode = ANM_ONCE;
                return;
            // m_start is already the last frame of the range for backward play, so both directions
            // restart here in the same way.
            case ANM_LOOP:
                m_frame = m_start;
                m_remain = m_range;
                return;
            case ANM_PINGPONG:
                // The direction flips before the step, which must go the new way. The end frame
                // has just been shown, so range - 1 frames remain: a range of 4 plays 0 1 2 3 2 1
                // 0 1. Unlike the other modes this one stays in the loop and uses up time still
                // owed.
                m_mode ^= ANM_BACK;
                m_remain = m_range - 1;
                m_frame += backward() ? -1 : 1;
                break;
            default:
                return;
        }
    } while (m_timer <= 0.0f);
}

void clSpriteAnime::update() {
    if (!valid()) {
        return;
    }
    // Taken before the step, so draw shows the frame this tick began with, and the first update
    // after start shows the start frame. anime() steps without touching the displayed frame.
    m_disp_frame = m_frame;
    step();
}

void clSpriteAnime::anime() {
    if (valid()) {
        step();
    }
}

void clSpriteAnime::stop() {
    // Counts as finished at once, without waiting for the range to run out.
    m_status |= STATUS_BOUND;
    m_mode = ANM_ONCE;
}

int clSpriteAnime::getFrames() const {
    return valid() ? m_header.getFrames() : 0;
}

int clSpriteAnime::getFrame() const {
    return valid() ? m_frame : 0;
}

int clSpriteAnime::getDispFrame() const {
    return valid() ? m_disp_frame : 0;
}

// Gives the replacement for image, or image itself when there is none. A negative result -k means
// row k of ImageUVList. The result is not looked up again, so replacements do not chain.
int clSpriteAnime::resolve(int image) const {
    auto const found = m_image_map.find(image);
    return found != m_image_map.end() ? found->second : image;
}

// Visits the elements of every frame, so an image comes up once for each element that uses it.
template <typename Visit>
void clSpriteAnime::forEachElement(Visit&& visit) const {
    int const frames = m_header.getFrames();
    for (int i = 0; i < frames; ++i) {
        stSpriteAnimeFrame const frame = m_header.getIndex(i);
        for (int k = 0; k < frame.count; ++k) {
            visit(m_header.element(static_cast<std::int64_t>(frame.first) + k));
        }
    }
}

namespace {

// The image whose user count an element's resolved id takes: -k is UV row k's atlas.
int ReferencedImage(int id) {
    if (id < 0) {
        int const k = -id;
        return k >= clSpriteAnime::UV_FIRST && k <= clSpriteAnime::UV_LAST ? ImageUVList[k].imageId : 0;
    }
    return id;
}

}  // namespace

// An image used by five elements is loaded five times, and freeSprite frees it as often. For the
// counts to match, the data and the image replacements must be the same at both calls.
void clSpriteAnime::loadSprite() {
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    if (!valid() || images == nullptr) {
        return;
    }
    forEachElement([&](stSpriteAnimeElement const& e) {
        int const id = ReferencedImage(resolve(e.image));
        if (id >= IMAGE_FIRST) {
            images->load(id);
        }
    });
}

void clSpriteAnime::freeSprite() {
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    if (!valid() || images == nullptr) {
        return;
    }
    forEachElement([&](stSpriteAnimeElement const& e) {
        int const id = ReferencedImage(resolve(e.image));
        if (id >= IMAGE_FIRST) {
            images->free(id, true);
        }
    });
}

void clSpriteAnime::draw() {
    if (!valid() || isHidden()) {
        return;
    }
    stSpriteAnimeFrame const frame = m_header.getIndex(m_disp_frame);
    float const cr = std::cos(m_rotate);
    float const sr = std::sin(m_rotate);
    // The animation's matrix, rotation after scale, with x row A C and y row B D. At a quarter
    // turn and scale 1 it is 0 -1 / 1 0, so an element at (10, 0) of an animation at (100, 50)
    // lands at (100, 60).
    float const A = m_scale_x * cr;
    float const B = m_scale_x * sr;
    float const C = -m_scale_y * sr;
    float const D = m_scale_y * cr;
    // Replacement objects shrink to nothing first; those whose image is in this frame get their
    // real size back below, and the others stay invisible.
    for (auto const& object : m_object_map) {
        object.second->setScale(0.0f, 0.0f);
    }
    for (int k = 0; k < frame.count; ++k) {
        stSpriteAnimeElement const e = m_header.element(static_cast<std::int64_t>(frame.first) + k);
        int const id2 = resolve(e.image);
        clSpriteAnimeReplace* object = nullptr;
        // An image replacement wins over an object: the object is looked up when the id came
        // through unchanged.
        if (id2 == e.image) {
            auto const found = m_object_map.find(e.image);
            object = found != m_object_map.end() ? found->second : nullptr;
        }
        float const a2 = A * e.a + C * e.b;
        float const b2 = B * e.a + D * e.b;
        float const c2 = A * e.c + C * e.d;
        float const d2 = B * e.c + D * e.d;
        float const tx2 = A * e.tx + C * e.ty + m_x;
        float const ty2 = B * e.tx + D * e.ty + m_y;
        int mul[4];
        int add[4];
        for (int ch = 0; ch < 4; ++ch) {
            // In multipliers 256 stands for 1: 128 from the element and 128 from the animation
            // give 64, which goes out as 0.25. Offsets are simply added.
            mul[ch] = static_cast<int>(static_cast<float>(e.mul[ch]) * (static_cast<float>(m_mul[ch]) / 256.0f));
            add[ch] = e.add[ch] + m_add[ch];
        }
        if (id2 < 0) {
            int const k2 = -id2;
            if (k2 < UV_FIRST || k2 > UV_LAST || m_manager == nullptr) {
                continue;
            }
            stImageUVData const& uv = ImageUVList[k2];
            clSpriteMatrixEntryUV entry;
            entry.m_image = uv.imageId;
            entry.m_uv[0] = clPoint2f(uv.left, uv.top);
            entry.m_uv[1] = clPoint2f(uv.right, uv.top);
            entry.m_uv[2] = clPoint2f(uv.right, uv.bottom);
            entry.m_uv[3] = clPoint2f(uv.left, uv.bottom);
            entry.m_scale_x = uv.width;
            entry.m_scale_y = uv.height;
            // The x row a2 c2 comes first, then the y row b2 d2, then the position; the matrix for
            // objects below has each position at the end of its row instead.
            entry.setMatrix(a2, c2, b2, d2, tx2, ty2);
            entry.m_depth = 0.0f;
            for (int ch = 0; ch < 4; ++ch) {
                entry.m_modulate[ch] = static_cast<float>(mul[ch]) / 256.0f;
                entry.m_offset[ch] = static_cast<float>(add[ch]) / 256.0f;
            }
            entry.m_blend = BlendOf(e.blend);
            m_manager->entry(entry);
            continue;
        }
        if (id2 < IMAGE_FIRST || id2 > IMAGE_LAST) {
            continue;
        }
        if (object != nullptr) {
            if (object->isMatrixType()) {
                float const m[6] = {a2, c2, tx2, b2, d2, ty2};
                object->setMatrix(m);
            } else {
                // This kind of object takes the diagonal as its scale and the position; b2 and c2,
                // and with them any slant, are not passed on.
                object->setScale(a2, d2);
                object->setPosition(tx2, ty2);
            }
            object->setZ(m_z);
            object->setColorTransform(mul[0], mul[1], mul[2], mul[3], add[0], add[1], add[2], add[3]);
            continue;
        }
        // Tested after the objects are served, so they are placed even without a sprite manager.
        if (m_manager == nullptr) {
            continue;
        }
        clSpriteMatrixEntry entry;
        entry.m_image = id2;
        entry.setMatrix(a2, c2, b2, d2, tx2, ty2);
        entry.m_depth = m_z;
        for (int ch = 0; ch < 4; ++ch) {
            entry.m_modulate[ch] = static_cast<float>(mul[ch]) / 256.0f;
            entry.m_offset[ch] = static_cast<float>(add[ch]) / 256.0f;
        }
        entry.m_blend = BlendOf(e.blend);
        m_manager->entry(entry);
    }
}

// From 0 drops every replacement of both kinds, and to 0 drops the one for from. An image has one
// kind at a time, so the object entry goes first.
void clSpriteAnime::setImageReplace(int from, int to) {
    if (from == 0) {
        m_image_map.clear();
        m_object_map.clear();
        return;
    }
    m_object_map.erase(from);
    if (to != 0) {
        m_image_map[from] = to;
    } else {
        m_image_map.erase(from);
    }
}

void clSpriteAnime::setImageReplaceUV(int from, int uvRow) {
    // The sign marks the row: row 7 is stored as -7, which draw turns back into 7. Row 0 gives 0
    // and so removes the replacement.
    setImageReplace(from, -uvRow);
}

// The object is not owned. draw calls it through this pointer, so it must stay alive until it is
// replaced or removed.
void clSpriteAnime::setImageReplace(int from, clSpriteAnimeReplace* object) {
    if (from == 0) {
        m_image_map.clear();
        m_object_map.clear();
        return;
    }
    m_image_map.erase(from);
    if (object != nullptr) {
        m_object_map[from] = object;
    } else {
        m_object_map.erase(from);
    }
}

void clSpriteAnime::setScale(float x, float y) {
    m_scale_x = x;
    m_scale_y = y;
}

void clSpriteAnime::setPosition(float x, float y) {
    m_x = x;
    m_y = y;
}

void clSpriteAnime::setPosition(float x, float y, float z) {
    m_x = x;
    m_y = y;
    m_z = z;
}

void clSpriteAnime::setZ(float z) {
    m_z = z;
}

void clSpriteAnime::setRotate(float radians) {
    m_rotate = radians;
}

// 256 leaves a channel unchanged and 128 halves it; the added values use the same scale, so 256
// adds 1.
void clSpriteAnime::setColorTransform(int mulR, int mulG, int mulB, int mulA, int addR, int addG, int addB, int addA) {
    int const mul[4] = {mulR, mulG, mulB, mulA};
    int const add[4] = {addR, addG, addB, addA};
    for (int i = 0; i < 4; ++i) {
        m_mul[i] = mul[i];
        m_add[i] = add[i];
    }
}
