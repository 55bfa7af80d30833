// The HUD's sample data against what the HUD elements play: every segment lies inside its file,
// every placeholder they replace is in the file, the sheet's sound frames fall where the
// animations show their words, and two runs write the same bytes.
#include "datagen/DataGenerator.h"
#include "toolkit/BuildPaths.h"
#include "datagen/HudSample.h"
#include "toolkit/LabelFont.h"
#include "data/sprite/sprite_data.h"
#include "data/sprite/sprite_uv_data.h"
#include "race_console/RaceConsoleTables.h"

#include "support/TempDir.h"
#include "race_console/HudAnmFile.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using namespace nsRaceConsole;

// A stretch of frames from start up to, but not including, start + count: {ANIME_TIME, 200, 40}
// covers 200 to 239.
struct stSegment {
    int anime;
    int start;
    int count;  // 0: to the end
};

// Every segment the elements start, as their code starts them.
std::vector<stSegment> const PLAYED = {
    {ANIME_TIME, 0, 60},    {ANIME_TIME, 200, 40},  {ANIME_TIME, 240, 60},  {ANIME_KEEP, 0, 0},
    {ANIME_KEEP, 0, 180},   {ANIME_PUSH, 0, 0},     {ANIME_PUSH, 0, 180},   {ANIME_METER, 0, 50},
    {ANIME_METER, 60, 60},  {ANIME_METER, 50, 1},   {ANIME_METER, 120, 30}, {ANIME_NEEDLE, 0, 0},
    {ANIME_FEET, 0, 0},     {ANIME_FEET, 0, 30},    {ANIME_FEET, 30, 60},   {ANIME_FEET, 90, 60},
    {ANIME_FEET, 150, 60},  {ANIME_FEET, 210, 60},  {ANIME_FEET, 270, 20},  {ANIME_MILE, 0, 0},
    {ANIME_MILE, 0, 1},     {ANIME_MILE, 380, 10},  {ANIME_MILE, 390, 60},  {ANIME_MILE, 450, 20},
    {ANIME_MILE, 500, 10},  {ANIME_MILE, 510, 60},  {ANIME_MILE, 570, 20},  {ANIME_MILE, 620, 10},
    {ANIME_MILE, 630, 60},  {ANIME_MILE, 690, 20},  {ANIME_MILE, 740, 10},  {ANIME_MILE, 750, 60},
    {ANIME_MILE, 810, 20},  {ANIME_START, 0, 1},    {ANIME_START, 0, 0},    {30, 0, 1},
    {30, 0, 0},             {31, 0, 1},             {31, 0, 0},             {32, 0, 1},
    {32, 0, 0},             {33, 0, 1},             {33, 0, 0},             {ANIME_POS, 0, 60},
    {ANIME_POS, 121, 20},   {ANIME_POS, 151, 20},   {ANIME_POS, 180, 20},
    // Signs, finish, finishing position and the nitro gauge.
    {ANIME_CAUTION, 0, 1},  {ANIME_CAUTION, 0, 98},  {ANIME_CAUTION, 100, 98}, {ANIME_CAUTION, 200, 98},
    {ANIME_CAUTION, 300, 60}, {ANIME_CAUTION, 360, 30}, {ANIME_FINISH, 0, 0}, {ANIME_FINISH_POS, 0, 0},
    {ANIME_FINISH_POS, 0, 100}, {ANIME_FINISH_POS, 300, 100}, {ANIME_NITRO, 0, 60}, {ANIME_NITRO, 331, 60},
    {ANIME_NITRO, 60, 60},  {ANIME_NITRO, 180, 30},  {ANIME_NITRO, 210, 60},  {ANIME_NITRO, 270, 30},
    {ANIME_NITRO, 300, 30}, {ANIME_NITRO_FIRE, 0, 0}, {ANIME_NITRO_PART, 0, 120}, {ANIME_NITRO_PART, 60, 60},
    {ANIME_NITRO_PART, 180, 30}, {ANIME_NITRO_PART, 210, 60}, {ANIME_NITRO_PART, 480, 30},
    {ANIME_NITRO_PART, 510, 60}, {ANIME_NITRO_PART, 330, 30}, {ANIME_NITRO_PART, 360, 60},
    {ANIME_NITRO_PART, 270, 20}, {ANIME_NITRO_PART, 120, 60}, {ANIME_NITRO_PART, 570, 30},
    {ANIME_NITRO_PART, 420, 30}, {ANIME_NITRO_PART, 300, 30}, {ANIME_NITRO_PART, 450, 30},
};

// In a replacement pair the first number is the placeholder's image id in the animation, and the
// second is the row of ImageUVList drawn in its place. Only the first is wanted here, as the
// animation files are searched for the ids they hold.
template <std::size_t N>
std::vector<int> Placeholders(std::array<tReplace, N> const& table) {
    std::vector<int> ids;
    for (tReplace const& r : table) ids.push_back(r.first);
    return ids;
}

// The placeholders each animation's element replaces: its table and the images it sets later.
std::map<int, std::vector<int>> Replaced() {
    std::map<int, std::vector<int>> replaced{
        {ANIME_TIME, Placeholders(TIME_REPLACE_TABLE)},
        {ANIME_KEEP, Placeholders(KEEP_REPLACE_TABLE)},
        {ANIME_PUSH, Placeholders(PUSH_REPLACE_TABLE)},
        {ANIME_METER, Placeholders(METER_REPLACE_TABLE)},
        {ANIME_NEEDLE, {NEEDLE_REPLACE.first}},
        {ANIME_FEET, Placeholders(REMAINING_FEAT_REPLACE_TABLE)},
        {ANIME_MILE, Placeholders(REMAINING_MILE_REPLACE_TABLE)},
        {ANIME_START, Placeholders(START_REPLACE_TABLE)},
        {ANIME_POS, Placeholders(POS_REPLACE_TABLE)},
    };
    // The needle's place in the meter isn't a row of the meter's table, so it is added by hand;
    // otherwise its loss from the file would go unnoticed.
    replaced[ANIME_METER].push_back(NEEDLE_PLACE_IMAGE);
    replaced[ANIME_CAUTION] = Placeholders(CAUTION_REPLACE_TABLE);
    replaced[ANIME_FINISH] = Placeholders(FINISH_REPLACE_TABLE);
    // The finishing position takes just the first row of the finish table, plus the plain, add and
    // blur images of two digits. Each image array contributes its entries 0 and 1.
    replaced[ANIME_FINISH_POS] = {FINISH_REPLACE_TABLE[0].first, FINISH_POS_IMAGES[0], FINISH_POS_ADD_IMAGES[0],
                                  FINISH_POS_BLUR_IMAGES[0], FINISH_POS_IMAGES[1], FINISH_POS_ADD_IMAGES[1],
                                  FINISH_POS_BLUR_IMAGES[1]};
    replaced[ANIME_NITRO] = Placeholders(NITRO_LAYOUT_REPLACE_TABLE);
    replaced[ANIME_NITRO_FIRE] = Placeholders(NITRO_FIRE_REPLACE_TABLE);
    replaced[ANIME_NITRO_PART] = Placeholders(NITRO_PART_REPLACE_TABLE);
    // The stage table serves all four intros: each intro holds the rows of its own city's atlas.
    std::map<int, int> const cityAtlas{{32, 784}, {33, 727}, {31, 382}, {30, 381}};
    for (auto const& city : cityAtlas) {
        for (tReplace const& r : STAGE_REPLACE_TABLE) {
            // A row belongs to a city when the picture its UV row points into is that city's
            // atlas. The placeholder id alone doesn't tell the cities apart.
            if (ImageUVList[r.second].imageId == city.second) replaced[city.first].push_back(r.first);
        }
    }
    return replaced;
}

TEST(HudSampleData, EverySegmentTheElementsPlayLiesInsideItsFile) {
    for (stSegment const& s : PLAYED) {
        stHudAnmFile const file = stHudAnmFile::Read(nsDataGen::HudAnimationFile(s.anime));
        // Stops on a file without frames, where the comparisons below would say nothing useful
        // about the segment.
        ASSERT_GT(file.frames, 0) << s.anime;
        // Needed besides the next check for segments with count 0, which run to the end: there
        // start + 0 could equal the frame count and pass, although no frame is left to play. For a
        // counted segment such as {ANIME_METER, 120, 30} the next check is the stricter one and
        // asks for 150 frames.
        EXPECT_LT(s.start, file.frames) << s.anime << " from " << s.start;
        EXPECT_LE(s.start + s.count, file.frames) << s.anime << " from " << s.start << " count " << s.count;
    }
}

TEST(HudSampleData, EveryImageTheElementsReplaceOccursInItsFile) {
    for (auto const& anime : Replaced()) {
        std::set<int> const present = stHudAnmFile::Read(nsDataGen::HudAnimationFile(anime.first)).allImages();
        // An empty list would let the loop below pass without testing anything, for example if a
        // city's atlas number no longer matched any row of the stage table.
        ASSERT_FALSE(anime.second.empty()) << anime.first;
        for (int id : anime.second) {
            EXPECT_EQ(1u, present.count(id)) << "animation " << anime.first << " lacks image " << id;
        }
    }
}

// While an element plays, the player sees only the pieces laid out for that stretch: the table's
// other letters and words (which the element binds but does not show there) never come with them.
TEST(HudSampleData, EveryFrameOfAStretchShowsOnlyThePiecesLaidOutForIt) {
    // Both ends belong to the stretch, unlike the start and count of stSegment: the loop
    // {ANIME_MILE, 390, 60} is written 390 to 449 here.
    struct stStretch {
        int anime;
        int first;
        int last;
        std::set<int> shown;
    };
    std::vector<stStretch> const stretches = {
        {ANIME_TIME, 0, 59, {231, TIME_DIGIT_IMAGES[0], TIME_DIGIT_IMAGES[1], TIME_DIGIT_IMAGES[2]}},
        {ANIME_POS, 0, 59, {375, 456, 62, 224}},
        // A change's last frame, held until the next change: the new place alone.
        {ANIME_POS, 140, 140, {375, 456, 61, 223}},
        {ANIME_POS, 170, 170, {375, 456, 61, 223}},
        {ANIME_KEEP, 0, 179, {134}},
        {ANIME_PUSH, 0, 179, {137}},
        {ANIME_FEET, 30, 89,
         {FEET_DIGIT_IMAGES[0], FEET_DIGIT_IMAGES[1], FEET_DIGIT_IMAGES[2], FEET_DIGIT_IMAGES[3], FEET_UNIT_IMAGE}},
        {ANIME_MILE, 390, 449, {DISTANCE_PLURAL_IMAGE, 533}},
        {ANIME_NITRO, 60, 119, {168, 141}},
        // The start's words one at a time: READY, SET, the letters of GO, then GO! over its flashes.
        {ANIME_START, 31, 89, {235}},
        {ANIME_START, 90, 149, {158}},
        {ANIME_START, 150, 179, {195, 196}},
        {ANIME_START, 180, 209, {536, 1055, 1180, 1181}},
    };
    for (stStretch const& s : stretches) {
        stHudAnmFile const file = stHudAnmFile::Read(nsDataGen::HudAnimationFile(s.anime));
        // The frames are indexed directly below, so the file must reach past the last one before
        // the loop starts.
        ASSERT_GT(file.frames, s.last) << s.anime;
        for (int f = s.first; f <= s.last; ++f) {
            std::vector<int> const& ids = file.images[static_cast<std::size_t>(f)];
            EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), s.shown) << "animation " << s.anime << " frame " << f;
            // Comparing sets hides repeats, so the count is compared as well: an image drawn twice
            // in a frame leaves the set equal but makes the list longer.
            EXPECT_EQ(ids.size(), s.shown.size()) << "animation " << s.anime << " frame " << f;
        }
    }
}

TEST(HudSampleData, TheFeetLoopsShowFourThreeTwoAndOneDigits) {
    stHudAnmFile const file = stHudAnmFile::Read(nsDataGen::HudAnimationFile(ANIME_FEET));
    for (int layout = 0; layout < 4; ++layout) {
        // Looks at the first and last frame of each 60-frame loop. Layout 0 gives 30 and 89,
        // layout 3 gives 210 and 269.
        for (int frame : {30 + 60 * layout, 89 + 60 * layout}) {
            for (int i = 0; i < 4; ++i) {
                // Digits drop out from the front: layout 0 shows all four, layout 2 only digits 2
                // and 3, and layout 3 just the last one.
                EXPECT_EQ(i >= layout, file.shows(frame, FEET_DIGIT_IMAGES[static_cast<std::size_t>(i)]))
                    << "frame " << frame << " digit " << i;
            }
        }
    }
}

TEST(HudSampleData, TheRevLampShowsOnlyOnItsLoopAndBlinks) {
    stHudAnmFile const file = stHudAnmFile::Read(nsDataGen::HudAnimationFile(ANIME_METER));
    int shown = 0;
    for (int f = 0; f < file.frames; ++f) {
        bool const lamp = file.shows(f, 602);
        if (f < 60 || f > 119) {
            EXPECT_FALSE(lamp) << f;
        }
        shown += lamp ? 1 : 0;
    }
    // Together the two bounds make it a blink: the lamp is lit on some of the loop's 60 frames but
    // not on all of them.
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 60);
}

// Binary mode keeps the bytes as written, carriage returns included, which SheetCells relies on to
// find the end of a row. A file that can't be opened yields an empty string and no error.
std::string ReadFile(boost::filesystem::path const& path) {
    std::ifstream in(path.string(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs the one generator step of that name with root as its output directory. False means either
// that the step failed or that no step has the name, so callers assert on the result before
// reading any output.
bool RunStep(std::string const& name, std::string const& root) {
    for (nsDataGen::stStep const& step : nsDataGen::Steps()) {
        if (step.name == name) return step.run(nsDataGen::stContext{root, GAME_ASSET_DIR});
    }
    return false;
}

// The cells of the sheet's row that starts with the item ("Name": the titles).
std::vector<std::string> SheetCells(std::string const& sheet, std::string const& item) {
    std::vector<std::string> row;
    // The line break before and the comma after make the item match a whole first cell:
    // "RaceReady" doesn't find the "RaceReadyVoice" row. A row on the very first line of the sheet
    // has no line break before it and isn't found.
    std::size_t const at = sheet.find("\n" + item + ",");
    if (at == std::string::npos) return row;
    // The row is cut before its carriage return, which would otherwise stick to the last cell and
    // spoil a comparison of its text.
    std::string const line = sheet.substr(at + 1, sheet.find('\r', at + 1) - at - 1);
    std::stringstream in(line);
    // Empty cells in the middle are kept, so the columns stay in step with the titles. An empty
    // cell at the very end is dropped, so a row can be shorter than the title row and callers must
    // check its length or use at().
    for (std::string cell; std::getline(in, cell, ',');) row.push_back(cell);
    return row;
}

// Returns the first column with exactly this title, or -1. Callers have to rule out -1 before
// converting to size_t, where it would become a huge index.
int SheetColumn(std::vector<std::string> const& titles, std::string const& title) {
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (titles[i] == title) return static_cast<int>(i);
    }
    return -1;
}

// "se_course" and the cell right of it fall inside the intros; the three voice frames rise and
// fall where the start animation shows READY, SET and GO.
TEST(HudSampleData, TheSheetsSoundFramesFallWhereTheAnimationsShowTheirWords) {
    TempDir dir;
    ASSERT_TRUE(RunStep("tables_menu_param", dir.path()));
    std::string const sheet = ReadFile(boost::filesystem::path(dir.path()) / "data/csv/adjust_2d/menu_param.csv");
    auto cells = [&](std::string const& item) { return SheetCells(sheet, item); };
    std::vector<std::string> const titles = cells("Name");
    auto column = [&](std::string const& title) { return SheetColumn(titles, title); };
    std::vector<std::string> const ready = cells("RaceReady");
    int const se = column("se_course");
    ASSERT_GE(se, 0);
    // The second sound's frame is in the cell to the right of "se_course", which is why se + 1
    // must still lie within the row.
    ASSERT_LT(se + 1, static_cast<int>(ready.size()));
    int const first = std::stoi(ready[static_cast<std::size_t>(se)]);
    int const second = std::stoi(ready[static_cast<std::size_t>(se) + 1]);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    // All four intros share one pair of sound frames, so the later sound has to fall within each
    // of them.
    for (int city : ANIME_CITY) {
        EXPECT_LT(second, stHudAnmFile::Read(nsDataGen::HudAnimationFile(city)).frames) << city;
    }
    std::vector<std::string> const voice = cells("RaceReadyVoice");
    stHudAnmFile const start = stHudAnmFile::Read(nsDataGen::HudAnimationFile(ANIME_START));
    // Starting from 0 makes the first voice frame positive, and carrying each frame forward forces
    // the order READY, SET, GO.
    int previous = 0;
    std::pair<char const*, int> const words[] = {{"voice_ready_frame", 235}, {"voice_set_frame", 158}, {"voice_go_frame", 195}};
    for (auto const& word : words) {
        int const c = column(word.first);
        ASSERT_GE(c, 0) << word.first;
        int const frame = std::stoi(voice.at(static_cast<std::size_t>(c)));
        EXPECT_GT(frame, previous) << word.first;
        // The number beside each title is the image that must be on screen at the voice's frame:
        // 235 is shown from 31 to 89, 158 from 90 to 149 and 195 from 150 to 179.
        EXPECT_TRUE(start.shows(frame, word.second)) << word.first << " at " << frame;
        previous = frame;
    }
}

TEST(HudSampleData, TheSignSheetsFramesLieInsideTheirColoursSegments) {
    TempDir dir;
    ASSERT_TRUE(RunStep("tables_menu_param", dir.path()));
    std::string const sheet = ReadFile(boost::filesystem::path(dir.path()) / "data/csv/adjust_2d/menu_param.csv");
    std::vector<std::string> const titles = SheetCells(sheet, "Name");
    std::vector<std::string> const values = SheetCells(sheet, "Sign2D");
    struct stColour {
        char const* title;
        int first;
        int last;
    };
    // The ranges are the sign animation's segments with both ends included: 98 frames from 0, 100
    // and 200 for the colours, and 60 from 300 for the exclamation. A frame in a gap, such as 98
    // or 99, fails.
    for (stColour const c : {stColour{"sign_blue_frame", 0, 97}, stColour{"sign_yellow_frame", 100, 197},
                             stColour{"sign_red_frame", 200, 297}, stColour{"sign_exclamation_frame", 300, 359}}) {
        int const column = SheetColumn(titles, c.title);
        ASSERT_GE(column, 0) << c.title;
        ASSERT_LT(column, static_cast<int>(values.size())) << c.title;
        int const frame = std::stoi(values[static_cast<std::size_t>(column)]);
        EXPECT_GE(frame, c.first) << c.title;
        EXPECT_LE(frame, c.last) << c.title;
    }
    int const spurt = SheetColumn(titles, "spurt_feet");
    ASSERT_GE(spurt, 0);
    // Compared as text, so another spelling of the same number, such as 2000.0, would fail too.
    EXPECT_EQ("2000", SheetCells(sheet, "race_console").at(static_cast<std::size_t>(spurt)));
}

// The city intros' cells as their atlases hold them: each letter's cell (the picture's last
// character names the letter) and the cells that carry none.
struct stCityCells {
    int anime;
    int atlas;
    char const* name;
    std::map<int, char> letters;  // image id: letter
    std::vector<int> others;      // image ids
};

// Sorts the rows of the shared stage table into the four cities by atlas, and within a city into
// letters and other cells by the picture's file name. The letters are keyed by image id, so two
// pictures of the same letter both keep their entry.
std::vector<stCityCells> CityCells() {
    std::vector<stCityCells> cities{{32, 784, "CHICAGO", {}, {}},
                                    {33, 727, "LONDON", {}, {}},
                                    {31, 382, "SANFRANCISCO", {}, {}},
                                    {30, 381, "NEWYORK", {}, {}}};
    for (stCityCells& city : cities) {
        for (tReplace const& r : STAGE_REPLACE_TABLE) {
            if (ImageUVList[r.second].imageId != city.atlas) continue;
            std::string const file = ImageFileList[r.first].fileName;
            std::string const stem = file.substr(0, file.rfind('.'));
            char const last = stem.back();
            // A name ending in an underscore and one letter marks a letter cell: a stem ending in
            // "_c" is entered as 'C'. The stem needs at least two characters for this look back.
            // The casts to unsigned char matter because isalpha and toupper are undefined for
            // negative char values.
            if (stem[stem.size() - 2] == '_' && std::isalpha(static_cast<unsigned char>(last)) != 0) {
                city.letters[r.first] = static_cast<char>(std::toupper(static_cast<unsigned char>(last)));
            } else {
                city.others.push_back(r.first);
            }
        }
    }
    return cities;
}

// Finds the UV row that replaces a placeholder, or -1 if the stage table doesn't hold it. The
// callers index ImageUVList with the result unchecked, which works because their ids come from
// CityCells and so from this same table.
int UvRowOf(int image) {
    for (tReplace const& r : STAGE_REPLACE_TABLE) {
        if (r.first == image) return r.second;
    }
    return -1;
}

// A letter cell is the letter alone on clear, so that letters the screen moves side by side read
// as one name; the other cells are glows of one colour, without a word in them.
TEST(HudSampleData, TheCityIntrosLettersAreGlyphsOnClearAndItsOtherCellsCarryNoWords) {
    for (stCityCells const& city : CityCells()) {
        SCOPED_TRACE(city.name);
        nsToolkit::stImage const atlas = nsDataGen::HudAtlasPicture(city.atlas);
        // Four bytes a pixel, rows one after another from the top; p[3] is the alpha, and 0 there
        // means clear.
        auto pixel = [&](int x, int y) { return &atlas.rgba[4 * (static_cast<std::size_t>(y) * atlas.width + x)]; };
        auto box = [&](int image, int& x0, int& y0, int& x1, int& y1) {
            stImageUVData const& uv = ImageUVList[UvRowOf(image)];
            // UV edges are fractions of the sheet, so the product with its size can land a hair
            // below the whole texel. Rounding turns 63.9999 into 64, where a plain cast would give
            // 63. The right and bottom edges are exclusive.
            x0 = static_cast<int>(std::lround(uv.left * static_cast<float>(atlas.width)));
            y0 = static_cast<int>(std::lround(uv.top * static_cast<float>(atlas.height)));
            x1 = static_cast<int>(std::lround(uv.right * static_cast<float>(atlas.width)));
            y1 = static_cast<int>(std::lround(uv.bottom * static_cast<float>(atlas.height)));
        };
        // Guards the split by file name: if the letters weren't recognised, the loop below would
        // have little or nothing to check.
        ASSERT_GE(city.letters.size(), 4u);
        for (auto const& letter : city.letters) {
            int x0, y0, x1, y1;
            box(letter.first, x0, y0, x1, y1);
            int clear = 0, white = 0, covered = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    std::uint8_t const* p = pixel(x, y);
                    clear += p[3] == 0 ? 1 : 0;
                    white += p[3] > 200 && p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
                    covered += p[3] != 0 ? 1 : 0;
                }
            }
            // The limits scale with the cell. A cell of 64 by 64 has 4096 texels, so it needs more
            // than 40 white ones and fewer than 1024 that aren't clear.
            int const area = (x1 - x0) * (y1 - y0);
            EXPECT_GT(white, area / 100) << letter.second << ": the letter shows";
            EXPECT_LT(covered, area / 4) << letter.second << ": a panel, not a letter on clear";
            EXPECT_EQ(0, pixel(x0, y0)[3]) << letter.second;
            EXPECT_EQ(0, pixel(x1 - 1, y1 - 1)[3]) << letter.second;
        }
        ASSERT_FALSE(city.others.empty());
        for (int image : city.others) {
            int x0, y0, x1, y1;
            box(image, x0, y0, x1, y1);
            // Collects the colour without the alpha, so a glow that fades out still counts as one
            // colour, while lettering or a frame in another colour adds a second.
            std::set<std::array<std::uint8_t, 3>> colours;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    std::uint8_t const* p = pixel(x, y);
                    if (p[3] != 0) colours.insert({p[0], p[1], p[2]});
                }
            }
            EXPECT_EQ(1u, colours.size()) << image << ": words or a frame in a glow";
            std::uint8_t const* middle = pixel((x0 + x1) / 2, (y0 + y1) / 2);
            // The glow must be clearly visible at its centre; a single colour alone would also be
            // found in a cell with just a few faint texels.
            EXPECT_GT(middle[3], 100) << image;
        }
    }
}

// The intro spells the city's name left to right, comes in and leaves, lies in the band between
// the road signs (down to y 235) and the gear and meter (from y 440) where no HUD word lies, and
// shows nothing at its last frame, which it holds while the start animation plays.
TEST(HudSampleData, TheCityIntroSpellsItsNameBetweenTheHudsWordsAndLeavesNothingBehind) {
    for (stCityCells const& city : CityCells()) {
        SCOPED_TRACE(city.name);
        stHudAnmFile const file = stHudAnmFile::Read(nsDataGen::HudAnimationFile(city.anime));
        // Frames 60, 100 and 119 are indexed directly below, so the exact length has to be settled
        // first.
        ASSERT_EQ(120, file.frames);
        // Gives the letters visible in a frame as a word, ordered by their x position, and checks
        // on the way that each lies inside the band. Glow cells are skipped because they aren't in
        // the city's letter map.
        auto read = [&](int frame) {
            std::vector<std::pair<float, char>> shown;
            auto const& ids = file.images[static_cast<std::size_t>(frame)];
            for (std::size_t k = 0; k < ids.size(); ++k) {
                auto const letter = city.letters.find(ids[k]);
                if (letter == city.letters.end()) continue;
                // The places run parallel to the image ids, so k picks the position belonging to
                // ids[k].
                float const y = file.places[static_cast<std::size_t>(frame)][k].second;
                EXPECT_GE(y, 235.0f) << frame;
                // The lower edge is the top plus the cell's height scaled by 1024: a height of 0.1
                // at y 300 ends at 402.4 and fits above 440.
                EXPECT_LE(y + ImageUVList[UvRowOf(ids[k])].height * 1024.0f, 440.0f) << frame;
                shown.emplace_back(file.places[static_cast<std::size_t>(frame)][k].first, letter->second);
            }
            // Pairs compare by x first, which puts the letters in reading order whatever order the
            // file draws them in.
            std::sort(shown.begin(), shown.end());
            std::string word;
            for (auto const& s : shown) word += s.second;
            return word;
        };
        EXPECT_EQ(city.name, read(60));
        EXPECT_LT(read(5).size(), read(60).size()) << "the letters come in";
        // Called for the band checks inside read; the word itself is not used, as it changes while
        // the letters come and go.
        for (int frame = 30; frame < 118; ++frame) read(frame);  // the band, while it shows
        float x60 = 0.0f, x100 = 0.0f, y = 0.0f;
        // The letter with the lowest image id, as the map is ordered by id; this needn't be the
        // leftmost one. The same image is followed from frame 60 to 100, and its x must have
        // become smaller.
        int const first = city.letters.begin()->first;
        if (file.place(60, first, x60, y) && file.place(100, first, x100, y)) {
            EXPECT_LT(x100, x60) << "the letters leave";
        }
        EXPECT_TRUE(file.images[119].empty()) << "the held last frame shows something";
    }
}

TEST(HudSampleData, TwoRunsWriteTheSameBytes) {
    TempDir a;
    TempDir b;
    ASSERT_TRUE(RunStep("sprites_hud", a.path()));
    ASSERT_TRUE(RunStep("sprites_hud", b.path()));
    int files = 0;
    for (auto const& entry : boost::filesystem::recursive_directory_iterator(a.path())) {
        if (!boost::filesystem::is_regular_file(entry.path())) continue;
        // Moves the file's path from the first root to the second, so each file is compared with
        // its namesake from the other run.
        boost::filesystem::path const other =
            boost::filesystem::path(b.path()) / boost::filesystem::relative(entry.path(), a.path());
        EXPECT_EQ(ReadFile(entry.path()), ReadFile(other)) << entry.path();
        ++files;
    }
    // Without this count an empty output directory would pass, since the loop would have compared
    // nothing.
    EXPECT_GT(files, 100);
}

}  // namespace

namespace {

TEST(HudSampleData, EveryShotSegmentShowsWhatItsStateMeans) {
    stHudAnmFile const file = stHudAnmFile::Read(nsDataGen::HudAnimationFile(ANIME_NITRO_PART));
    // The last run below ends at frame 599, and shows is asked about every frame up to it.
    ASSERT_GE(file.frames, 600);
    // STOCK shows the full picture alone, BURNING the full picture with its highlights, and USED
    // the empty picture. The checks below derive each image's visibility from these three states.
    enum emShows { STOCK, BURNING, USED };
    struct stRun {
        int first;
        int last;
        emShows shows;
    };
    // First and last frame are both included. The frames 290 to 299 belong to no run and are left
    // unchecked.
    for (stRun const r : {stRun{0, 119, STOCK}, stRun{120, 179, USED}, stRun{180, 269, BURNING},
                          stRun{270, 289, USED}, stRun{300, 329, STOCK}, stRun{330, 449, USED},
                          stRun{450, 479, USED}, stRun{480, 599, STOCK}}) {
        for (int f = r.first; f <= r.last; ++f) {
            EXPECT_EQ(r.shows != USED, file.shows(f, NITRO_FULL_IMAGE)) << f;
            EXPECT_EQ(r.shows == USED, file.shows(f, NITRO_EMPTY_IMAGE)) << f;
            for (int highlight = 603; highlight <= 608; ++highlight) {
                // All six highlights, 603 to 608, must appear together while burning and be absent
                // in the other two states.
                EXPECT_EQ(r.shows == BURNING, file.shows(f, highlight)) << f << " " << highlight;
            }
        }
    }
}

}  // namespace

namespace {

// The needle is drawn turned and three times its size with linear filtering, which at its cell's
// edges mixes in the texels just outside the cell: they must be clear, or a box shows round it.
TEST(HudSampleData, TheNeedlesCellIsRingedWithClearTexelsSoNoBoxShowsRoundIt) {
    stImageUVData const& uv = ImageUVList[NEEDLE_REPLACE.second];
    nsToolkit::stImage const atlas = nsDataGen::HudAtlasPicture(uv.imageId);
    auto alpha = [&](int x, int y) { return atlas.rgba[4 * (static_cast<std::size_t>(y) * atlas.width + x) + 3]; };
    int const x0 = static_cast<int>(std::lround(uv.left * static_cast<float>(atlas.width)));
    int const y0 = static_cast<int>(std::lround(uv.top * static_cast<float>(atlas.height)));
    int const x1 = static_cast<int>(std::lround(uv.right * static_cast<float>(atlas.width)));
    int const y1 = static_cast<int>(std::lround(uv.bottom * static_cast<float>(atlas.height)));
    // The ring lies one texel outside the cell, at x0 - 1, y0 - 1, x1 and y1. The cell therefore
    // can't touch the sheet's border, or the reads below would leave the picture or wrap into a
    // neighbouring row.
    ASSERT_TRUE(x0 > 0 && y0 > 0 && x1 < atlas.width && y1 < atlas.height) << "the cell lies inside the sheet";
    int needle = 0;
    for (int y = y0; y < y1; ++y) {
        // Counts fully opaque texels only; a blank cell would pass the ring check without holding
        // a needle.
        for (int x = x0; x < x1; ++x) needle += alpha(x, y) == 255 ? 1 : 0;
    }
    EXPECT_GT(needle, 0) << "the needle shows";
    std::vector<std::string> opaque;
    // The rows above and below the cell include the four corners; the side columns further down
    // leave them out, so no texel is listed twice. For a cell from 10 to 20 in x this visits 9 to
    // 20.
    for (int x = x0 - 1; x <= x1; ++x) {
        for (int const y : {y0 - 1, y1}) {
            if (alpha(x, y) != 0) opaque.push_back(std::to_string(x) + "," + std::to_string(y));
        }
    }
    for (int y = y0; y < y1; ++y) {
        for (int const x : {x0 - 1, x1}) {
            if (alpha(x, y) != 0) opaque.push_back(std::to_string(x) + "," + std::to_string(y));
        }
    }
    // Calling front() on the list is valid here because the message is only evaluated when the
    // check fails, and then the list has at least one entry.
    EXPECT_TRUE(opaque.empty()) << opaque.size() << " texels round the cell are not clear, the first at "
                                << opaque.front();
}

// The label font's N (the ordinals' "ND", the "N2O" cell): both stems full height, no bar across
// its top (that reads as a Greek pi) and its diagonal in the middle column.
TEST(HudSampleData, TheLabelFontsNReadsAsNWithItsDiagonal) {
    std::array<std::uint8_t, nsToolkit::LABEL_GLYPH_H> const n = nsToolkit::LabelGlyph('N');
    // A row's bits hold the columns from left to right, bit 2 being the left one: the value 5,
    // binary 101, is both stems with the middle empty.
    auto inked = [&n](int row, int column) { return ((n[static_cast<std::size_t>(row)] >> (2 - column)) & 1) != 0; };
    static_assert(nsToolkit::LABEL_GLYPH_W == 3, "the columns below are left, middle, right");
    int diagonal = 0;
    for (int row = 0; row < nsToolkit::LABEL_GLYPH_H; ++row) {
        EXPECT_TRUE(inked(row, 0) && inked(row, 2)) << "row " << row << ": the stems";
        diagonal += inked(row, 1) ? 1 : 0;
    }
    EXPECT_FALSE(inked(0, 1)) << "a bar across the top";
    EXPECT_FALSE(inked(nsToolkit::LABEL_GLYPH_H - 1, 1)) << "a bar across the bottom";
    // With the top and bottom rows empty in the middle, at least two inner rows must be inked
    // there, so a single crossbar as in an H isn't enough.
    EXPECT_GE(diagonal, 2) << "the diagonal";
    EXPECT_NE(n, nsToolkit::LabelGlyph('H'));
    EXPECT_NE(n, nsToolkit::LabelGlyph('M'));
}

}  // namespace
