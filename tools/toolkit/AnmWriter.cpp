/*
 * Turns sprite animation frames into the bytes of an .anm file. WriteAnm flattens the frames'
 * elements into one list and builds the matching frame table, then hands both to WriteAnmRaw,
 * which writes what it is given without checking it.
 */
#include "toolkit/AnmWriter.h"

#include "toolkit/ByteWriter.h"

namespace nsToolkit {

stAnmElement AnmPlace(std::int32_t image, float x, float y) {
    stAnmElement e;
    e.image = image;
    e.tx = x;
    e.ty = y;
    return e;
}

std::string WriteAnmRaw(std::int32_t frameCount, std::vector<std::pair<std::int32_t, std::int32_t>> const& table,
                        std::vector<stAnmElement> const& elements) {
    clByteWriter w;
    w.i32(frameCount);
    w.i32(0);
    for (auto const& frame : table) {
        w.i32(frame.first);
        w.i32(frame.second);
    }
    for (stAnmElement const& e : elements) {
        w.i32(e.image);
        for (float const v : {e.a, e.b, e.c, e.d, e.tx, e.ty}) {
            w.f32(v);
        }
        for (std::int32_t const v : e.mul) {
            w.i32(v);
        }
        for (std::int32_t const v : e.add) {
            w.i32(v);
        }
        w.i32(e.blend);
    }
    return w.bytes();
}

std::string WriteAnm(std::vector<stAnmFrame> const& frames) {
    std::vector<std::pair<std::int32_t, std::int32_t>> table;
    std::vector<stAnmElement> elements;
    for (stAnmFrame const& frame : frames) {
        // The entry is made before the insert, so first is the number of elements from earlier
        // frames: frames of 2, 0 and 3 elements give (0, 2), (2, 0) and (2, 3).
        table.emplace_back(static_cast<std::int32_t>(elements.size()), static_cast<std::int32_t>(frame.elements.size()));
        elements.insert(elements.end(), frame.elements.begin(), frame.elements.end());
    }
    return WriteAnmRaw(static_cast<std::int32_t>(frames.size()), table, elements);
}

}  // namespace nsToolkit
