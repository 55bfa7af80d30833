// The sample animations of the screens after a race: the nitro information with the player's car
// pictures, its closing explosion, the PIN offer's yes/no panel and its icon, and the photo consent
// window with the photo's placeholder, each as long as the segments those screens play, with a
// mark that shows which answer a segment stands on (left: yes, right: no) so that a picture tells
// the segments apart. Runs after "anime" and writes over its default files for these animations.
#include "datagen/DataGenerator.h"

#include "data/anime/sprite_anime_data.h"
#include "toolkit/AnmWriter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using nsToolkit::stAnmElement;
using Elements = std::vector<stAnmElement>;

constexpr int WHITE_PICTURE = 54;  // the full-screen white picture, scaled into bars and boxes
constexpr float SCREEN_W = 1360.0f;
constexpr float SCREEN_H = 768.0f;

stAnmElement Put(int image, float x, float y, int alpha = 256) {
    stAnmElement e = nsToolkit::AnmPlace(image, x, y);
    e.mul[3] = std::clamp(alpha, 0, 256);
    return e;
}

// A box of the white picture, w x h pixels at (x, y), in the colour (r, g, b) (0-256 each) where
// the picture is white.
stAnmElement Box(float x, float y, float w, float h, int r, int g, int b, int alpha = 256) {
    stAnmElement e = Put(WHITE_PICTURE, x, y, alpha);
    e.a = w / SCREEN_W;
    e.d = h / SCREEN_H;
    e.mul = {r, g, b, std::clamp(alpha, 0, 256)};
    return e;
}

float Through(int frame, int start, int count) {
    return std::clamp(static_cast<float>(frame - start + 1) / static_cast<float>(count), 0.0f, 1.0f);
}

// Where the answer bar stands, 0 on the left answer to 1 on the right one, in a yes/no window.
struct stSegment {
    int start;
    int count;
    float from;  // bar place at the segment's start
    float to;    // bar place at its end
    int flash;   // a decision flashes the bar
};

// The segment a frame falls in (null for none), how far through it the frame is (0 to 1) and where
// the mark stands then.
struct stSegmentPoint {
    stSegment const* segment;
    float through;
    float place;
};

stSegmentPoint PointOf(std::vector<stSegment> const& segments, int frame) {
    for (stSegment const& s : segments) {
        if (frame < s.start || frame >= s.start + s.count) continue;
        float const t = Through(frame, s.start, s.count);
        return {&s, t, s.from + (s.to - s.from) * t};
    }
    return {nullptr, 0.0f, 0.0f};
}

Elements AnswerBar(std::vector<stSegment> const& segments, int frame, float left, float right, float y) {
    stSegmentPoint const point = PointOf(segments, frame);
    if (point.segment == nullptr) return {};
    int const white = point.segment->flash != 0 ? static_cast<int>(256.0f * (1.0f - point.through)) : 0;
    return {Box(left + (right - left) * point.place, y, 240.0f, 24.0f, white, std::max(white, 160), 256)};
}

// The nitro information: "you've got" and "nitro" across the top after the title's glow, the car's
// name and its side view below them and the two faint glows of the car's pictures under those,
// sliding gently right so that each frame shows where the animation stands. No picture overlaps
// another and all stay above the operation guide (y 700); the words across the top end left of
// the corner where the PIN offer that follows lays its countdown (x 1040 on).
constexpr int NITRO_WORDS = 140;  // "NITRO"
constexpr float NITRO_SLIDE = 24.0f;

// A glow picture in the nitro's orange, faint beside the pictures it lights.
stAnmElement Glow(int image, float x, float y, int alpha) {
    stAnmElement e = Put(image, x, y, alpha / 3);
    e.mul = {256, 160, 48, e.mul[3]};
    return e;
}

Elements Nitro(int frame) {
    float const slide = NITRO_SLIDE * static_cast<float>(frame) / 479.0f;
    int const alpha = frame < 30 ? 64 + 6 * frame : 256;
    return {Glow(557, 216.0f, 24.0f, alpha),         Put(203, 488.0f, 24.0f, alpha),
            Put(NITRO_WORDS, 760.0f, 24.0f, alpha),  Put(423, 152.0f + slide, 176.0f, alpha),
            Put(424, 696.0f + slide, 176.0f, alpha), Glow(827, 152.0f + slide, 440.0f, alpha),
            Glow(828, 696.0f + slide, 440.0f, alpha)};
}

// The explosion: a bright box that grows from the centre and fades out.
Elements Explosion(int frame) {
    float const t = Through(frame, 0, 120);
    float const size = 80.0f + 1000.0f * t;
    int const alpha = 256 - static_cast<int>(200.0f * t);
    return {Box(680.0f - size / 2.0f, 384.0f - size * 0.3f, size, size * 0.6f, 256, 160, 40, alpha)};
}

// The PIN offer's panel: entry 0-29, yes resting 30-149 and moving away 150-159, no resting
// 160-279 and moving away 280-289, the decision on yes 300-339 and on no 340-379. A dark band
// across the screen between the nitro page's title and the operation guide hides the car's
// pictures, so that no word of the page below shows beside the question. On it "MAKE A PIN?",
// and YES left and NO right under it; a blue frame and an arrow mark the answer the segment stands
// on, the other answer dimmed; a decision flashes the frame white while the other answer fades.
// Everything stays clear of the countdown at the upper right (to y 230).
constexpr int PIN_QUESTION = 756;  // "MAKE A PIN?"
constexpr int PIN_YES = 832;
constexpr int PIN_NO = 754;
constexpr int PIN_ARROW = 429;       // pointing down
constexpr float PIN_BAND_TOP = 164.0f;
constexpr float PIN_BAND_BOTTOM = 700.0f;
constexpr float PIN_ANSWER = 192.0f;  // the answers' side, their 128-pixel pictures scaled
constexpr float PIN_ANSWER_TOP = 456.0f;
constexpr float PIN_ANSWER_CENTRE[2] = {480.0f, 880.0f};
constexpr float PIN_FRAME_BORDER = 16.0f;

stAnmElement Scaled(int image, float x, float y, float scale, int alpha) {
    stAnmElement e = Put(image, x, y, alpha);
    e.a = scale;
    e.d = scale;
    return e;
}

// An answer's picture, lit (256) or dimmed toward 96.
stAnmElement Answer(int image, float centre, float lit, int alpha) {
    int const shade = 96 + static_cast<int>(160.0f * lit);
    stAnmElement e = Scaled(image, centre - PIN_ANSWER / 2.0f, PIN_ANSWER_TOP, PIN_ANSWER / 128.0f, alpha);
    e.mul = {shade, shade, shade, e.mul[3]};
    return e;
}

Elements PinOffer(int frame) {
    static std::vector<stSegment> const segments = {
        {0, 30, 0.0f, 0.0f, 0},   {30, 120, 0.0f, 0.0f, 0}, {150, 10, 0.0f, 1.0f, 0}, {160, 120, 1.0f, 1.0f, 0},
        {280, 10, 1.0f, 0.0f, 0}, {290, 10, 0.0f, 0.0f, 0}, {300, 40, 0.0f, 0.0f, 1}, {340, 40, 1.0f, 1.0f, 1},
    };
    stSegmentPoint point = PointOf(segments, frame);
    if (point.segment == nullptr) point = PointOf(segments, segments.front().start);
    float const t = point.through;
    float const place = point.place;  // 0 on YES, 1 on NO
    bool const deciding = point.segment->flash != 0;
    int const alpha = frame < 30 ? 64 + 6 * frame : 256;
    // The answer not chosen fades out while the decision plays.
    int const otherAlpha = deciding ? static_cast<int>(256.0f * (1.0f - t)) : alpha;

    float const centre = PIN_ANSWER_CENTRE[0] + (PIN_ANSWER_CENTRE[1] - PIN_ANSWER_CENTRE[0]) * place;
    float const side = PIN_ANSWER + 2.0f * PIN_FRAME_BORDER;
    float const frameTop = PIN_ANSWER_TOP - PIN_FRAME_BORDER;
    // The frame flashes white every four frames of a decision.
    int const white = deciding && (frame / 4) % 2 == 0 ? 256 : 0;
    Elements out{Box(0.0f, PIN_BAND_TOP, SCREEN_W, PIN_BAND_BOTTOM - PIN_BAND_TOP, 24, 24, 72, alpha)};
    out.push_back(Box(centre - side / 2.0f, frameTop, side, side, white, std::max(white, 160), 256, alpha));
    bool const yesChosen = place < 0.5f;
    out.push_back(Answer(PIN_YES, PIN_ANSWER_CENTRE[0], 1.0f - place, yesChosen ? alpha : otherAlpha));
    out.push_back(Answer(PIN_NO, PIN_ANSWER_CENTRE[1], place, yesChosen ? otherAlpha : alpha));
    out.push_back(Scaled(PIN_QUESTION, (SCREEN_W - 640.0f) / 2.0f, 200.0f, 1.25f, alpha));
    // The arrow bobs over the marked answer while it rests.
    float const bob = deciding ? 0.0f : 4.0f * static_cast<float>((frame / 8) % 2);
    out.push_back(Scaled(PIN_ARROW, centre - 64.0f, frameTop - 72.0f + bob, 0.5f, alpha));
    return out;
}

// The PIN offer's icon, looping beside its question: one glow in the nitro's orange on each side of
// "MAKE A PIN?" that swells and fades, below the countdown's corner and above the answers.
Elements PinIcon(int frame) {
    constexpr int GLOW = 998;
    float const swell = 0.5f + 0.5f * std::sin(6.2831853f * static_cast<float>(frame) / 60.0f);
    int const alpha = 96 + static_cast<int>(128.0f * swell);
    Elements out{Put(GLOW, 196.0f, 236.0f, alpha), Put(GLOW, 1036.0f, 236.0f, alpha)};
    for (stAnmElement& e : out) e.mul = {256, 160, 48, e.mul[3]};  // the nitro's orange
    return out;
}

// The photo consent window: opening 0-19, YES idle 20-138, moving to NO 140-150, NO idle 150-269,
// moving to YES 270-280, the decision on YES 290-329 and on NO 330-369; the photo's placeholder
// 375 in the middle.
Elements Consent(int frame) {
    static std::vector<stSegment> const segments = {
        {20, 120, 0.0f, 0.0f, 0}, {140, 11, 0.0f, 1.0f, 0},  {151, 119, 1.0f, 1.0f, 0},
        {270, 11, 1.0f, 0.0f, 0}, {290, 40, 0.0f, 0.0f, 1}, {330, 40, 1.0f, 1.0f, 1},
    };
    int const alpha = frame < 20 ? 64 + 10 * frame : 256;
    Elements out{Box(300.0f, 120.0f, 760.0f, 520.0f, 20, 60, 40, alpha), Put(375, 552.0f, 180.0f, alpha)};
    for (stAnmElement const& e : AnswerBar(segments, frame, 380.0f, 740.0f, 560.0f)) out.push_back(e);
    return out;
}

struct stSample {
    int number;
    int frames;
    std::function<Elements(int)> frame;
};

std::string Animation(stSample const& sample) {
    std::vector<nsToolkit::stAnmFrame> frames(static_cast<std::size_t>(sample.frames));
    for (int f = 0; f < sample.frames; ++f) {
        frames[static_cast<std::size_t>(f)].elements = sample.frame(f);
    }
    return nsToolkit::WriteAnm(frames);
}

bool WriteAfterRaceSamples(nsDataGen::stContext const& context) {
    std::vector<stSample> const samples = {
        {80, 480, Nitro},
        {78, 120, Explosion},
        {82, 380, PinOffer},
        {84, 60, PinIcon},
        {93, 370, Consent},
    };
    for (stSample const& sample : samples) {
        if (!nsDataGen::WriteFile(context, sprite_anime_data_file[sample.number], Animation(sample))) {
            return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("anime_after_race", WriteAfterRaceSamples);
