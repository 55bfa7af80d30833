// The list of the award screen's files for the background file cache, on the generated sample tree.
#include "seq/dress_up_parts/GetDressupPreloadFiles.h"

#include "common/clCSVObjectManager.h"
#include "data/sprite/sprite_data.h"
#include "effects/clCarData.h"
#include "game/clCarConstructParam.h"
#include "game/clGame.h"
#include "seq/dress_up_parts/DressUpAwardRow.h"
#include "seq/util/menu/dress_up/clDressUpTitle.h"
#include "support/SampleTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Checks which paths GetDressupPreloadFiles puts into a caller's list, and in what order, for an
// award chosen from a progress and the own entry's parts. The fixture links the sample tree into a
// temporary directory and makes that the working directory, so the relative data paths resolve
// there. It then creates the sheet manager and the game, which the tests adjust through Own before
// asking for a list. Expected paths are spelled out by hand, read from clCarData, or taken from
// the image tables the title uses.
constexpr char const* SPRITES = "data/sprite/us/resource/";
constexpr char const* BILLBOARDS = "data/model/menu/billboard/";

// stat follows the link to the sample tree, and the type check keeps a bare directory path from
// passing as a file. Relative paths depend on the fixture's working directory.
bool Exists(std::string const& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Compares whole strings, so the same file spelled with another prefix or a doubled slash does not
// count as listed.
bool Lists(std::vector<std::string> const& files, std::string const& path) {
    return std::find(files.begin(), files.end(), path) != files.end();
}

class DressUpPreloadFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string const root = SampleTreeRoot();
        ASSERT_FALSE(root.empty()) << "the sample tree could not be written";
        ASSERT_EQ(0, ::symlink((root + "/data").c_str(), m_run.file("data").c_str()));
        // Must come before the manager and the game are made, so that any relative path they open
        // is looked up under the linked tree.
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_run.path());
        // The pointer is not kept: the object is reached as the class's instance and released by
        // destroyInstance in TearDown.
        new clCSVObjectManager(64);
        m_game = std::make_unique<clGame>();
        m_game->m_own_pcb = 0;
        Own().m_car_id = 3;
        Own().m_parts.m_color = static_cast<enCarPartsBodyColorId>(2);
        Own().m_parts.m_wheel = static_cast<enCarPartsWheelId>(1);
        // Wheel 1 and vinyl 1 are not what rows 2 and 4 award, so the search does not skip those
        // rows unless a test changes the parts.
        Own().m_parts.m_vinyl = static_cast<enCarPartsVinylId>(1);
    }
    // Undoes SetUp in reverse: the game goes before the sheet manager, and the working directory
    // is restored last, before m_run is destroyed.
    void TearDown() override {
        m_game.reset();
        clGame::sm_instance = nullptr;
        clCSVObjectManager::destroyInstance();
        m_cwd.reset();
    }
    // Entry 0 matches the m_own_pcb set in SetUp; a test that changes that number would no longer
    // edit the parts the list is built from.
    stGamePlayer& Own() { return m_game->m_entry[0]; }

    TempDir m_run;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
    std::unique_ptr<clGame> m_game;
};

TEST_F(DressUpPreloadFiles, ANullListGivesFalse) {
    EXPECT_FALSE(GetDressupPreloadFiles(nullptr, 1));
}

TEST_F(DressUpPreloadFiles, EachKindListsItsTexturesThenItsThreeEffectsThenItsThreePicturesInThatOrder) {
    struct stCase {
        int progress;
        char const* billboard;
        char const* picture;
        std::size_t textures;
    };
    // The vinyl has two spellings, "binal" in the billboard paths and "vinyl" in the picture
    // names, so each case carries both. The number of textures varies: the wheel has 3 and thus 9
    // files in all, the bonnet none and thus 6.
    for (stCase const c : {stCase{1, "wing", "wing", 1}, stCase{2, "wheel", "wheel", 3},
                           stCase{3, "bonnet", "bonnet", 0}, stCase{4, "binal", "vinyl", 1},
                           stCase{5, "aero", "aero", 1}, stCase{10, "fin", "fin", 1}}) {
        std::vector<std::string> files;
        ASSERT_TRUE(GetDressupPreloadFiles(&files, c.progress)) << c.progress;
        std::string const b = std::string(BILLBOARDS) + "DressupPart_" + c.billboard + "/";
        std::string const s = SPRITES;
        std::vector<std::string> const tail = {
            b + "ef_" + c.billboard + "_smoke_set.bin",
            b + "ef_" + c.billboard + "_smoke_set_m.bin",
            b + "ef_ch_smoke_w02.dds",
            s + "sel_dressup_get_" + c.picture + "_add.dds",
            s + "sel_dressup_title_sel_" + c.picture + ".dds",
            s + "sel_dressup_title_sel_" + c.picture + "_add.dds",
        };
        // Stops on a wrong size, because the range below starts c.textures entries in and would
        // run past the end of a shorter list.
        ASSERT_EQ(c.textures + tail.size(), files.size()) << c.progress;
        EXPECT_EQ(tail, std::vector<std::string>(files.begin() + static_cast<long>(c.textures), files.end()))
            << c.progress;
    }
}

TEST_F(DressUpPreloadFiles, TheWheelListsTheAwardedWheelsColourAndSpecularAndItsDirectoryJoinedWithTheBaseSpecular) {
    std::vector<std::string> files;
    ASSERT_TRUE(GetDressupPreloadFiles(&files, 2));  // row 2: wheel 4
    clCarConstructParam car;
    car.SetCarId(3);
    car.SetParts(Own().m_parts);
    car.SetNitro(true);
    // Comes after SetParts so that the awarded wheel 4 replaces the worn wheel 1.
    car.SetWheelId(4);
    clCarData const data(car, true);
    // With an empty name the third path would be just the directory, and the comparison further
    // down would prove little.
    ASSERT_NE(std::string(), data.GetWheelHighBaseSpecularMap()) << "the sample wheel sheet names a base specular";
    ASSERT_GE(files.size(), 3u);
    EXPECT_EQ(data.GetWheelHighColorTexture(), files[0]);
    EXPECT_EQ(data.GetWheelHighSpecularMap(), files[1]);
    // The two parts are joined with no separator added, so the directory string must bring its
    // own.
    EXPECT_EQ(std::string(data.GetWheelDirectory()) + data.GetWheelHighBaseSpecularMap(), files[2]);
    // The counter-check: the same car with wheel 1 must give another texture, or the comparisons
    // above could not tell awarded from worn.
    clCarConstructParam worn = car;
    worn.SetWheelId(1);
    EXPECT_NE(clCarData(worn, true).GetWheelHighColorTexture(), files[0]) << "the awarded wheel, not the worn one";
}

TEST_F(DressUpPreloadFiles, AListThatHeldPathsHoldsOnlyTheNewOnes) {
    std::vector<std::string> files = {"old/one.dds", "old/two.bin"};
    // Row 3 is a bonnet, which has no textures, so exactly the three effects and three pictures
    // remain.
    ASSERT_TRUE(GetDressupPreloadFiles(&files, 3));
    EXPECT_EQ(6u, files.size());
    EXPECT_FALSE(Lists(files, "old/one.dds"));
    EXPECT_FALSE(Lists(files, "old/two.bin"));
}

TEST_F(DressUpPreloadFiles, TheListFollowsTheSkipRuleWithoutChangingThePlay) {
    Own().m_parts.m_wing = static_cast<enCarPartsWingId>(2);  // row 1 is worn: row 2 (wheel 4)
    // Differs from the progress passed below, so a list built from the game's own value would
    // show. The argument 0 is held at row 1, whose wing is worn, which leads to the wheel of row
    // 2.
    m_game->m_dressup_progress = 30;
    std::vector<std::string> files;
    ASSERT_TRUE(GetDressupPreloadFiles(&files, 0));
    EXPECT_TRUE(Lists(files, std::string(SPRITES) + "sel_dressup_title_sel_wheel.dds"));
    EXPECT_EQ(30, m_game->m_dressup_progress) << "the play state is not changed";
}

// What the award screen loads by its award (its title's pictures and its part's smoke billboard) is
// in the list, for every progress and several worn sets; every listed file is in the sample tree.
TEST_F(DressUpPreloadFiles, ForEveryProgressTheScreensPicturesAndEffectsAreListedAndEveryListedFileExists) {
    // Indexed by enGetPartsType, so the order must follow that enum.
    char const* const stems[GET_PARTS_TYPE_COUNT] = {"wheel", "binal", "aero", "bonnet", "fin", "wing"};
    struct stWorn {
        int wheel, vinyl, wing, bonnet;
    };
    // The second set wears the awards of rows 1 to 4, so progress 1 runs on to row 5, the aero
    // part.
    for (stWorn const w : {stWorn{1, 1, 1, 1}, stWorn{4, 6, 2, 2}, stWorn{10, 3, 3, 5}}) {
        Own().m_parts.m_wheel = static_cast<enCarPartsWheelId>(w.wheel);
        Own().m_parts.m_vinyl = static_cast<enCarPartsVinylId>(w.vinyl);
        Own().m_parts.m_wing = static_cast<enCarPartsWingId>(w.wing);
        Own().m_parts.m_bonnet = static_cast<enCarPartsBonnetId>(w.bonnet);
        for (int progress = 1; progress <= GET_PARTS_COUNT; ++progress) {
            std::vector<std::string> files;
            ASSERT_TRUE(GetDressupPreloadFiles(&files, progress));
            // The row comes from the chooser itself, so this test proves that the files fit the
            // choice, not that the choice is right.
            int const row = ChooseDressUpAwardRow(progress, Own().m_parts).row;
            enGetPartsType const kind = GetPartsData(row - 1)->kind;
            std::string const stem = stems[kind];
            std::string const base = std::string(BILLBOARDS) + "DressupPart_" + stem + "/ef_" + stem + "_smoke_set";
            for (std::string const& effect : {base + ".bin", base + "_m.bin"}) {
                EXPECT_TRUE(Lists(files, effect)) << progress << " " << effect;
            }
            // title_img_id holds two blocks of one entry per kind; adding GET_PARTS_TYPE_COUNT
            // reaches the same kind in the second block.
            for (int const image : {clDressUpTitle::title_img_id[kind],
                                    clDressUpTitle::title_img_id[GET_PARTS_TYPE_COUNT + kind],
                                    clDressUpTitle::parts_img_add_id[kind]}) {
                EXPECT_TRUE(Lists(files, ImageFileList[image].fileName)) << progress << " image " << image;
            }
            // Goes through the whole list, so the part's textures, which are not named above, are
            // checked for existence too.
            for (std::string const& file : files) {
                EXPECT_TRUE(Exists(file)) << "progress " << progress << ": " << file;
            }
        }
    }
}

}  // namespace
