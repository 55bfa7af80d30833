/*
 * Reads the ground-collision files into memory, has clGroundColl turn each into a view and
 * publishes the views through global pointers. Load walks one index, hit files first and drop
 * shadows after, and the buffers, the views and the table of globals all share it. The object owns
 * both bytes and views, so the destructor uninstalls a ground that is one of its views and sets
 * the globals back to null.
 */
#include "common/clCreateHitData.h"

#include <cerrno>
#include <cstring>
#include <fstream>

stGroundCollFile const* bgrd_chi_HIT = nullptr;
stGroundCollFile const* bgrd_lon_HIT = nullptr;
stGroundCollFile const* bgrd_san_HIT = nullptr;
stGroundCollFile const* bgrd_ny_HIT = nullptr;
stGroundCollFile const* bgrd_chi_drop_shadow = nullptr;
stGroundCollFile const* bgrd_lon_drop_shadow = nullptr;
stGroundCollFile const* bgrd_san_drop_shadow = nullptr;

namespace {

// The order must be that of HIT_NAME followed by SHADOW_HIT_NAME, since Load pairs them by index:
// entry 4 here goes with SHADOW_HIT_NAME[0].
std::array<stGroundCollFile const**, clCreateHitData::FILE_COUNT> const GLOBALS = {
    &bgrd_chi_HIT,         &bgrd_lon_HIT,         &bgrd_san_HIT,         &bgrd_ny_HIT,
    &bgrd_chi_drop_shadow, &bgrd_lon_drop_shadow, &bgrd_san_drop_shadow,
};

}  // namespace

std::array<char const*, clCreateHitData::HIT_COUNT> const clCreateHitData::HIT_NAME = {
    clGroundColl::FILE_NAME[0][0],
    clGroundColl::FILE_NAME[1][0],
    clGroundColl::FILE_NAME[2][0],
    clGroundColl::FILE_NAME[3][0],
};

std::array<char const*, clCreateHitData::SHADOW_COUNT> const clCreateHitData::SHADOW_HIT_NAME = {
    clGroundColl::FILE_NAME[0][1],
    clGroundColl::FILE_NAME[1][1],
    clGroundColl::FILE_NAME[2][1],
};

clCreateHitData::clCreateHitData() {
    sm_instance = this;
}

clCreateHitData::~clCreateHitData() {
    // An installed ground must not outlive the views it reads: the shadows and cars of a later scene
    // would read freed memory.
    bool installed = false;
    for (int layer = 0; layer < clGroundColl::LAYER_COUNT; ++layer) {
        stGroundCollFile const* const ground = clGroundColl::getGround(layer);
        for (stGroundCollFile const& view : m_views) installed = installed || ground == &view;
    }
    if (installed) clGroundColl::setGround(nullptr, nullptr);
    for (stGroundCollFile const** global : GLOBALS) {
        *global = nullptr;
    }
}

bool clCreateHitData::ReadWhole(char const* path, std::vector<uint8_t>* bytes,
                                std::string* error) {
    // Opened at the end, so that tellg gives the file's size; the read then has to seek back to
    // the start.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        *error = std::string("cannot open ") + path + ": " + std::strerror(errno);
        return false;
    }
    std::streamoff const size = file.tellg();
    if (size < 0) {
        *error = std::string("cannot read the size of ") + path;
        return false;
    }
    // An empty file gives an empty buffer and still counts as read; mapping decides whether it is
    // acceptable.
    bytes->assign(static_cast<std::size_t>(size), 0);
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes->data()), size)) {
        *error = std::string("cannot read ") + path;
        return false;
    }
    return true;
}

// Stops at the first failure. Globals of the files before it stay set, and a global is set only
// once its view has been prepared.
bool clCreateHitData::Load(std::string* error) {
    for (int i = 0; i < FILE_COUNT; ++i) {
        char const* const path = i < HIT_COUNT ? HIT_NAME[i] : SHADOW_HIT_NAME[i - HIT_COUNT];
        std::string reason;
        if (!ReadWhole(path, &m_buffers[i], &reason)) {
            *error = reason;
            return false;
        }
        if (!clGroundColl::mapping(m_buffers[i], &m_views[i], &reason)) {
            *error = std::string("ground file ") + path + " is damaged: " + reason;
            return false;
        }
        *GLOBALS[i] = &m_views[i];
    }
    return true;
}
