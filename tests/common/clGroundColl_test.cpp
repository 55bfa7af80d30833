#include "common/clGroundColl.h"

#include "toolkit/GroundFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(std::string const& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

void PutU32(std::vector<uint8_t>& file, std::size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        file.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
    }
}

float GetF32(std::vector<uint8_t> const& file, std::size_t offset) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= static_cast<uint32_t>(file[offset + i]) << (8 * i);
    }
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(GroundColl, AGeneratedFlatGroundIsAcceptedWithItsGrid) {
    std::vector<uint8_t> const file = Bytes(nsToolkit::MakeFlatGroundFile(50.0f, 3.0f));
    ASSERT_EQ(file.size(), 44u + 2 * 16 + 2 * 112);
    stGroundCollFile view;
    std::string error;
    ASSERT_TRUE(clGroundColl::mapping(file, &view, &error)) << error;
    EXPECT_EQ(view.nx, 1);
    EXPECT_EQ(view.nz, 1);
    EXPECT_EQ(view.cellTable, 44u);
    EXPECT_EQ(view.data, file.data());
    // The first face's plane is y = 3.
    std::size_t const face = 44 + 32;
    EXPECT_FLOAT_EQ(GetF32(file, face + 100), 1.0f);
    EXPECT_FLOAT_EQ(GetF32(file, face + 108), -3.0f);
}

TEST(GroundColl, DamagedFilesAreRefusedWithAReason) {
    std::vector<uint8_t> const good = Bytes(nsToolkit::MakeFlatGroundFile(50.0f, 0.0f));
    struct stCase {
        char const* name;
        std::vector<uint8_t> file;
    };
    std::vector<stCase> cases;
    cases.push_back({"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 43)});
    cases.push_back({"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    std::vector<uint8_t> table = good;
    PutU32(table, 40, 0xFFFFFFF0u);
    cases.push_back({"cell table past the end", table});
    std::vector<uint8_t> faces = good;
    PutU32(faces, 48, 1000000);  // face count of the cell
    cases.push_back({"face count past the end", faces});
    std::vector<uint8_t> grid = good;
    PutU32(grid, 0, 0x7FFFFFFFu);
    PutU32(grid, 4, 0x7FFFFFFFu);
    cases.push_back({"huge grid", grid});
    std::vector<uint8_t> unterminated = good;
    PutU32(unterminated, 60, 7);
    cases.push_back({"table without its end", unterminated});
    for (stCase const& c : cases) {
        stGroundCollFile view;
        std::string error;
        EXPECT_FALSE(clGroundColl::mapping(c.file, &view, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(view.data, nullptr) << c.name;
    }
}

}  // namespace
