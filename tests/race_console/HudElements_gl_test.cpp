// The HUD elements as they are seen, on the sample atlases and animations: every digit and label
// is read back by comparing its rectangle on the screen with the atlas cells it could show, the
// rev needle is found along its expected direction only, and the position element shows both
// numerals halfway through a change, the skill frame and the own photo.
//
// GL_TEST_PICTURES=DIR keeps every shot as a PPM.
#include "common/clFileSaveSystem.h"
#include "main/SaveDirectories.h"
#include "race_console/clFotavi_Pos.h"
#include "race_console/clRemainFt.h"
#include "race_console/clRemainKiloMeter.h"
#include "race_console/clRemainMile.h"
#include "race_console/clTachoMeter.h"
#include "race_console/clTimeUpCount.h"

#include "common/clFotaviImageResourceManager.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "data/sprite/sprite_uv_data.h"
#include "race_console/HudAnmFile.h"
#include "race_console/HudFixture.h"
#include "race_console/RaceConsoleTables.h"

#include "support/SpriteLayerTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>

namespace {

using namespace nsRaceConsole;
using nsToolkit::stImage;

constexpr int CORNER = 4;  // where a read cell's top-left corner is put on the 128 x 128 window

// The common way of the tests: set up the world, build an element and update it, photograph it
// with Shot or DrawAndRead, then let ReadCell say which atlas cell is seen. The pictures handed to
// the drawing side are also kept here as the reference for the comparison, so both must come from
// the same source.
class HudPictures : public SpriteLayerTest {
protected:
    void SetUp() override {
        SpriteLayerTest::SetUp();
        EnsureSpriteShaders();
        // ReadCell can only judge UV rows whose image is loaded here; for another atlas m_atlas.at
        // throws.
        for (int atlas : {65, 66, 68}) {
            m_atlas[atlas] = nsDataGen::HudAtlasPicture(atlas);
            images->picture(atlas, m_atlas[atlas]);
        }
        // The km/h label is a picture of its own and not a cell of an atlas, so ReadCell cannot
        // find it and the gear test compares it directly.
        m_kmh = nsDataGen::HudGlyphPicture(IMAGE_KMH_LABEL);
        images->picture(IMAGE_KMH_LABEL, m_kmh);
        world = std::make_unique<HudWorld>();
    }
    void TearDown() override {
        // The world goes before the base class takes its part down, the reverse of the order in
        // SetUp.
        world.reset();
        SpriteLayerTest::TearDown();
    }

    // Draws what draw enters, with the animation moved so that its element of image sits at
    // (CORNER, CORNER), and reads the window back; false when the frame shows no such element.
    // skip: columns of a wide cell left of the window.
    bool Shot(clSpriteAnime& anime, int image, std::function<void()> const& draw, RgbaImage& out,
              char const* name, int skip = 0) {
        stHudAnmFile const file = File(anime.getAnimeNumber());
        float x = 0.0f;
        float y = 0.0f;
        // The place is looked up in the frame shown at this moment, so the element must have been
        // updated before. On false neither the position nor out has been touched.
        if (!file.place(anime.getDispFrame(), image, x, y)) return false;
        // Moves the whole animation: an element at x = 200 needs the position 4 - 200 = -196 to
        // land at 4. With skip 116 its left edge lands at -112, and its column 116 is the one at
        // the corner. The animation stays moved, and the next shot sets its position anew.
        anime.setPosition(CORNER - x - static_cast<float>(skip), CORNER - y);
        out = DrawAndRead(draw, name);
        return true;
    }
    RgbaImage DrawAndRead(std::function<void()> const& draw, char const* name) {
        // Draw calls are gathered between begin and end and reach the window only with the layer's
        // own draw. The window is cleared just before that, because Distance counts on black
        // wherever nothing was drawn.
        layer()->begin();
        draw();
        layer()->end();
        ClearWindow();
        layer()->draw(GLTestWindow::WIDTH, GLTestWindow::HEIGHT, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
        RgbaImage const shot = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
        // Shots with the same name overwrite each other, so each test puts its case into the name.
        if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
            shot.SavePPM(std::string(dir) + "/hud_" + name + ".ppm");
        }
        return shot;
    }
    // Each animation is generated and parsed once per test; later calls return a copy from the
    // cache.
    stHudAnmFile File(int number) {
        auto found = m_files.find(number);
        if (found == m_files.end()) {
            found = m_files.emplace(number, stHudAnmFile::Read(nsDataGen::HudAnimationFile(number))).first;
        }
        return found->second;
    }
    // How far the w x h screen rectangle at the corner is from the picture's rectangle (x0, y0).
    static long Distance(RgbaImage const& shot, stImage const& picture, int x0, int y0, int w, int h) {
        long sum = 0;
        // Only the part of the cell inside the window counts: from the corner at 4 there are 124
        // pixels in each direction, and the rest of a larger cell is ignored.
        for (int j = 0; j < std::min(h, GLTestWindow::HEIGHT - CORNER); ++j) {
            for (int i = 0; i < std::min(w, GLTestWindow::WIDTH - CORNER); ++i) {
                // OpenGL returns the bottom row first, while the pictures start at the top: row j
                // = 0 of the cell is row 127 - 4 = 123 of the shot.
                stRGBA const s = shot.at(CORNER + i, GLTestWindow::HEIGHT - 1 - (CORNER + j));
                std::uint8_t const* p = picture.pixel(x0 + i, y0 + j);
                // A clear texel leaves the cleared (black) window.
                int const a = p[3];
                for (int ch = 0; ch < 3; ++ch) {
                    // The colour after blending over black: 200 with alpha 128 becomes 100.
                    int const expected = p[ch] * a / 255;
                    int const got = ch == 0 ? s.r : ch == 1 ? s.g : s.b;
                    sum += std::abs(expected - got);
                }
            }
        }
        return sum;
    }
    // The index of the UV row among candidates whose cell the corner shows; -1 for a blank.
    int ReadCell(RgbaImage const& shot, std::vector<int> const& candidates, int skip = 0) {
        // Turns the UV fractions of a row into pixels of its atlas. skip moves the left edge to
        // the right and takes the same amount off the width, so the right edge stays where it was.
        auto cell = [&](int row, int& x0, int& y0, int& w, int& h) -> stImage const& {
            stImageUVData const& uv = ImageUVList[row];
            stImage const& atlas = m_atlas.at(uv.imageId);
            x0 = static_cast<int>(std::lround(uv.left * static_cast<float>(atlas.width))) + skip;
            y0 = static_cast<int>(std::lround(uv.top * static_cast<float>(atlas.height)));
            w = static_cast<int>(std::lround(uv.width * static_cast<float>(atlas.width))) - skip;
            h = static_cast<int>(std::lround(uv.height * static_cast<float>(atlas.height)));
            return atlas;
        };
        int x0 = 0;
        int y0 = 0;
        int w = 0;
        int h = 0;
        // The blank gets the size of the first candidate. Distances are sums over pixels and not
        // averages, so the candidates should be about the same size or the larger ones are at a
        // disadvantage.
        cell(candidates.front(), x0, y0, w, h);
        stImage blank;
        blank.width = w;
        blank.height = h;
        blank.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
        // The blank is the first best match, and a candidate must be strictly nearer to replace
        // it. A tie therefore stays with the blank or with the earlier candidate.
        long best = Distance(shot, blank, 0, 0, w, h);
        int index = -1;
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            stImage const& atlas = cell(candidates[k], x0, y0, w, h);
            long const d = Distance(shot, atlas, x0, y0, w, h);
            if (d < best) {
                best = d;
                // The result is the place in the candidate list and not the UV row: for {UV_MT,
                // UV_AT} the answer 1 means AT.
                index = static_cast<int>(k);
            }
        }
        return index;
    }
    // The ten digit cells are consecutive rows starting with 0, so the index from ReadCell is the
    // digit itself.
    static std::vector<int> Digits(int firstUV) {
        std::vector<int> rows;
        for (int d = 0; d < 10; ++d) rows.push_back(firstUV + d);
        return rows;
    }
    // The digits of the placeholder images as text, a blank as ' '.
    std::string ReadDigits(clSpriteAnime& anime, std::vector<int> const& placeholders, int firstUV,
                           std::function<void()> const& draw, std::string const& name) {
        std::string text;
        // Every digit gets a shot of its own, since each one is moved to the corner in turn.
        for (int image : placeholders) {
            RgbaImage shot;
            if (!Shot(anime, image, draw, shot, (name + "_" + std::to_string(image)).c_str())) {
                // A placeholder missing from the frame gives '?', which keeps a wrong layout apart
                // from a digit that is there but blank.
                text += '?';
                continue;
            }
            int const d = ReadCell(shot, Digits(firstUV));
            text += d < 0 ? ' ' : static_cast<char>('0' + d);
        }
        return text;
    }

    std::map<int, stImage> m_atlas;
    std::map<int, stHudAnmFile> m_files;
    stImage m_kmh;
    std::unique_ptr<HudWorld> world;
};

TEST_F(HudPictures, TheRestTimeBlanksItsLeadingDigitPast99And9) {
    clTimeUpCount time;
    time.Update();
    std::vector<int> const digits(TIME_DIGIT_IMAGES.begin(), TIME_DIGIT_IMAGES.end());
    auto draw = [&] { time.Draw(); };
    struct stCase {
        int seconds;
        char const* shown;
    };
    // The values lie on both sides of each change in length: 100 and 99, then 10 and 9. A leading
    // zero would read "099" and fail against " 99".
    for (stCase const c : {stCase{100, "100"}, stCase{99, " 99"}, stCase{10, " 10"}, stCase{9, "  9"}}) {
        time.SetTime(c.seconds);
        EXPECT_EQ(c.shown, ReadDigits(*time.getAnime(), digits, TIME_DIGIT_UV, draw, "time_" + std::to_string(c.seconds)))
            << c.seconds;
    }
}

TEST_F(HudPictures, TheSpeedShowsThreeClampedDigitsInTheChosenUnit) {
    std::vector<int> const digits(METER_DIGIT_IMAGES.begin(), METER_DIGIT_IMAGES.end());
    struct stCase {
        bool kilometres;
        float mph;
        float kmh;
        char const* shown;
    };
    // 1234 reads "934": only the hundreds digit is held at 9, and the tens and units stay, so the
    // result is not "999". 80.9 reads "080", as the fraction is dropped and not rounded. The two
    // speeds of a row differ, so the wrong unit would show.
    for (stCase const c : {stCase{false, 45.0f, 72.0f, "045"}, stCase{false, 1234.0f, 0.0f, "934"},
                           stCase{true, 50.0f, 80.9f, "080"}}) {
        world->settings.m_measurement = c.kilometres ? 1 : 0;
        world->game->m_info_meter.fMph = c.mph;
        world->game->m_info_meter.fKmh = c.kmh;
        // Made anew for each row, after the unit and the speeds were written.
        clTachoMeter meter(2);
        meter.Update();
        EXPECT_EQ(c.shown, ReadDigits(*meter.getBody(), digits, METER_DIGIT_UV, [&] { meter.Draw(); },
                                      std::string("speed_") + c.shown))
            << c.mph;
    }
}

TEST_F(HudPictures, TheMeterShowsGearOneForGearZeroTheMtLabelAndTheKmhLabel) {
    world->game->m_entry[0].m_transmission = enGameTransmission_MT;
    // The unit as the OTHERS page stores it: byte 0 of other_param.bin, then the word and the
    // three numbers.
    CreateSaveDirectories();
    {
        // The length 17 has to be given because the text contains zeros; without it the string
        // would end after the first byte.
        std::string const body("\x01\0\0\0\0\x0a\0\0\0\x0a\0\0\0\x0a\0\0\0", 17);
        clFileSaveSystem file;
        ASSERT_TRUE(file.open(clTestMode::OTHER_FILE, "wb"));
        file.write(body.data(), 1, body.size());
        // Closed before the settings are loaded below, so that the whole content is in the file by
        // then.
        ASSERT_TRUE(file.close());
    }
    world->settings.LoadOtherModeParam();
    ASSERT_EQ(1, world->settings.m_measurement);
    clTachoMeter meter(0);
    meter.Update();
    auto draw = [&] { meter.Draw(); };
    RgbaImage shot;
    ASSERT_TRUE(Shot(*meter.getBody(), GEAR_IMAGE, draw, shot, "gear"));
    EXPECT_EQ(0, ReadCell(shot, {217, 218, 219, 220})) << "gear 1";
    // Gear 7 lies beyond the four cells and shows the last one, index 3.
    meter.ChangeGear(7);
    ASSERT_TRUE(Shot(*meter.getBody(), GEAR_IMAGE, draw, shot, "gear_7"));
    EXPECT_EQ(3, ReadCell(shot, {217, 218, 219, 220})) << "gear 4";
    ASSERT_TRUE(Shot(*meter.getBody(), GEARBOX_IMAGE, draw, shot, "gearbox_mt"));
    EXPECT_EQ(0, ReadCell(shot, {UV_MT, UV_AT}));
    ASSERT_TRUE(Shot(*meter.getBody(), UNIT_IMAGE, draw, shot, "unit_kmh"));
    stImageUVData const& mph = ImageUVList[UV_MPH];
    // The label must be at least four times nearer to the km/h picture than to the mph cell, which
    // rules out a match by chance. The factor 1024 turns the UV fractions into pixels of atlas 66.
    EXPECT_LT(Distance(shot, m_kmh, 0, 0, 100, 64),
              Distance(shot, m_atlas.at(66), static_cast<int>(std::lround(mph.left * 1024.0f)),
                       static_cast<int>(std::lround(mph.top * 1024.0f)), 100, 64) / 4);

    // Unit and gearbox are changed before a second meter is built, so nothing of the first one can
    // carry over.
    world->settings.m_measurement = 0;
    world->game->m_entry[0].m_transmission = enGameTransmission_AT;
    clTachoMeter automatic(3);
    automatic.Update();
    ASSERT_TRUE(Shot(*automatic.getBody(), GEARBOX_IMAGE, [&] { automatic.Draw(); }, shot, "gearbox_at"));
    EXPECT_EQ(1, ReadCell(shot, {UV_MT, UV_AT}));
    ASSERT_TRUE(Shot(*automatic.getBody(), UNIT_IMAGE, [&] { automatic.Draw(); }, shot, "unit_mph"));
    // UV_MT is only there as a wrong answer; an empty place would give -1.
    EXPECT_EQ(0, ReadCell(shot, {UV_MPH, UV_MT}));
}

TEST_F(HudPictures, TheNeedlePointsAlongTheRevsAndNowhereElse) {
    world->game->m_config.MyCar.CarType.eCarId = static_cast<decltype(world->game->m_config.MyCar.CarType.eCarId)>(1);
    // The directions belong to the revs of the same index and lie evenly on the sweep: the middle
    // is (-127 + 44.2) / 2 = -41.4.
    float const degrees[] = {-127.0f, -41.4f, 44.2f};
    float const revs[] = {0.0f, 0.5f, 1.0f};
    for (int k = 0; k < 3; ++k) {
        world->game->m_info_meter.fRev = revs[k];
        clTachoMeter meter(1);
        meter.Update();
        clSpriteAnime& body = *meter.getBody();
        float cx = 0.0f;
        float cy = 0.0f;
        ASSERT_TRUE(File(ANIME_METER).place(body.getDispFrame(), NEEDLE_PLACE_IMAGE, cx, cy));
        // Puts the needle's centre at the middle of the window, so that the probes, up to 56
        // pixels out, stay inside it in every direction.
        body.setPosition(64.0f - cx, 64.0f - cy);
        RgbaImage const shot = DrawAndRead([&] { meter.Draw(); }, ("needle_" + std::to_string(k)).c_str());
        for (int d = 0; d < 3; ++d) {
            float const a = degrees[d] * 3.14159265f / 180.0f;
            int red = 0;
            int probes = 0;
            // Ten probes, from 20 to 56 pixels out. Neighbouring directions are 85.6 degrees
            // apart, so even the innermost probes are about 27 pixels from those of the next
            // direction.
            for (int r = 20; r <= 56; r += 4) {
                int const x = 64 + static_cast<int>(std::lround(r * std::cos(a)));
                // y grows downwards here, so -127 degrees points up and to the left and 44.2 down
                // and to the right; the read below turns the row over.
                int const y = 64 + static_cast<int>(std::lround(r * std::sin(a)));
                stRGBA const p = shot.at(x, GLTestWindow::HEIGHT - 1 - y);
                red += (p.r > 200 && p.g < 90 && p.b < 90) ? 1 : 0;
                ++probes;
            }
            if (d == k) {
                // Along its own direction every probe must be red, along the other two none, so a
                // needle that is too short or drawn twice fails as well.
                EXPECT_EQ(probes, red) << "revs " << revs[k] << " along " << degrees[d];
            } else {
                EXPECT_EQ(0, red) << "revs " << revs[k] << " along " << degrees[d];
            }
        }
    }
}

TEST_F(HudPictures, TheFeetCountdownShowsItsDigitsAndTheMetreLabelWithKilometres) {
    std::vector<int> const digits(FEET_DIGIT_IMAGES.begin(), FEET_DIGIT_IMAGES.end());
    struct stCase {
        double feet;
        std::vector<int> shownImages;
        char const* shown;
    };
    // The distance is stored in metres, so the feet are converted back. Values ending in .5 stay
    // clear of the whole numbers, where the rounding of the conversion could change the last
    // digit. A negative distance shows a single 0.
    for (stCase const& c : {stCase{1234.5, {609, 610, 611, 612}, "1234"}, stCase{999.5, {610, 611, 612}, "999"},
                           stCase{-40.0, {612}, "0"}}) {
        world->game->m_info_play.fGoalDistance = static_cast<float>(c.feet / 3.28084);
        clRemainFt feet;
        feet.Update();
        // GetDigit is asked after the first Update, its answer chooses the loop, and the second
        // Update runs before anything is read. The metres below follow the same order.
        feet.SetLoopAnime(feet.GetDigit());
        feet.Update();
        EXPECT_EQ(c.shown, ReadDigits(*feet.getAnime(), c.shownImages, FEET_DIGIT_UV, [&] { feet.Draw(); },
                                      std::string("feet_") + c.shown));
        // The other digits are not part of the layout's loop.
        for (int image : digits) {
            if (std::find(c.shownImages.begin(), c.shownImages.end(), image) != c.shownImages.end()) continue;
            float x = 0.0f;
            float y = 0.0f;
            EXPECT_FALSE(File(ANIME_FEET).place(feet.getAnime()->getDispFrame(), image, x, y)) << image;
        }
        RgbaImage shot;
        ASSERT_TRUE(Shot(*feet.getAnime(), FEET_UNIT_IMAGE, [&] { feet.Draw(); }, shot, "feet_unit"));
        // Index 0 is the feet label; with kilometres chosen the same question gives 1.
        EXPECT_EQ(0, ReadCell(shot, {UV_FEET, UV_METRES}));
    }
    world->settings.m_measurement = 1;
    // Shown as "512" without rounding. Treated as feet the same distance would be 1682 and need a
    // fourth digit.
    world->game->m_info_play.fGoalDistance = 512.7f;
    clRemainFt metres;
    metres.Update();
    metres.SetLoopAnime(metres.GetDigit());
    metres.Update();
    EXPECT_EQ("512", ReadDigits(*metres.getAnime(), {610, 611, 612}, FEET_DIGIT_UV, [&] { metres.Draw(); }, "metres"));
    RgbaImage shot;
    ASSERT_TRUE(Shot(*metres.getAnime(), FEET_UNIT_IMAGE, [&] { metres.Draw(); }, shot, "metres_unit"));
    EXPECT_EQ(1, ReadCell(shot, {UV_FEET, UV_METRES}));
}

TEST_F(HudPictures, KilometreCallOutsShowTenInTwoDigitsAndNineInOne) {
    // The object is built with 10.5 km to go, and the distance then falls to 9.9 km. Passing the
    // 10 km mark is what calls out "10", so the first value must be set before the construction.
    world->game->m_info_play.fGoalDistance = 10500.0f;
    clRemainKiloMeter kilo;
    world->game->m_info_play.fGoalDistance = 9900.0f;
    kilo.UpdateKilo(true);
    for (int i = 0; i < 20; ++i) kilo.Update();
    auto draw = [&] { kilo.Draw(); };
    // With two digits the singular place holds the 1 and the plural place the 0.
    EXPECT_EQ("10", ReadDigits(*kilo.getAnime(), {DISTANCE_SINGLE_IMAGE, DISTANCE_PLURAL_IMAGE}, DISTANCE_DIGIT_UV, draw, "km_10"));
    world->game->m_info_play.fGoalDistance = 8900.0f;
    // Waits until the call-out for the next mark has begun. The limit of 400 passes makes a
    // call-out that never comes fail at the assertion below instead of hanging the test.
    for (int i = 0; i < 400 && !(kilo.IsActive() && kilo.GetKilo() == 8); ++i) {
        kilo.UpdateKilo(true);
        kilo.Update();
    }
    ASSERT_TRUE(kilo.IsActive());
    for (int i = 0; i < 20; ++i) kilo.Update();
    // GetKilo is 8 with 8.9 km left, while the call-out names the mark just passed, 9.
    EXPECT_EQ("9", ReadDigits(*kilo.getAnime(), {DISTANCE_PLURAL_IMAGE}, DISTANCE_DIGIT_UV, draw, "km_9"));
    float x = 0.0f;
    float y = 0.0f;
    EXPECT_FALSE(File(ANIME_MILE).place(kilo.getAnime()->getDispFrame(), DISTANCE_SINGLE_IMAGE, x, y));
}

TEST_F(HudPictures, MileCallOutsShowTheirCountInThePluralOrSingularLayout) {
    struct stCase {
        int miles;
        int shownImage;
        int hiddenImage;
    };
    // 2 and 1 are the two sides of the change between the layouts: from two miles on the plural
    // place is used, for one the singular.
    for (stCase const c : {stCase{5, DISTANCE_PLURAL_IMAGE, DISTANCE_SINGLE_IMAGE}, stCase{2, DISTANCE_PLURAL_IMAGE, DISTANCE_SINGLE_IMAGE},
                           stCase{1, DISTANCE_SINGLE_IMAGE, DISTANCE_PLURAL_IMAGE}}) {
        clRemainMile mile;
        mile.SetAnime(4, 380, 10, c.miles);
        for (int i = 0; i < 30; ++i) mile.Update();
        EXPECT_EQ(std::to_string(c.miles), ReadDigits(*mile.getAnime(), {c.shownImage}, DISTANCE_DIGIT_UV, [&] { mile.Draw(); },
                                                      "mile_" + std::to_string(c.miles)));
        float x = 0.0f;
        float y = 0.0f;
        // ReadDigits looked only at the expected place, so the other one is checked to be absent
        // from the frame.
        EXPECT_FALSE(File(ANIME_MILE).place(mile.getAnime()->getDispFrame(), c.hiddenImage, x, y)) << c.miles;
    }
}

TEST_F(HudPictures, APositionChangeShowsTheNeighbourLeavingAndTheNewPositionComingIn) {
    // Positions count from 0, so the index from ReadCell is the position itself and 0 is the first
    // place.
    std::vector<int> numerals;
    for (int p = 0; p < POSITIONS; ++p) numerals.push_back(POS_NUMERAL_UV + p);
    struct stCase {
        int from;
        int to;
        bool up;
        int outgoing;
        int incoming;
    };
    // The outgoing numeral is the neighbour of the new position on the side the change comes from,
    // and not always the old position: from 0 to 2 it is 1 that leaves. From 2 to 1 the neighbour
    // and the old position are the same.
    for (stCase const c : {stCase{2, 1, true, 2, 1}, stCase{0, 2, false, 1, 2}}) {
        clFotavi_Pos pos(c.from);
        // Lets the element come to rest first, so the updates counted below belong to the change
        // alone.
        for (int i = 0; i < 60; ++i) pos.Update();
        if (c.up) {
            pos.UpRank(c.to);
        } else {
            pos.DownRank(c.to);
        }
        // The neighbour leaves over the first half of the change, the new position comes in over
        // the second.
        for (int i = 0; i < 4; ++i) pos.Update();
        auto draw = [&] { pos.Draw(); };
        RgbaImage shot;
        // Image 62 carries the numeral that leaves and image 61 the one that comes in.
        ASSERT_TRUE(Shot(*pos.getAnime(), 62, draw, shot, c.up ? "pos_up_out" : "pos_down_out"));
        EXPECT_EQ(c.outgoing, ReadCell(shot, numerals)) << c.from << " to " << c.to;
        // Fourteen updates since the change, by now in its second half.
        for (int i = 0; i < 10; ++i) pos.Update();
        ASSERT_TRUE(Shot(*pos.getAnime(), 61, draw, shot, c.up ? "pos_up_in" : "pos_down_in"));
        EXPECT_EQ(c.incoming, ReadCell(shot, numerals)) << c.from << " to " << c.to;
    }
}

TEST_F(HudPictures, ThePositionShowsTheOwnPhotoAndTheStoredSkillsFrame) {
    // The same number goes into the game's own entry and into the stored record; this match is
    // what leads from the player to the skill.
    std::array<char, 12> const pin{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2};
    clGame::SetStGamePlayerPinCode(&world->game->m_entry[0], pin.data());
    world->game->m_own_pcb = 0;
    world->game->m_course = 1;
    stGhostPinPlayerData record;
    record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 77, 1000);
    for (std::size_t i = 0; i < pin.size(); ++i) record.m_pin[i] = pin[i];
    // Skill 5 is expected as frame index 4 below, since the frames count from 0 and the levels
    // from 1.
    record.m_trail[0].m_skill = 5;
    world->store.Save(record);
    std::vector<std::uint8_t> photo(FOTAVI_BUFFER_SIZE);
    // Three bytes per pixel, so the buffer size has to be a multiple of three or the last step
    // would write past the end. Red and blue are equal, which makes the check independent of the
    // order of the channels.
    for (std::size_t i = 0; i < photo.size(); i += 3) {
        photo[i] = 255;
        photo[i + 1] = 0;
        photo[i + 2] = 255;
    }
    // The record and the photo are both in place before the position element is built.
    ASSERT_EQ(1, clImageResourceManager::getInstance()->setFotaviBuffer(1604, photo.data(), FOTAVI_BUFFER_SIZE));
    clFotavi_Pos pos(0);
    pos.Update();
    auto draw = [&] { pos.Draw(); };
    RgbaImage shot;
    // The frames are wider than the window: the right part holds the level's digit.
    int const skip = 116;
    ASSERT_TRUE(Shot(*pos.getAnime(), 456, draw, shot, "skill_frame", skip));
    std::vector<int> frames;
    for (int s = 0; s < SKILLS; ++s) frames.push_back(SKILL_FRAME_UV + s);
    EXPECT_EQ(4, ReadCell(shot, frames, skip)) << "LV5";
    ASSERT_TRUE(Shot(*pos.getAnime(), 375, draw, shot, "photo"));
    // Looks at a point 60 pixels inside the photo, away from its edges, and allows each channel a
    // difference of 8.
    EXPECT_TRUE(PixelNear(shot.at(CORNER + 60, GLTestWindow::HEIGHT - 1 - (CORNER + 60)), {255, 0, 255, 255}, 8));
}

TEST_F(HudPictures, WithoutAStoredSkillThePositionKeepsTheTablesFrame) {
    clFotavi_Pos pos(3);
    pos.Update();
    RgbaImage shot;
    ASSERT_TRUE(Shot(*pos.getAnime(), 456, [&] { pos.Draw(); }, shot, "no_skill_frame"));
    // No record was saved in this test, so row 198, index 0, has to stay.
    EXPECT_EQ(0, ReadCell(shot, {198, 197}));
    ASSERT_TRUE(Shot(*pos.getAnime(), 62, [&] { pos.Draw(); }, shot, "fourth"));
    std::vector<int> numerals;
    for (int p = 0; p < POSITIONS; ++p) numerals.push_back(POS_NUMERAL_UV + p);
    EXPECT_EQ(3, ReadCell(shot, numerals));
    // A position beyond the last numeral is held at the eighth, index 7. No Update follows, so the
    // new picture must show at once.
    pos.ReadyReplaceImage(12);
    ASSERT_TRUE(Shot(*pos.getAnime(), 62, [&] { pos.Draw(); }, shot, "beyond_eighth"));
    EXPECT_EQ(7, ReadCell(shot, numerals));
}

}  // namespace
