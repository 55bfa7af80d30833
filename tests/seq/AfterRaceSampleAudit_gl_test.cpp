// The generated sample tree holds every segment the screens after a race play and every picture
// they replace, and cue frames that sound within the animations they belong to.
#include "common/clCSVObject.h"
#include "datagen/SampleFiles.h"
#include "datagen/SpriteWords.h"
#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_data.h"
#include "seq/clSeqNitroInfoToPinRegisterThread.h"
#include "seq/util/menu/common/clTimeCount.h"
#include "support/AnmSummary.h"
#include "support/SampleTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::int32_t Int(std::string const& bytes, std::size_t at) {
    std::uint8_t b[4] = {0, 0, 0, 0};
    if (at + 4 <= bytes.size()) std::memcpy(b, bytes.data() + at, 4);
    return static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
}

struct stFile {
    int frames = 0;
    std::set<int> images;
};

// Frame count and the image ids of the element records (64 bytes each, after the frame table).
std::string Bytes(int number) {
    std::ifstream in(SampleTreeRoot() + "/" + sprite_anime_data_file[number], std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

stFile Read(int number) {
    std::string const bytes = Bytes(number);
    stFile file;
    file.frames = Int(bytes, 0);
    std::size_t const records = 8 + 8 * static_cast<std::size_t>(file.frames);
    for (std::size_t at = records; at + 64 <= bytes.size(); at += 64) file.images.insert(Int(bytes, at));
    return file;
}

TEST(AfterRaceSampleAudit, EverySegmentTheScreensPlayLiesInsideItsFile) {
    struct stPlay {
        int anime;
        int start;
        int count;
    };
    stPlay const plays[] = {
        // nitro information and its explosion (played whole)
        {80, 0, 480}, {78, 0, 120},
        // PIN offer: entry, resting, moving away and deciding on yes and on no
        {82, 0, 30}, {82, 30, 120}, {82, 160, 120}, {82, 150, 10}, {82, 280, 10}, {82, 300, 40}, {82, 340, 40},
        // photo consent: opening, idle, moving and deciding on YES and on NO
        {93, 0, 20}, {93, 20, 119}, {93, 150, 120}, {93, 270, 11}, {93, 140, 11}, {93, 290, 40}, {93, 330, 40},
    };
    for (stPlay const& p : plays) {
        int const frames = Read(p.anime).frames;
        EXPECT_GT(frames, 0) << p.anime;
        EXPECT_LE(p.start + p.count, frames) << "animation " << p.anime << " at " << p.start;
    }
    EXPECT_EQ(480, Read(80).frames);
    EXPECT_EQ(120, Read(78).frames);
}

TEST(AfterRaceSampleAudit, EveryReplacedPictureOccursInItsFile) {
    std::set<int> const nitro = Read(80).images;
    for (int const id : clSeqNitroInfoToPinRegisterThread::img_rep_base_id) EXPECT_EQ(1u, nitro.count(id)) << id;
    EXPECT_EQ(1u, Read(93).images.count(375)) << "the photo's placeholder";
}

// The continue count asks "CONTINUE?" in every frame, shows the coins needed (digits and "COINS")
// while the credits are short and the start step once they cover a continue, and carries the
// countdown where its digits lie on the screen.
TEST(AfterRaceSampleAudit, TheContinueCountAsksAndShowsItsSecondsOnTheScreen) {
    constexpr int COUNT = 62;
    constexpr int QUESTION = 817;  // "CONTINUE?"
    constexpr int COINS = 550;
    constexpr int STEP = 474;      // "PRESS START"
    constexpr int ONES = 1141;
    constexpr int PLACEHOLDER = 75;  // the countdown's place
    constexpr float DIGIT = 128.0f;  // the countdown's digit pictures
    auto const frames = AnmFrames(Bytes(COUNT));
    ASSERT_GE(frames.size(), 196u);
    auto const holds = [](std::vector<stSpriteAnimeElement> const& frame, int image) {
        return std::any_of(frame.begin(), frame.end(), [image](stSpriteAnimeElement const& e) { return e.image == image; });
    };
    auto const countdown = AnmFrames(Bytes(clTimeCount::ANIME));
    ASSERT_FALSE(countdown.empty());
    // Frames that miss the question, show the wrong row, or put the countdown off the screen.
    std::vector<std::size_t> unasked;
    std::vector<std::size_t> wrongRow;
    std::vector<std::size_t> offScreen;
    for (std::size_t f = 0; f < 181; ++f) {
        std::vector<stSpriteAnimeElement> const& frame = frames[f];
        bool const shortOfCredits = f < 100;
        if (!holds(frame, QUESTION)) unasked.push_back(f);
        if (shortOfCredits != (holds(frame, ONES) && holds(frame, COINS)) || shortOfCredits == holds(frame, STEP)) {
            wrongRow.push_back(f);
        }
        bool shown = holds(frame, PLACEHOLDER);
        for (stSpriteAnimeElement const& place : frame) {
            if (place.image != PLACEHOLDER) continue;
            // The countdown's tens and ones as the placeholder moves them.
            for (stSpriteAnimeElement const& digit : countdown[0]) {
                if (digit.image != clTimeCount::FILL_FIRST && digit.image != clTimeCount::FILL_FIRST + 4) continue;
                float const x = place.tx + place.a * digit.tx;
                float const y = place.ty + place.d * digit.ty;
                shown = shown && x >= 0.0f && y >= 0.0f && x + place.a * digit.a * DIGIT <= 1360.0f &&
                        y + place.d * digit.d * DIGIT <= 768.0f;
            }
        }
        if (!shown) offScreen.push_back(f);
    }
    EXPECT_EQ(std::vector<std::size_t>{}, unasked);
    EXPECT_EQ(std::vector<std::size_t>{}, wrongRow);
    EXPECT_EQ(std::vector<std::size_t>{}, offScreen);
}

// The screen swaps only the coins-needed digits, whatever their number: the count's words stand
// over the digits and none follows them on their row, so that one coin never reads "1 COINS".
TEST(AfterRaceSampleAudit, TheContinueCountsWordsStandOverItsDigits) {
    constexpr int COUNT = 62;
    constexpr int ONES = 1141;
    constexpr int TENS = 1142;
    constexpr float SIDE = 128.0f;  // the digits' pictures
    auto const frames = AnmFrames(Bytes(COUNT));
    ASSERT_GE(frames.size(), 100u);
    std::vector<std::size_t> wordsBeside;
    for (std::size_t f = 0; f < 100; ++f) {
        std::vector<stSpriteAnimeElement> const& frame = frames[f];
        auto const ones = std::find_if(frame.begin(), frame.end(), [](stSpriteAnimeElement const& e) { return e.image == ONES; });
        ASSERT_NE(ones, frame.end()) << f;
        float const rowTop = ones->ty;
        float const rowBottom = ones->ty + ones->d * SIDE;
        for (stSpriteAnimeElement const& e : frame) {
            if (e.image == ONES || e.image == TENS || e.d < 0.0f) continue;  // the digits and the reflections
            std::string const stem = std::filesystem::path(ImageFileList[e.image].fileName).stem().string();
            if (stem.rfind("sel_continue_", 0) != 0 || stem.find("_num_") != std::string::npos) continue;
            // A word picture whose rows meet the digits' row, right of their left edge.
            float const top = e.ty;
            float const bottom = e.ty + e.d * ImageFileList[e.image].realSize[1];
            if (top < rowBottom && bottom > rowTop && e.tx >= ones->tx) wordsBeside.push_back(f);
        }
    }
    EXPECT_EQ(std::vector<std::size_t>{}, wordsBeside);
}

// The nitro page as each car's player sees it: the car's pictures put in for the placeholders,
// every picture inside the screen and above the operation guide, none over another, and the
// page reading "YOU'VE GOT", "NITRO" and the car's name once each in every frame.
TEST(AfterRaceSampleAudit, TheNitroPageShowsEachOfItsWordsOnceWithNoPictureOverAnother) {
    constexpr float GUIDE_TOP = 700.0f;  // the operation guide's words below
    char const* const cars[8] = {"CORVETTE ZR1", "VIPER SRT-10", "MUSTANG GT",   "FORD GT",
                                 "NISSAN 370Z",  "SKYLINE GT-R", "MAZDA RX-7",   "LANCER EVO X"};
    auto const frames = AnmFrames(Bytes(80));
    ASSERT_EQ(480u, frames.size());
    struct stRect {
        float left, top, right, bottom;
    };
    for (int column = 0; column < 8; ++column) {
        std::vector<std::string> faults;
        for (std::size_t f = 0; f < frames.size(); ++f) {
            std::vector<stRect> rects;
            std::vector<std::string> words;
            for (stSpriteAnimeElement const& e : frames[f]) {
                int image = e.image;
                for (int i = 0; i < 4; ++i) {
                    if (image == clSeqNitroInfoToPinRegisterThread::img_rep_base_id[i]) {
                        image = clSeqNitroInfoToPinRegisterThread::img_rep_chg_id[i][column];
                        break;
                    }
                }
                stImageFileData const& row = ImageFileList[image];
                rects.push_back({e.tx, e.ty, e.tx + e.a * row.realSize[0], e.ty + e.d * row.realSize[1]});
                std::string const stem = nsDataGen::StemOf(row.fileName);
                if (nsDataGen::SpriteShape(stem) == nsDataGen::enSpriteShape::Words) words.push_back(nsDataGen::SpriteWords(stem));
            }
            std::string const at = "frame " + std::to_string(f) + ": ";
            for (std::size_t i = 0; i < rects.size(); ++i) {
                stRect const& r = rects[i];
                if (r.left < 0.0f || r.top < 0.0f || r.right > 1360.0f || r.bottom > GUIDE_TOP) {
                    faults.push_back(at + "picture " + std::to_string(i) + " off the page");
                }
                for (std::size_t j = i + 1; j < rects.size(); ++j) {
                    stRect const& o = rects[j];
                    if (r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom) {
                        faults.push_back(at + "pictures " + std::to_string(i) + " and " + std::to_string(j) + " overlap");
                    }
                }
            }
            for (std::string const& expected : {std::string("YOU'VE GOT"), std::string("NITRO"), std::string(cars[column])}) {
                auto const count = std::count(words.begin(), words.end(), expected);
                if (count != 1) faults.push_back(at + expected + " read " + std::to_string(count) + " times");
            }
            if (faults.size() > 5) break;
        }
        EXPECT_EQ(std::vector<std::string>{}, faults) << cars[column];
    }
}

// A picture as the screen shows it: where it lies, how opaque, and the words it carries (none for
// shapes, glows and boxes).
struct stShown {
    float left, top, right, bottom;
    int alpha;
    std::string words;

    bool Meets(stShown const& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool Holds(float x, float y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool Covers(stShown const& o) const {
        return left <= o.left && top <= o.top && right >= o.right && bottom >= o.bottom;
    }
};

std::vector<stShown> Shown(std::vector<stSpriteAnimeElement> const& frame) {
    std::vector<stShown> out;
    for (stSpriteAnimeElement const& e : frame) {
        if (e.mul[3] <= 0) continue;
        stImageFileData const& row = ImageFileList[e.image];
        std::string const stem = nsDataGen::StemOf(row.fileName);
        bool const words = nsDataGen::SpriteShape(stem) == nsDataGen::enSpriteShape::Words;
        out.push_back({e.tx, e.ty, e.tx + e.a * row.realSize[0], e.ty + e.d * row.realSize[1], e.mul[3],
                       words ? nsDataGen::SpriteWords(stem) : std::string()});
    }
    return out;
}

constexpr int PIN_OFFER = 82;
constexpr int PIN_ICON = 84;

// The PIN offer's panel asks "MAKE A PIN?" with YES at the left and NO at the right, and marks
// (with a shape that holds the answer's middle but not the other's) the answer each segment stands
// on: yes while yes rests and is decided, no while no rests and is decided; during a decision the
// answer not chosen may fade.
TEST(AfterRaceSampleAudit, ThePinOfferAsksItsQuestionAndMarksTheAnswerEachSegmentStandsOn) {
    struct stSegment {
        int start;
        int count;
        int answer;  // 0 yes, 1 no
        bool deciding;
    };
    stSegment const segments[] = {{30, 120, 0, false}, {160, 120, 1, false}, {300, 40, 0, true}, {340, 40, 1, true}};
    char const* const answers[2] = {"YES", "NO"};
    auto const frames = AnmFrames(Bytes(PIN_OFFER));
    ASSERT_EQ(380u, frames.size());
    std::vector<std::string> faults;
    for (stSegment const& s : segments) {
        for (int f = s.start; f < s.start + s.count && faults.size() < 8; ++f) {
            std::vector<stShown> const shown = Shown(frames[static_cast<std::size_t>(f)]);
            std::string const at = "frame " + std::to_string(f) + ": ";
            auto const find = [&shown](std::string const& words) {
                return std::count_if(shown.begin(), shown.end(), [&words](stShown const& p) { return p.words == words; });
            };
            if (find("MAKE A PIN?") != 1) faults.push_back(at + "the question does not read once");
            bool const bothShown = find("YES") == 1 && find("NO") == 1;
            if (find(answers[s.answer]) != 1 || (!s.deciding && !bothShown)) {
                faults.push_back(at + "the answers do not read once each");
                continue;
            }
            if (!bothShown) continue;
            auto const middle = [&shown](char const* words) {
                stShown const& p = *std::find_if(shown.begin(), shown.end(), [words](stShown const& q) { return q.words == words; });
                return std::make_pair((p.left + p.right) / 2.0f, (p.top + p.bottom) / 2.0f);
            };
            auto const yes = middle("YES");
            auto const no = middle("NO");
            if (yes.first >= no.first) faults.push_back(at + "YES is not left of NO");
            bool marks[2] = {false, false};
            for (stShown const& p : shown) {
                if (!p.words.empty()) continue;
                bool const onYes = p.Holds(yes.first, yes.second);
                bool const onNo = p.Holds(no.first, no.second);
                if (onYes != onNo) marks[onYes ? 0 : 1] = true;
            }
            if (!marks[s.answer] || marks[1 - s.answer]) faults.push_back(at + "the mark is not on " + answers[s.answer]);
        }
    }
    EXPECT_EQ(std::vector<std::string>{}, faults);
}

// Every frame of the panel, with the icon's frames over it, keeps its pictures on the screen above
// the operation guide, no words over other words, and words out of the countdown's corner; the
// icon is one picture.
TEST(AfterRaceSampleAudit, ThePinOffersWordsStandApartAndClearOfTheCountdownAndTheGuide) {
    constexpr float GUIDE_TOP = 700.0f;
    stShown const countdown{1040.0f, 0.0f, 1300.0f, 230.0f, 256, ""};
    auto const panel = AnmFrames(Bytes(PIN_OFFER));
    auto const icon = AnmFrames(Bytes(PIN_ICON));
    ASSERT_EQ(380u, panel.size());
    ASSERT_FALSE(icon.empty());
    EXPECT_EQ(1u, Read(PIN_ICON).images.size()) << "the icon is one picture";
    std::vector<std::string> faults;
    for (std::size_t f = 0; f < panel.size() && faults.size() < 8; ++f) {
        std::vector<stShown> shown = Shown(panel[f]);
        for (stShown const& p : Shown(icon[f % icon.size()])) shown.push_back(p);
        std::string const at = "frame " + std::to_string(f) + ": ";
        for (std::size_t i = 0; i < shown.size(); ++i) {
            stShown const& p = shown[i];
            if (p.left < 0.0f || p.top < 0.0f || p.right > 1360.0f || p.bottom > GUIDE_TOP) {
                faults.push_back(at + "picture " + std::to_string(i) + " off the page");
            }
            if (p.words.empty()) continue;
            if (p.Meets(countdown)) faults.push_back(at + p.words + " in the countdown's corner");
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                if (!shown[j].words.empty() && p.Meets(shown[j])) faults.push_back(at + p.words + " over " + shown[j].words);
            }
        }
    }
    EXPECT_EQ(std::vector<std::string>{}, faults);
}

// The nitro page stays on the screen, at its last frame, under the PIN offer: each of its word
// pictures is either wholly under an opaque picture of the panel or clear of all of the panel's
// and the icon's pictures and of the countdown's corner, so that no word reads cut or crossed.
TEST(AfterRaceSampleAudit, ThePinOfferHidesOrLeavesWholeEachWordOfTheNitroPageBelow) {
    auto const nitro = AnmFrames(Bytes(80));
    auto const panel = AnmFrames(Bytes(PIN_OFFER));
    auto const icon = AnmFrames(Bytes(PIN_ICON));
    ASSERT_EQ(480u, nitro.size());
    ASSERT_EQ(380u, panel.size());
    ASSERT_FALSE(icon.empty());
    stShown const countdown{1040.0f, 0.0f, 1300.0f, 230.0f, 256, ""};
    std::vector<std::string> faults;
    for (std::size_t const f : {std::size_t{60}, std::size_t{200}, std::size_t{320}, std::size_t{360}}) {
        std::vector<stShown> over = Shown(panel[f]);
        for (stShown const& p : Shown(icon[f % icon.size()])) over.push_back(p);
        for (stShown const& below : Shown(nitro.back())) {
            if (below.words.empty()) continue;
            bool const hidden = std::any_of(over.begin(), over.end(), [&below](stShown const& p) {
                return p.words.empty() && p.alpha >= 256 && p.Covers(below);
            });
            bool const clear = !countdown.Meets(below) &&
                               std::none_of(over.begin(), over.end(), [&below](stShown const& p) { return p.Meets(below); });
            if (!hidden && !clear) faults.push_back("frame " + std::to_string(f) + ": " + below.words + " partly covered");
        }
    }
    EXPECT_EQ(std::vector<std::string>{}, faults);
}

TEST(AfterRaceSampleAudit, TheNitroCuesSoundWithinTheirAnimations) {
    clCSVObject sheet(SampleTreeRoot() + "/data/csv/adjust_2d/menu_param.csv");
    ASSERT_TRUE(sheet.isOpen());
    int const row = sheet.getColumnNo("GetNitro");
    int const column = sheet.getRowNo("se01");
    ASSERT_GE(row, 0);
    ASSERT_GE(column, 0);
    int last = 0;
    for (int i = 0; i < clSeqNitroInfoToPinRegisterThread::CUE_COUNT; ++i) {
        int const cue = sheet.getCellInt(static_cast<unsigned>(column + i), static_cast<unsigned>(row));
        // The nitro animation's cues sound past their frame, the explosion's at it; each pass
        // starts from 0 and takes only rising frames.
        bool const nitro = i < clSeqNitroInfoToPinRegisterThread::NITRO_CUES;
        if (i == clSeqNitroInfoToPinRegisterThread::NITRO_CUES) last = 0;
        EXPECT_GT(cue, last) << "cue " << i;
        EXPECT_LT(cue, nitro ? 479 : 120) << "cue " << i;
        last = cue;
    }
}

}  // namespace
