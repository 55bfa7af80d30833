/*
 * Pins the table of animation paths: its length of 120, a few fixed rows, and for the numbers from
 * 1 up the directory, the extension and that no path repeats.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "data/anime/sprite_anime_data.h"

TEST(SpriteAnimeDataFile, NamesOneFilePerAnimationNumberAfterAnEmptyRow) {
    EXPECT_EQ(static_cast<int>(std::size(sprite_anime_data_file)), 120);
    EXPECT_STREQ(sprite_anime_data_file[0], "");
    EXPECT_STREQ(sprite_anime_data_file[1], "data/anime/us/resource/atr_movie_01.anm");
    EXPECT_STREQ(sprite_anime_data_file[7], "data/anime/us/resource/cp_caution.anm");
    EXPECT_STREQ(sprite_anime_data_file[14], "data/anime/us-rudir_are/resource/cp_h_nitro.anm");
    EXPECT_STREQ(sprite_anime_data_file[16], "data/anime/us-rudir_are/resource/cp_h_nitro_part.anm");
    EXPECT_STREQ(sprite_anime_data_file[91], "data/anime/us/resource/sel_fotavi_all.anm");
    EXPECT_STREQ(sprite_anime_data_file[119], "data/anime/us/resource/sel_wait.anm");

    std::string const plain = "data/anime/us/resource/";
    std::string const variant = "data/anime/us-rudir_are/resource/";
    std::set<std::string> paths;
    // Row 0 is blank, so the path rules start at 1.
    for (int number = 1; number < SPRITE_ANIME_FILE_COUNT; ++number) {
        std::string const path = sprite_anime_data_file[number];
        std::string const& dir = (number == 14 || number == 16) ? variant : plain;
        EXPECT_EQ(path.compare(0, dir.size(), dir), 0) << number << " " << path;
        // Requires at least one character between directory and extension, so more than 27 in all
        // for the plain directory. It stops the test on a short path, before the substr below
        // could compute a start from size() - 4 that wraps below zero.
        ASSERT_GT(path.size(), dir.size() + 4) << number;
        EXPECT_EQ(path.substr(path.size() - 4), ".anm") << number;
        EXPECT_TRUE(paths.insert(path).second) << "repeated " << path;
    }
}
