#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One frame record of an .anm file: its elements are the records first .. first + count - 1.
struct stSpriteAnimeFrame {
    std::int32_t first = 0;
    std::int32_t count = 0;  // 0 or less: an empty frame
};

// One element record of an .anm file: an image (a positive image id, or -k for row k of the UV
// table) placed by x' = a x + c y + tx, y' = b x + d y + ty, tinted by multipliers (256 = 1.0)
// and offsets (1/256 of a channel), and blended by its code (8 additive, 9 subtractive).
struct stSpriteAnimeElement {
    std::int32_t image = 0;
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;
    std::int32_t mul[4] = {256, 256, 256, 256};  // r, g, b, a
    std::int32_t add[4] = {0, 0, 0, 0};
    std::int32_t blend = 0;
};

// A read-only view of the bytes of an .anm file (little-endian):
//   0  int32 frame count N (1..65535)      4  int32 not read
//   8  N frame records of 8 bytes          8 + 8N  element records of 64 bytes to the end
// attach checks the whole file before anything is read through the view: the frame table must
// lie inside it, every non-empty frame's records inside the element area, and every element
// record's blend code be one of the authoring tool's (0 to 14). The view never owns the bytes.
class stSpriteAnimeHeader {
public:
    static constexpr std::size_t HEADER_SIZE = 8;
    static constexpr std::size_t FRAME_SIZE = 8;
    static constexpr std::size_t ELEMENT_SIZE = 64;
    static constexpr std::int32_t MAX_FRAMES = 65535;
    static constexpr std::int32_t BLEND_ADD = 8;
    static constexpr std::int32_t BLEND_SUB = 9;

    // Checks the bytes and, when they hold a well-formed .anm file, views them; otherwise the view is empty
    // and reason (when given) says why.
    bool attach(std::uint8_t const* data, std::size_t size, std::string* reason);
    void detach();
    bool isAttached() const { return m_data != nullptr; }

    int getFrames() const { return m_frames; }
    // Frame i and element k of frame i; i in 0..N-1 and k in 0..count-1 (not checked).
    stSpriteAnimeFrame getIndex(int i) const;
    stSpriteAnimeElement getData(int i, int k) const;

    // The element record at index e of the element area (e inside the checked ranges).
    stSpriteAnimeElement element(std::int64_t e) const;

private:
    std::uint8_t const* m_data = nullptr;
    std::size_t m_size = 0;
    int m_frames = 0;
};
