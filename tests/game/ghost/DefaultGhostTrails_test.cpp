// Every built-in default ghost can race: the trail its table row names exists in the generated
// data tree and the trail reader takes it as a run of that course.
#include "Zevi/vxTrailFile.h"
#include "toolkit/BuildPaths.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/GhostDefaultTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(DefaultGhostTrails, EveryRowsTrailExistsAndIsARunOfItsCourse) {
    char const* const folders[] = {"Chicago", "London", "San Francisco", "New York"};
    size_t const pairs[] = {19, 20, 20, 20};  // Chicago's level 5 cycle is 12, 13: no trail 14
    for (int course = 1; course <= 4; ++course) {
        std::set<std::pair<int, int>> named;  // (number, level)
        for (stGhostDefaultRow const& row : *g_default_data_list[static_cast<size_t>(course - 1)]) {
            named.emplace(row.m_trail, row.m_skill);
        }
        EXPECT_EQ(pairs[course - 1], named.size()) << "course " << course;
        for (auto const& [number, level] : named) {
            std::string const relative =
                nsGhostData::GetTrailFileName(number, static_cast<enGameCourseId>(course), level);
            SCOPED_TRACE(relative);
            EXPECT_EQ(0u, relative.find(std::string("data/ghost/default_trail/") + folders[course - 1] + "/"));
            std::ifstream in(std::string(GAME_DEFAULT_GHOST_DIR) + "/" + relative, std::ios::binary);
            ASSERT_TRUE(in.is_open());
            std::vector<uint8_t> const bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            vx::STrailContent content;
            std::string reason;
            ASSERT_TRUE(vx::DecodeTrailFile(bytes.data(), bytes.size(), &content, &reason)) << reason;
            EXPECT_EQ(course, content.eStage);
        }
    }
}

}  // namespace
