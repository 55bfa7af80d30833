#pragma once

#include "common/clGroundColl.h"
#include "common/teSingleton.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The ground-collision files of the four courses (hit) and of three of them (drop shadow),
// read whole at start-up and kept until shutdown.
class clCreateHitData : public teSingleton<clCreateHitData> {
public:
    static constexpr int HIT_COUNT = 4;
    static constexpr int SHADOW_COUNT = 3;
    static constexpr int FILE_COUNT = HIT_COUNT + SHADOW_COUNT;

    static std::array<char const*, HIT_COUNT> const HIT_NAME;
    static std::array<char const*, SHADOW_COUNT> const SHADOW_HIT_NAME;

    clCreateHitData();
    ~clCreateHitData();

    // Reads the seven files and prepares each; false, with a message naming the file, when one is
    // missing, unreadable or malformed.
    bool Load(std::string* error);

    std::vector<uint8_t> const& buffer(int index) const { return m_buffers.at(index); }
    stGroundCollFile const& view(int index) const { return m_views.at(index); }

private:
    static bool ReadWhole(char const* path, std::vector<uint8_t>* bytes, std::string* error);

    std::array<std::vector<uint8_t>, FILE_COUNT> m_buffers;
    std::array<stGroundCollFile, FILE_COUNT> m_views{};
};

// The prepared ground files the course code reads.
extern stGroundCollFile const* bgrd_chi_HIT;
extern stGroundCollFile const* bgrd_lon_HIT;
extern stGroundCollFile const* bgrd_san_HIT;
extern stGroundCollFile const* bgrd_ny_HIT;
extern stGroundCollFile const* bgrd_chi_drop_shadow;
extern stGroundCollFile const* bgrd_lon_drop_shadow;
extern stGroundCollFile const* bgrd_san_drop_shadow;
