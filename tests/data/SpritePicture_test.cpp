// The image table's sample pictures: what they say, how they look, and their files written strip
// by strip, which must be the files that writing the whole pictures gives.
#include "datagen/HudSample.h"
#include "datagen/SpritePicture.h"
#include "datagen/SampleFiles.h"
#include "datagen/SpriteWords.h"

#include "data/sprite/sprite_data.h"
#include "data/sprite/sprite_uv_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

using nsDataGen::enSpriteStyle;

TEST(SpritePicture, StripByStripEncodingEqualsEncodingTheWholePicture) {
    struct stCase {
        int width;
        int height;
        bool alpha;
        char const* name;
    };
    stCase const cases[] = {
        {4, 4, false, "data/sprite/us/resource/dot.dds"},             // one block: frame and label clipped
        {64, 64, false, "data/sprite/us/resource/black_mask.dds"},    // a plain fill
        {120, 160, true, "data/sprite/us/resource/a_long_name_that_wraps.dds"},
        {1024, 8, true, "data/sprite/us/resource/thin.dds"},           // the label reaches the bottom frame
        {1360, 768, true, "data/sprite/us/resource/Cross.dds"},
        {512, 128, true, "data/sprite/us/resource/sel_rule1_mes_1.dds"},  // two lines of words
        {256, 128, true, "data/sprite/us/resource/sel_car_cursor_l.dds"}, // an arrow
        {16, 16, false, "data/sprite/us/resource/sel_time_7.dds"},        // words filling the frame
        {512, 256, true, "data/sprite/us/resource/sel_get_mgt_image_02.dds"},  // a car's side view
    };
    for (enSpriteStyle const style : {enSpriteStyle::Readable, enSpriteStyle::Labelled}) {
        for (stCase const& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (style == enSpriteStyle::Labelled ? " labelled" : " readable"));
            nsToolkit::stImage const whole = nsDataGen::SpritePicture(7, c.name, c.width, c.height, c.alpha, style);
            ASSERT_EQ(whole.width, c.width);
            ASSERT_EQ(whole.height, c.height);
            std::string const expected = nsToolkit::WriteDDS(
                c.alpha ? nsToolkit::enDDSFormat::DXT5 : nsToolkit::enDDSFormat::DXT1, whole, false);
            EXPECT_TRUE(nsDataGen::SpritePlaceholder(7, c.name, c.width, c.height, c.alpha, style) == expected);
        }
    }
}

TEST(SpritePicture, TheLabelGrowsWithThePictureUpToEightPixelsAGlyphPixel) {
    EXPECT_EQ(nsDataGen::SpriteLabelScale(64, 64, 10, 2), 1);
    EXPECT_EQ(nsDataGen::SpriteLabelScale(1360, 768, 5, 2), 8);
    EXPECT_EQ(nsDataGen::SpriteLabelScale(1024, 64, 7, 2), 2);  // held by the height
    EXPECT_EQ(nsDataGen::SpriteLabelScale(4, 4, 20, 2), 1);
}

// Where a picture differs from its panel colour inside the frame: the box of its ink.
struct stInkBox {
    int left = 1 << 20;
    int top = 1 << 20;
    int right = -1;
    int bottom = -1;
};

stInkBox InkBox(nsToolkit::stImage const& image, nsToolkit::Rgba const& panel, int frame) {
    stInkBox box;
    for (int y = frame; y < image.height - frame; ++y) {
        for (int x = frame; x < image.width - frame; ++x) {
            std::uint8_t const* p = &image.rgba[4 * (static_cast<std::size_t>(y) * image.width + x)];
            if (!std::equal(panel.begin(), panel.end(), p)) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
            }
        }
    }
    return box;
}

// The player's pictures show their words centred on the panel, where the developers' atlas has
// its label in the top-left corner.
TEST(SpritePicture, TheWordsAreCentredAndNoLabelSitsInTheCorner) {
    int const ids[] = {753, 416, 742, 799, 354, 817, 3};
    for (int const id : ids) {
        stImageFileData const& row = ImageFileList[id];
        SCOPED_TRACE(row.fileName);
        int const w = static_cast<int>(row.realSize[0]);
        int const h = static_cast<int>(row.realSize[1]);
        nsToolkit::Rgba const panel = nsDataGen::SpritePanelColour(id);
        int const frame = std::clamp(std::min(w, h) / 48, 1, 6);
        nsToolkit::stImage const readable = nsDataGen::SpritePicture(id, row.fileName, w, h, row.alpha != 0);
        EXPECT_TRUE(std::equal(panel.begin(), panel.end(), &readable.rgba[4 * (static_cast<std::size_t>(frame) * w + frame)]));
        stInkBox const box = InkBox(readable, panel, frame);
        ASSERT_GE(box.right, box.left) << "no words drawn";
        EXPECT_NEAR(box.left + box.right, w - 1, 8);
        EXPECT_NEAR(box.top + box.bottom, h - 1, h / 8);
        EXPECT_GT(box.right - box.left, w / 4);  // sized to the picture, not a corner label
        EXPECT_GT(box.top, frame + 2);

        nsToolkit::stImage const labelled =
            nsDataGen::SpritePicture(id, row.fileName, w, h, row.alpha != 0, enSpriteStyle::Labelled);
        nsToolkit::Rgba const background = nsDataGen::LabelBackground(static_cast<unsigned>(id), row.alpha != 0 ? 160 : 255);
        stInkBox const label = InkBox(labelled, background, std::clamp(w / 200, 1, 8));
        EXPECT_LT(label.top, h / 8);
        EXPECT_LT(label.left, w / 16);
    }
}

// The cities' backgrounds tell the cities apart at a glance: each shows its own sky colour, which
// the generator's table gives the picture tests.
TEST(SpritePicture, EachCitysBackgroundShowsItsOwnSkyAboveItsSkyline) {
    int const entryBackgrounds[4] = {751, 676, 324, 323};  // Chicago, London, San Francisco, New York
    std::vector<nsToolkit::Rgba> skies;
    for (int const id : entryBackgrounds) {
        stImageFileData const& row = ImageFileList[id];
        SCOPED_TRACE(row.fileName);
        int const w = static_cast<int>(row.realSize[0]);
        int const h = static_cast<int>(row.realSize[1]);
        nsToolkit::Rgba const sky = nsDataGen::SpritePanelColour(id);
        nsToolkit::stImage const picture = nsDataGen::SpritePicture(id, row.fileName, w, h, row.alpha != 0);
        auto const at = [&](int x, int y) { return &picture.rgba[4 * (static_cast<std::size_t>(y) * w + x)]; };
        EXPECT_TRUE(std::equal(sky.begin(), sky.end(), at(w / 2, 12)));
        EXPECT_TRUE(std::equal(sky.begin(), sky.end(), at(12, h / 3)));
        // The skyline: most of the bottom row inside the frame is building.
        int buildings = 0;
        for (int x = 8; x < w - 8; ++x) buildings += std::equal(sky.begin(), sky.end(), at(x, h - 12)) ? 0 : 1;
        EXPECT_GT(buildings, (w - 16) * 3 / 4);
        for (nsToolkit::Rgba const& other : skies) EXPECT_NE(other, sky);
        skies.push_back(sky);
    }
}

// A plain fill stays the colour the fader draws with.
TEST(SpritePicture, TheFadersMasksAreBlackAndWhiteWithoutFrameOrWords) {
    for (int const id : {59, 117}) {
        stImageFileData const& row = ImageFileList[id];
        int const w = static_cast<int>(row.realSize[0]);
        int const h = static_cast<int>(row.realSize[1]);
        nsToolkit::stImage const image = nsDataGen::SpritePicture(id, row.fileName, w, h, false);
        std::uint8_t const level = id == 59 ? 0 : 255;
        EXPECT_TRUE(std::all_of(image.rgba.begin(), image.rgba.end(), [&](std::uint8_t v) { return v == level || v == 255; }))
            << row.fileName;
        EXPECT_EQ(image.rgba[0], level);
    }
}

TEST(SpriteWords, ThePicturesOfAPlayReadAsWords) {
    struct stCase {
        char const* stem;
        char const* words;
    };
    stCase const cases[] = {
        {"sel_city_name_SF", "SAN FRANCISCO"},      {"sel_city_name_NY", "NEW YORK"},
        {"sel_city_name_london", "LONDON"},          {"sel_city_name_chicago", "CHICAGO"},
        {"sel_city_icon_l_chicago", "CHICAGO"},      {"sel_car_name_maz_fd3s", "MAZDA RX-7"},
        {"sel_car_name_dod_srt10", "VIPER SRT-10"}, {"sel_car_icon_s_nis_bnr34_tuned", "SKYLINE GT-R"},
        {"sel_car_title", "SELECT CAR"},             {"sel_city_title", "SELECT STAGE"},
        {"sel_pin_title", "ENTER YOUR PIN"},         {"sel_gameover_message", "THIS GAME IS FICTION. OBEY TRAFFIC LAWS"},
        {"sel_continue_insert", "INSERT"},           {"sel_continue_continue", "CONTINUE?"},
        {"sel_get_enter2_blur", "SAVE YOUR GHOST"},  {"sel_rule0_title", "RULES"},
        {"cp_start_go_go_add", "GO!"},               {"EX51107", "HOW TO PLAY"},
        // Counts, ranks and letters.
        {"sel_time_7", "7"},                         {"sel_common_credit_0", "0"},
        {"sel_continue_num_O3", "3"},                {"sel_continue_mirror_coins_num_5O", "5"},
        {"cp_finish_2", "2ND"},                      {"cp_finish_8_blur", "8TH"},
        {"sel_profile_no_month_12", "DEC"},          {"cp_start_city_london_d", "D"},
        {"sel_rule0_title_add_w", "W"},
        // The rule for the rest: the name's words, no prefix, counters or effect suffixes.
        {"sel_list_bg_fire_1", "LIST FIRE"},         {"sel_dressup_kirakira_maru1", "DRESS UP SPARKLE MARU1"},
        {"cp_h_meter_rev_ramp", "METER REV RAMP"},
        // The race HUD's cells.
        {"cp_h_time_time", "TIME"}, {"cp_h_timeup_up_blur", "UP"}, {"cp_h_pos_pos", "POS"},
        {"cp_h_remaining_s_slash", "/"}, {"cp_mes_keep_A", "A"}, {"cp_h_pos_t_add", "T"},
    };
    for (stCase const& c : cases) {
        EXPECT_EQ(nsDataGen::SpriteWords(c.stem), c.words) << c.stem;
    }
}

TEST(SpriteWords, EveryPictureOfTheTableShowsWordsAndNoneShowsItsIdOrFileName) {
    for (int id = IMAGE_ID_FIRST_VALID; id < IMAGE_FILE_COUNT; ++id) {
        char const* const file = ImageFileList[id].fileName;
        if (file == nullptr || file[0] == '\0') continue;
        std::string const stem = nsDataGen::StemOf(file);
        std::string const words = nsDataGen::SpriteWords(stem);
        EXPECT_FALSE(words.empty()) << stem;
        EXPECT_EQ(words.find("ID "), std::string::npos) << stem;
        EXPECT_EQ(words.find('_'), std::string::npos) << stem << ": " << words;
        EXPECT_TRUE(std::none_of(words.begin(), words.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }))
            << stem << ": " << words;
    }
}

// Pictures a screen lays over part of another keep their words out of that part: the car select's
// PIN message left of the PIN panel, the rule pages' messages left of their icons, the icons' words
// right of the messages; the PIN panels a play without a PIN shows are empty frames.
TEST(SpritePicture, WordsStayInTheColumnsOtherPicturesLeaveAndThePinPanelsAreEmptyFrames) {
    struct stCase {
        int id;
        float left;   // no ink left of this fraction of the width
        float right;  // nor right of this one
    };
    stCase const cases[] = {
        {251, 0.0f, 0.72f},  // sel_rule2_mes1, under its icon from 0.78
        {359, 0.0f, 0.72f},  // sel_rule3_mes_1
        {355, 0.6f, 1.0f},   // sel_rule2_icon1
        {352, 0.0f, 0.38f},  // sel_rule1_bg_NY, under its message from 0.39
    };
    for (stCase const& c : cases) {
        stImageFileData const& row = ImageFileList[c.id];
        SCOPED_TRACE(row.fileName);
        int const w = static_cast<int>(row.realSize[0]);
        int const h = static_cast<int>(row.realSize[1]);
        nsToolkit::stImage const picture = nsDataGen::SpritePicture(c.id, row.fileName, w, h, row.alpha != 0);
        // The words' box above a city's skyline (the skyline is no ink of the words).
        nsToolkit::stImage top = picture;
        top.height = h * 11 / 20;
        top.rgba.resize(static_cast<std::size_t>(w) * top.height * 4);
        stInkBox const box = InkBox(top, nsDataGen::SpritePanelColour(c.id), 8);
        ASSERT_GE(box.right, box.left) << "no words drawn";
        EXPECT_GE(box.left, static_cast<int>(c.left * static_cast<float>(w)));
        EXPECT_LT(box.right, static_cast<int>(c.right * static_cast<float>(w)));
        EXPECT_GT(box.right - box.left, w / 8);
    }
    for (int id = 635; id <= 639; ++id) {  // sel_car_pin_panel_1..5
        stImageFileData const& row = ImageFileList[id];
        int const side = static_cast<int>(row.realSize[0]);
        ASSERT_EQ(nsDataGen::SpriteShape(nsDataGen::StemOf(row.fileName)), nsDataGen::enSpriteShape::Frame) << row.fileName;
        nsToolkit::stImage const picture = nsDataGen::SpritePicture(id, row.fileName, side, side, row.alpha != 0);
        stInkBox const box = InkBox(picture, nsDataGen::SpritePanelColour(id), side / 16);
        EXPECT_LT(box.right, box.left) << row.fileName << ": something drawn inside the frame";
        nsToolkit::Rgba const frame = nsDataGen::SpritePalette(nsDataGen::enSpriteFamily::Pin).frame;
        EXPECT_TRUE(std::equal(frame.begin(), frame.end(), &picture.rgba[4 * (static_cast<std::size_t>(side / 2) * side + 2)]));
    }
}

// The menus' common background and its glow lie behind every menu's pictures (the continue count,
// the car): a framed panel without words; the glows and flashes of buttons and the start are spots.
TEST(SpritePicture, TheMenusBackgroundAndItsGlowAreWordlessPanelsAndGlowsAreSpots) {
    for (int const id : {201, 981}) {  // sel_common_bg, sel_common_bg_effect_02
        stImageFileData const& row = ImageFileList[id];
        SCOPED_TRACE(row.fileName);
        int const w = static_cast<int>(row.realSize[0]);
        int const h = static_cast<int>(row.realSize[1]);
        ASSERT_EQ(nsDataGen::SpriteShape(nsDataGen::StemOf(row.fileName)), nsDataGen::enSpriteShape::Panel);
        nsToolkit::stImage const picture = nsDataGen::SpritePicture(id, row.fileName, w, h, row.alpha != 0);
        stInkBox const box = InkBox(picture, nsDataGen::SpritePanelColour(id), std::max(2, std::min(w, h) / 16));
        EXPECT_LT(box.right, box.left) << "words drawn on the panel";
    }
    for (char const* stem : {"sel_pin_button_effect", "sel_pin_button_effect_blur", "cp_start_go_effect_flash_2"}) {
        EXPECT_EQ(nsDataGen::SpriteShape(stem), nsDataGen::enSpriteShape::Spot) << stem;
    }
}

// The nitro page names the car once, on its first picture: the second is the car seen from its
// side, a solid silhouette much wider than tall in the panel's middle, not lines of letters.
TEST(SpritePicture, TheNitroPagesSecondCarPictureIsTheCarsSideView) {
    for (int const id : {1106, 1215, 1111, 1109, 758, 908, 824, 1166}) {  // sel_get_<car>_image_02
        stImageFileData const& row = ImageFileList[id];
        SCOPED_TRACE(row.fileName);
        int const w = static_cast<int>(row.realSize[0]);
        int const h = static_cast<int>(row.realSize[1]);
        ASSERT_EQ(nsDataGen::SpriteShape(nsDataGen::StemOf(row.fileName)), nsDataGen::enSpriteShape::Car);
        nsToolkit::Rgba const panel = nsDataGen::SpritePanelColour(id);
        nsToolkit::stImage const picture = nsDataGen::SpritePicture(id, row.fileName, w, h, row.alpha != 0);
        stInkBox const box = InkBox(picture, panel, std::max(2, h / 16));
        ASSERT_GE(box.right, box.left) << "nothing drawn";
        int const boxW = box.right - box.left + 1;
        int const boxH = box.bottom - box.top + 1;
        EXPECT_GT(boxW, w / 2);
        EXPECT_GT(boxW, 2 * boxH);
        EXPECT_NEAR(box.left + boxW / 2, w / 2, w / 32);
        int inked = 0;
        for (int y = box.top; y <= box.bottom; ++y) {
            for (int x = box.left; x <= box.right; ++x) {
                std::uint8_t const* p = &picture.rgba[4 * (static_cast<std::size_t>(y) * w + x)];
                inked += std::equal(panel.begin(), panel.end(), p) ? 0 : 1;
            }
        }
        EXPECT_GT(inked * 2, boxW * boxH) << "under half of the car's box inked";
    }
}

// A glow and a shadow lie over or under another picture at its place: the glow is its spot on
// clear and the shadow a dark translucent fill, neither a panel or frame of its own.
TEST(SpritePicture, GlowsAreSpotsOnClearAndShadowsDarkFills) {
    for (int const id : {554, 820}) {  // sel_gameover_light, sel_gameover_shadow_2
        stImageFileData const& row = ImageFileList[id];
        SCOPED_TRACE(row.fileName);
        int const w = static_cast<int>(row.realSize[0]);
        int const h = static_cast<int>(row.realSize[1]);
        nsToolkit::stImage const picture = nsDataGen::SpritePicture(id, row.fileName, w, h, row.alpha != 0);
        bool const glow = id == 554;
        for (int const y : {0, 2, h / 2}) {
            for (int const x : {0, 2, w - 1}) {
                std::uint8_t const* const p = &picture.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                                             static_cast<std::size_t>(x)) * 4];
                if (glow) {
                    EXPECT_EQ(0, p[3]) << x << "," << y;
                } else {
                    EXPECT_LT(p[0] + p[1] + p[2], 48) << x << "," << y;
                    EXPECT_LT(p[3], 160) << x << "," << y;
                }
            }
        }
        if (glow) {
            std::uint8_t const* const middle = &picture.rgba[(static_cast<std::size_t>(h / 2) * static_cast<std::size_t>(w) +
                                                              static_cast<std::size_t>(w / 2)) * 4];
            EXPECT_GT(middle[3], 200) << "the spot";
        }
    }
}

// Each cell that the UV table cuts from a HUD atlas shows what the HUD draws from it: the mapped
// pictures' words large in their cell, a rule as a bar, a photo frame as an empty frame, and a cell
// that nothing maps as an empty framed cell, never a file name or a row number.
TEST(HudAtlas, EveryCellShowsWhatItIsAndNoneItsNameOrRowNumber) {
    int const atlas = 65;  // cp_pack_03: position, time, time up, nitro and photo cells
    nsToolkit::stImage const image = nsDataGen::HudAtlasPicture(atlas);
    auto const cell = [&](int row) {
        stImageUVData const& uv = ImageUVList[row];
        EXPECT_EQ(uv.imageId, atlas);
        int const x0 = static_cast<int>(uv.left * static_cast<float>(image.width));
        int const y0 = static_cast<int>(uv.top * static_cast<float>(image.height));
        int const x1 = static_cast<int>(uv.right * static_cast<float>(image.width));
        int const y1 = static_cast<int>(uv.bottom * static_cast<float>(image.height));
        // The white ink inside the cell's frame: its box.
        stInkBox box;
        for (int y = y0 + 4; y < y1 - 4; ++y) {
            for (int x = x0 + 4; x < x1 - 4; ++x) {
                std::uint8_t const* p = &image.rgba[4 * (static_cast<std::size_t>(y) * image.width + x)];
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
                }
            }
        }
        return std::pair<stInkBox, int>{box, y1 - y0};
    };
    for (int const row : {149, 175, 125}) {  // "TIME", "UP", "POS": words as tall as a quarter of the cell
        SCOPED_TRACE(row);
        auto const [box, height] = cell(row);
        ASSERT_GE(box.right, box.left);
        EXPECT_GT(box.bottom - box.top, height / 4);
    }
    {
        auto const [line, height] = cell(132);  // cp_h_pos_line: a bar, wide and flat
        ASSERT_GE(line.right, line.left);
        EXPECT_LT(line.bottom - line.top, height / 4);
        EXPECT_GT(line.right - line.left, height);
    }
    for (int const row : {164, 173, 189}) {  // mapped by no table
        SCOPED_TRACE(row);
        auto const [box, height] = cell(row);
        EXPECT_LT(box.right, box.left) << "something drawn in an unmapped cell";
    }
}

TEST(SpriteWords, LongWordsAreCutIntoBalancedLines) {
    EXPECT_EQ(nsDataGen::SpriteLines("GAME OVER", 512, 128), (std::vector<std::string>{"GAME OVER"}));
    EXPECT_EQ(nsDataGen::SpriteLines("BEAT THE GHOSTS TO THE GOAL", 460, 100),
              (std::vector<std::string>{"BEAT THE GHOSTS", "TO THE GOAL"}));
    EXPECT_EQ(nsDataGen::SpriteLines("SAN FRANCISCO", 100, 100), (std::vector<std::string>{"SAN", "FRANCISCO"}));
}

}  // namespace

// The image table's names are the art's file names, not what a player reads: flashes and lights
// are glows, shadows, the entry list's shutter windows and masks plain panels, the photo place
// without a photo an empty frame, and no picture drawn with words reads those names' words.
TEST(SpriteWords, NoPictureTheGameShowsReadsAnImageTableName) {
    for (char const* stem : {"sel_list_window_01", "sel_gameover_shadow_2", "sel_gameover_light", "cp_h_fotavi_nodata",
                             "cp_start_go_effect_flash", "sel_pin_panel_flash", "sel_rule_black_moji_mask"}) {
        EXPECT_NE(nsDataGen::SpriteShape(stem), nsDataGen::enSpriteShape::Words) << stem;
    }
    static char const* const nameWords[] = {"WINDOW", "SHADOW", "LIGHT", "FLASH", "EFFECT", "NO DATA", "MASK"};
    for (int id = IMAGE_ID_FIRST_VALID; id < IMAGE_FILE_COUNT; ++id) {
        char const* const file = ImageFileList[id].fileName;
        if (file == nullptr || file[0] == '\0') continue;
        std::string const stem = nsDataGen::StemOf(file);
        if (nsDataGen::SpriteShape(stem) != nsDataGen::enSpriteShape::Words) continue;
        std::string const words = nsDataGen::SpriteWords(stem);
        for (char const* name : nameWords) {
            EXPECT_EQ(words.find(name), std::string::npos) << id << " " << stem << ": " << words;
        }
    }
}
