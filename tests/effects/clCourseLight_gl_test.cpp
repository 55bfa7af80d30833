/*
 * Runs clCourseLight on the generated course files: reading the light sheet, taking the street
 * lights from the model, looking up object lighting rows, and saving and reading back. Each test
 * first makes the world of course 1 through World, which also renews the line manager, and then
 * the light. As locals they are destroyed in reverse, so the light goes before the world it was
 * made in.
 */
#include "effects/clCourseLight.h"

#include "common/clCSVObjectManager.h"
#include "effects/MapTestSupport.h"
#include "support/CourseTreeFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using nsMapTest::clMapWorld;

// Takes a pointer to the first of at least three floats, so it serves colours and positions alike;
// a fourth component is not looked at.
void ExpectRGB(float const* v, float r, float g, float b) {
    EXPECT_FLOAT_EQ(v[0], r);
    EXPECT_FLOAT_EQ(v[1], g);
    EXPECT_FLOAT_EQ(v[2], b);
}

// The generated course files, street-light models and light sheets.
class GeneratedCourseLightTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_FALSE(tree().empty()) << "the course files could not be written";
    }
    // The world of a course with its line read from the tree.
    std::unique_ptr<clMapWorld> World(std::string const& directory, int course) {
        auto world = std::make_unique<clMapWorld>(directory, course);
        clLineManager::Initialize();
        // The old line manager has to go before the new one is made, as both use the same
        // singleton slot.
        teSingleton<clLineManager>::destroyInstance();
        new clLineManager(static_cast<enGameCourseId>(course));
        return world;
    }
    static std::string tree() { return nsMapTest::CourseDisplayTree(); }
};

TEST_F(GeneratedCourseLightTest, ChicagoGivesThePlayerAndMapLightsAsWrittenAndANormalisedSun) {
    auto const world = World(tree(), 1);
    clCourseLight const light(1);
    clLight const light0 = light.GetPlayerLight(0);
    ExpectRGB(light0.ambient, 0.36f, 0.36f, 0.38f);
    ExpectRGB(light0.diffuse, 0.86f, 0.84f, 0.78f);
    ExpectRGB(light0.specular, 0.6f, 0.6f, 0.58f);
    ExpectRGB(light0.position, 0.3f, 0.8f, 0.2f);
    clLight const light1 = light.GetPlayerLight(1);
    ExpectRGB(light1.diffuse, 0.22f, 0.24f, 0.3f);
    ExpectRGB(light1.position, -0.4f, 0.6f, -0.3f);
    ExpectRGB(light.GetPlayerDefault1Light().diffuse, 0.22f, 0.24f, 0.3f);
    clLight const map = light.GetMapLight(0);
    ExpectRGB(map.ambient, 0.46f, 0.46f, 0.48f);
    ExpectRGB(map.diffuse, 0.76f, 0.74f, 0.68f);
    ExpectRGB(map.position, 0.3f, 0.9f, 0.3f);
    ExpectRGB(light.GetObjectLight(0).diffuse, 0.76f, 0.74f, 0.68f);
    // The map light keeps its position as written, while the sun vector is the same direction
    // divided by its length: sqrt(0.09 + 0.81 + 0.09) is about 0.995, so y becomes about 0.9045.
    float const n = std::sqrt(0.3f * 0.3f + 0.9f * 0.9f + 0.3f * 0.3f);
    EXPECT_NEAR(light.GetSunVector().x, 0.3f / n, 1e-6f);
    EXPECT_NEAR(light.GetSunVector().y, 0.9f / n, 1e-6f);
    EXPECT_NEAR(light.GetSunVector().z, 0.3f / n, 1e-6f);
    clLightControl const& control = *clLightControl::getInstance();
    // The first argument is the light set, the second the light in it. Set 0 belongs to the player
    // and set 1 to the map.
    EXPECT_TRUE(control.isEnable(0, 0) && control.isEnable(0, 1) && control.isEnable(1, 0) && control.isEnable(2, 0));
    EXPECT_EQ(control.getCurrentSet(), 2);
}

TEST_F(GeneratedCourseLightTest, ChicagoStreetLightsAreTheGroupsOfTheModelAndTintTheCarNearThem) {
    auto const world = World(tree(), 1);
    clCourseLight light(1);
    clPointLightData const* const data = light.GetPointLightData();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetAreaCount(), POINT_NODE_GROUP_CHICAGO_COUNT);
    // One lamp per line point of each group's stretch.
    EXPECT_EQ(data->GetArea(0).positions.size(), 6u);
    EXPECT_EQ(data->GetArea(0).first, 108);
    // The area starts at line point 108 with one lamp per point, so index 2 is the lamp of point
    // 110, where the car is put next.
    clVector3f const lamp = data->GetArea(0).positions[2];
    clMapWorld::PutOwnCar(110);
    clLineManager::stPoint record = *clLineManager::getInstance()->GetPointData(0);
    // The car is 50 beside the lamp and 6000 below it. The height does not weaken the light, so
    // the rate still climbs to 1, and the direction points almost straight up.
    record.m_pos[0] = lamp.x + 50.0f;
    record.m_pos[1] = lamp.y - 6000.0f;
    record.m_pos[2] = lamp.z;
    clLineManager::getInstance()->setPointData(0, record);
    light.Update();
    EXPECT_NEAR(light.GetPointLightRate(), 0.05f, 1e-6f);
    // At 0.05 an update, 20 updates reach the full rate; the others show that it stays at 1.
    for (int i = 0; i < 30; ++i) light.Update();
    EXPECT_FLOAT_EQ(light.GetPointLightRate(), 1.0f);
    // The light comes from above the car in the first group's amber.
    clLight const tinted = light.GetPlayerLight(1);
    EXPECT_GT(tinted.position[1], 0.9f);
    // The default light has more blue than red (0.3 against 0.22), so red above blue proves the
    // lamp's colour took over.
    EXPECT_GT(tinted.diffuse[0], tinted.diffuse[2]);
    // Away from every group the default comes back at once.
    clMapWorld::PutOwnCar(30);
    light.Update();
    EXPECT_FLOAT_EQ(light.GetPointLightRate(), 0.0f);
    ExpectRGB(light.GetPlayerLight(1).diffuse, 0.22f, 0.24f, 0.3f);
}

TEST_F(GeneratedCourseLightTest, ObjectLightingRowsAreFoundByTheLinePointNearestToAnObject) {
    auto const world = World(tree(), 1);
    clCourseLight const light(1);
    ASSERT_EQ(light.GetObjectLightRowCount(), 6);
    clCourseLight::stObjectLightRow const& row = light.GetObjectLightRow(2);
    ASSERT_GE(row.first, 0);
    ASSERT_LE(row.first, row.last);
    clVector3f const at = clLineManager::getInstance()->GetPos(row.first);
    int const found = light.GetSerchIndex(at.x, at.y, at.z);
    ASSERT_GE(found, 0);
    // The search may return another row than 2 if ranges overlap, so the test asks only that the
    // row found covers the point.
    EXPECT_LE(light.GetObjectLightRow(found).first, row.first);
    EXPECT_GE(light.GetObjectLightRow(found).last, row.first);
    light.SetObjectLight(1, found);
    clLight const set = light.GetObjectLight(1);
    EXPECT_FLOAT_EQ(set.diffuse[0], light.GetObjectLightRow(found).value[4]);
    EXPECT_FLOAT_EQ(set.constantAttenuation, 1.0f);
}

TEST_F(GeneratedCourseLightTest, SavedLightsReadBackTheSameAfterAReset) {
    // Saving goes to a private copy, so the shared course tree stays unchanged for the other
    // tests.
    TempDir copy;
    char const* const path = nsCourseLight::CSV_FILES[0];
    nsMapTest::WriteFile(copy.file(path), nsCourseTree::ReadWhole(tree() + "/" + path));
    auto const world = World(copy.path(), 1);
    clCourseLight light(1);
    clLight changed = light.GetPlayerLight(0);
    // The new values are exact in binary and fit in six decimals, so writing them as text loses
    // nothing.
    changed.diffuse[0] = 0.125f;
    changed.position[1] = -0.5f;
    light.SetPlayerLight(0, changed);
    clLight light1 = light.GetPlayerLight(1);
    light1.ambient[2] = 0.25f;
    light.SetPlayerLight(1, light1);
    clLight map = light.GetMapLight(0);
    map.specular[1] = 0.75f;
    light.SetMapLight(0, map);
    light.Save();
    // Drops the cached sheet, so that Reset has to read the saved file and not the copy in memory.
    clCSVObjectManager::getInstance()->Free(path);
    light.Reset(1);
    EXPECT_FLOAT_EQ(light.GetPlayerLight(0).diffuse[0], 0.125f);
    EXPECT_FLOAT_EQ(light.GetPlayerLight(0).position[1], -0.5f);
    EXPECT_FLOAT_EQ(light.GetPlayerLight(1).ambient[2], 0.25f);
    EXPECT_FLOAT_EQ(light.GetMapLight(0).specular[1], 0.75f);
    ExpectRGB(light.GetMapLight(0).diffuse, 0.76f, 0.74f, 0.68f);
}

}  // namespace
