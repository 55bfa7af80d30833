/*
 * Pins the contents of ImageFileList, whose row index is the image id: rows 0 and 1 are blank, 2
 * to 1603 name files, and 1604 to 1618 are photo slots without a file. The helpers collect the ids
 * that meet a condition into sets, and several tests compare these with expected sets, so a
 * missing row fails as much as an extra one. Nothing here changes the table, and the variant paths
 * are expected as stored, so no image variant switch may be active while these run.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "data/sprite/sprite_data.h"

namespace {

std::string const PLAIN_DIR = "data/sprite/us/resource/";
std::string const VARIANT_DIR = "data/sprite/us-rudir_are/resource/";

// compare clips the count to the text's length, so a text shorter than the prefix, even an empty
// one, gives false and does not throw.
bool StartsWith(std::string const& text, std::string const& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The bare name of a row: its file name without directory and ".dds".
std::string BaseName(int id) {
    // Needs a row with a file. For Cross the path has 33 characters, the directory 24 and the
    // extension 4, which leaves 5. An empty name would make substr throw std::out_of_range, since
    // 24 lies past its end.
    std::string const path = ImageFileList[id].fileName;
    // Neither directory is a prefix of the other, as they part at "us/" and "us-".
    std::string const dir = StartsWith(path, VARIANT_DIR) ? VARIANT_DIR : PLAIN_DIR;
    return path.substr(dir.size(), path.size() - dir.size() - 4);
}

// Both ends are included, so Range(216, 222) holds seven ids.
std::set<int> Range(int first, int last) {
    std::set<int> ids;
    for (int id = first; id <= last; ++id) {
        ids.insert(id);
    }
    return ids;
}

// Takes a plain function pointer, so a lambda passed here must not capture anything.
std::set<int> IdsWhere(bool (*test)(stImageFileData const&)) {
    std::set<int> ids;
    for (int id = 0; id < IMAGE_FILE_COUNT; ++id) {
        if (test(ImageFileList[id])) {
            ids.insert(id);
        }
    }
    return ids;
}

std::set<int> IdsOfScene(int scene) {
    std::set<int> ids;
    for (int id = 0; id < IMAGE_FILE_COUNT; ++id) {
        if (ImageFileList[id].scene == scene) {
            ids.insert(id);
        }
    }
    return ids;
}

}  // namespace

TEST(ImageFileList, HasOneRowPerIdAndOneFilePerImageWithoutRepeats) {
    EXPECT_EQ(IMAGE_FILE_COUNT, 1619);
    EXPECT_EQ(static_cast<int>(std::size(ImageFileList)), 1619);

    std::set<std::string> names;
    for (int id = 2; id < IMAGE_ID_FIRST_FOTAVI; ++id) {
        std::string const path = ImageFileList[id].fileName;
        // Ends the test before BaseName cuts off a directory the path does not have.
        ASSERT_TRUE(StartsWith(path, PLAIN_DIR) || StartsWith(path, VARIANT_DIR)) << id << " " << path;
        ASSERT_GE(path.size(), 4u);
        EXPECT_EQ(path.substr(path.size() - 4), ".dds") << id;
        EXPECT_FALSE(BaseName(id).empty()) << id;
        // Names go in without their directory, so a plain and a variant file of one name count as
        // a repeat. If both were listed, falling back to the plain directory would leave two rows
        // with one path.
        EXPECT_TRUE(names.insert(BaseName(id)).second) << "repeated name at " << id << ": " << path;
    }
    // Ids 2 to 1603 make 1602 rows, each with its own name.
    EXPECT_EQ(names.size(), 1602u);

    // Rows without a file hold an empty string, not null, which lets the tests build a std::string
    // from any row.
    for (int id : {0, 1}) {
        ASSERT_NE(ImageFileList[id].fileName, nullptr);
        EXPECT_STREQ(ImageFileList[id].fileName, "") << id;
    }
    for (int id = IMAGE_ID_FIRST_FOTAVI; id <= IMAGE_ID_LAST_FOTAVI; ++id) {
        ASSERT_NE(ImageFileList[id].fileName, nullptr);
        EXPECT_STREQ(ImageFileList[id].fileName, "") << id;
    }
}

// Spot rows across the list, at the seams of counted and listed patterns, where an expansion off
// by one would shift every later id.
TEST(ImageFileList, KeepsTheFixedNumberingOfTheImages) {
    struct Row {
        int id;
        char const* path;
    };
    // File numbers do not run in step with ids: id 37 is EX51134 but 38 is EX51136, and ids 295 to
    // 313 cover 18 steps while the spark number goes from 00 to 36.
    Row const rows[] = {
        {2, "data/sprite/us/resource/Cross.dds"},
        {3, "data/sprite/us/resource/EX51100.dds"},
        {37, "data/sprite/us/resource/EX51134.dds"},
        {38, "data/sprite/us/resource/EX51136.dds"},
        {42, "data/sprite/us/resource/EX51140.dds"},
        {59, "data/sprite/us/resource/black_mask.dds"},
        {65, "data/sprite/us-rudir_are/resource/cp_pack_03.dds"},
        {103, "data/sprite/us/resource/sel_dot_29.dds"},
        {117, "data/sprite/us/resource/white_mask.dds"},
        {130, "data/sprite/us/resource/cp_finish_s.dds"},
        {216, "data/sprite/us-rudir_are/resource/cp_h_n2o_i_add.dds"},
        {222, "data/sprite/us-rudir_are/resource/cp_h_n3o_u_add.dds"},
        {295, "data/sprite/us/resource/ef_n2o_spark_00.dds"},
        {313, "data/sprite/us/resource/ef_n2o_spark_36.dds"},
        {653, "data/sprite/us/resource/sel_continue_num_0O.dds"},
        {672, "data/sprite/us/resource/sel_continue_num_O9.dds"},
        {702, "data/sprite/us/resource/sel_rule1_mes_1_add.dds"},
        {703, "data/sprite/us/resource/sel_rule3_mes_1_add.dds"},
        {784, "data/sprite/us/resource/cp_pack_start_chicago.dds"},
        {1044, "data/sprite/us/resource/atr_movie_photo_1_2_face.dds"},
        {1246, "data/sprite/us-rudir_are/resource/sel_get_yn_migishita_icon_4.dds"},
        {1375, "data/sprite/us/resource/sel_get_mes_earned_title_3_add.dds"},
        {1602, "data/sprite/us/resource/sel_car_colpalette_s_nis_bnr34_08.dds"},
        {1603, "data/sprite/us/resource/sel_get_mes_earned_arrow_ring_add.dds"},
    };
    for (Row const& row : rows) {
        EXPECT_STREQ(ImageFileList[row.id].fileName, row.path) << row.id;
    }
}

TEST(ImageFileList, PutsExactlyTheVariantRowsInTheVariantDirectory) {
    std::set<int> expected = {65, 140, 141, 168, 427, 475, 745, 912, 1064, 1113};
    for (std::set<int> const& range : {Range(216, 222), Range(284, 285), Range(491, 494), Range(603, 608),
                                       Range(832, 833), Range(1245, 1246)}) {
        expected.insert(range.begin(), range.end());
    }
    std::set<int> variants;
    for (int id = 0; id < IMAGE_FILE_COUNT; ++id) {
        if (StartsWith(ImageFileList[id].fileName, VARIANT_DIR)) {
            variants.insert(id);
        }
    }
    // Ten single ids and 23 from the ranges.
    EXPECT_EQ(variants.size(), 33u);
    EXPECT_EQ(variants, expected);
}

TEST(ImageFileList, TellingRowsHaveTheirSizeAlphaAndScene) {
    struct Row {
        int id;
        // Null leaves the name unchecked, as for ids 780 and 781.
        char const* name;
        float width;
        float height;
        int alpha;
        // A negative value means the scene is gathered and checked after the loop.
        int scene;
    };
    Row const rows[] = {
        {2, "Cross", 1360, 768, 1, 51},
        {43, "font_11", 1024, 64, 1, 14},
        {44, "font_16", 1024, 128, 1, 14},
        {45, "font_20", 1024, 256, 1, 14},
        {46, "font_28", 1024, 256, 1, 14},
        {52, "font_16_B", 1024, 128, 1, 14},
        {53, "font_16_I", 1024, 128, 1, 14},
        {197, "font_16_black", 1024, 128, 1, 14},
        {198, "font_28_black", 1024, 256, 1, 14},
        {59, "black_mask", 64, 64, 0, 44},
        {117, "white_mask", 1024, 512, 0, 44},
        {63, "cp_pack_01", 1024, 1024, 1, -1},
        {64, "cp_pack_02", 512, 1024, 1, -1},
        {65, "cp_pack_03", 1024, 1024, 1, -1},
        {66, "cp_pack_04", 1024, 1024, 1, -1},
        {67, "cp_pack_05", 1024, 1024, 1, -1},
        {68, "cp_pack_06", 1024, 1024, 1, -1},
        {780, nullptr, 800, 280, 1, 7},
        {781, nullptr, 800, 280, 1, 7},
    };
    std::set<int> hudScenes;
    for (Row const& row : rows) {
        stImageFileData const& data = ImageFileList[row.id];
        if (row.name != nullptr) {
            EXPECT_EQ(BaseName(row.id), row.name) << row.id;
        }
        EXPECT_EQ(data.size[0], row.width) << row.id;
        EXPECT_EQ(data.size[1], row.height) << row.id;
        EXPECT_EQ(data.alpha, row.alpha) << row.id;
        if (row.scene >= 0) {
            EXPECT_EQ(data.scene, row.scene) << row.id;
        } else {
            // Which of the six rows is in which group stays open, but both groups must occur.
            hudScenes.insert(data.scene);
        }
    }
    // The HUD atlases belong to the two race HUD groups.
    EXPECT_EQ(hudScenes, (std::set<int>{1, 2}));
}

// That these slots have an empty name is checked in the first test; here it is their fixed size of
// 120 by 160, which no file supplies.
TEST(ImageFileList, PhotoSlotsMeasureOnePhotoAndNameNoFile) {
    for (int id = IMAGE_ID_FIRST_FOTAVI; id <= IMAGE_ID_LAST_FOTAVI; ++id) {
        stImageFileData const& data = ImageFileList[id];
        EXPECT_EQ(data.size[0], 120.0f) << id;
        EXPECT_EQ(data.size[1], 160.0f) << id;
        EXPECT_EQ(data.realSize[0], 120.0f) << id;
        EXPECT_EQ(data.realSize[1], 160.0f) << id;
        EXPECT_EQ(data.alpha, 0) << id;
        EXPECT_EQ(data.scene, nsImage::SCENE_FOTAVI) << id;
    }
}

TEST(ImageFileList, OnlyTheListedRowsAreWithoutAlpha) {
    std::set<int> expected = {0, 1, 34, 36, 37, 117, 322, 364, 447, 452, 590, 909, 1240};
    for (std::set<int> const& range : {Range(54, 59), Range(538, 541), Range(1604, 1618)}) {
        expected.insert(range.begin(), range.end());
    }
    std::set<int> const opaque = IdsWhere([](stImageFileData const& data) { return data.alpha == 0; });
    EXPECT_EQ(opaque, expected);
    std::set<int> const flagged = IdsWhere([](stImageFileData const& data) { return data.alpha == 1; });
    // The two sets are disjoint, so sizes adding up to the whole list, here 38 and 1581, rule out
    // an alpha other than 0 or 1.
    EXPECT_EQ(opaque.size() + flagged.size(), static_cast<std::size_t>(IMAGE_FILE_COUNT));
}

TEST(ImageFileList, FileRowsDrawAtTheirPixelSizeWithWholeTextureCoordinates) {
    for (int id = 2; id < IMAGE_ID_FIRST_FOTAVI; ++id) {
        stImageFileData const& data = ImageFileList[id];
        EXPECT_GT(data.size[0], 0.0f) << id;
        EXPECT_GT(data.size[1], 0.0f) << id;
        EXPECT_EQ(data.realSize[0], data.size[0]) << id;
        EXPECT_EQ(data.realSize[1], data.size[1]) << id;
        EXPECT_EQ(data.normalizeSize[0], 1.0f) << id;
        EXPECT_EQ(data.normalizeSize[1], 1.0f) << id;
        EXPECT_EQ(data.secondWord, 0) << id;
        EXPECT_EQ(data.palleteMember, 0) << id;
    }
    // The blank rows are the reverse: zero size and zero texture extent.
    for (int id : {0, 1}) {
        stImageFileData const& data = ImageFileList[id];
        EXPECT_EQ(data.size[0], 0.0f);
        EXPECT_EQ(data.size[1], 0.0f);
        EXPECT_EQ(data.normalizeSize[0], 0.0f);
        EXPECT_EQ(data.normalizeSize[1], 0.0f);
        EXPECT_EQ(data.scene, nsImage::SCENE_NONE);
    }
}

TEST(ImageFileList, SceneGroupsHoldTheirScreensImages) {
    for (int id = 0; id < IMAGE_FILE_COUNT; ++id) {
        // SCENE_NONE of the blank rows has to pass this range check too, so it cannot be a
        // negative marker.
        EXPECT_GE(ImageFileList[id].scene, 0) << id;
        EXPECT_LT(ImageFileList[id].scene, nsImage::SCENE_COUNT) << id;
    }
    EXPECT_EQ(IdsOfScene(nsImage::SCENE_MONITOR_TEST), (std::set<int>{2, 50, 54, 55}));
    EXPECT_EQ(IdsOfScene(nsImage::SCENE_MASK), (std::set<int>{59, 117}));
    EXPECT_EQ(IdsOfScene(nsImage::SCENE_ATTRACT_EXPLANATION), Range(3, 42));
    EXPECT_EQ(IdsOfScene(nsImage::SCENE_FOTAVI), Range(1604, 1618));

    std::set<int> const fonts = IdsOfScene(nsImage::SCENE_FONT);
    // Fonts are tested for membership, so further rows may join the group, unlike the exact sets
    // above.
    for (int id : {43, 44, 45, 46, 52, 53, 197, 198}) {
        EXPECT_EQ(fonts.count(id), 1u) << id;
    }
    for (int id = 3; id <= 42; ++id) {
        EXPECT_TRUE(StartsWith(BaseName(id), "EX")) << id;
    }
}
