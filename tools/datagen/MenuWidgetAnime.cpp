// Runs after the "anime" step and overwrites its default files for these animations: the widgets
// of the car-select row, the PIN screens and the photo countdown play segments far beyond the
// default length, and the screens replace the placeholders placed here by live pictures.
#include "datagen/MenuWidgetAnime.h"

#include "datagen/DataGenerator.h"

#include "data/anime/sprite_anime_data.h"
#include "toolkit/AnmWriter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>

namespace {

using nsToolkit::stAnmElement;
using Elements = std::vector<stAnmElement>;
using FrameFunction = std::function<Elements(int frame)>;

constexpr float PI2 = 6.2831853f;

// An element of image with its top-left corner at (x, y), scaled, with an alpha of 0 to 256.
stAnmElement Put(int image, float x, float y, float scale = 1.0f, int alpha = 256) {
    stAnmElement e = nsToolkit::AnmPlace(image, x, y);
    e.a = scale;
    e.d = scale;
    e.mul[3] = std::clamp(alpha, 0, 256);
    return e;
}

// Fraction 0..1 of the way through a segment of n frames starting at s.
float Through(int frame, int s, int n) { return static_cast<float>(frame - s + 1) / static_cast<float>(n); }

int Ramp(int frame, int s, int n) { return static_cast<int>(256.0f * Through(frame, s, n)); }

// The dot row: the eight dots on a track and a bar under the highlighted place. It opens over
// frames 0-29 on place 3; from 30 it sits on place 0. The step into place k starts at frame
// s = 31 + 20 k: the bar moves from place k-1 over frames s to s+8 and holds on k until the next
// step, so that the 15 frames from s arrive at k and the 10 frames up to s-1, played backwards,
// return to k-1.
constexpr int CHANGE_FRAME[7] = {51, 71, 91, 111, 131, 151, 171};
constexpr int MOVE_FRAMES = 9;
constexpr float DOT_PITCH = 160.0f;

// From frame 210 the same row opens around each other place in turn, 30 frames every 40 (places
// 0, 1, 2, 4, 5, 6, 7), so that car select's palette can open around any colour.
constexpr int REOPEN_FIRST = 210;
constexpr int REOPEN_PITCH = 40;
constexpr int REOPEN_PLACE[7] = {0, 1, 2, 4, 5, 6, 7};

int ReopenIndex(int frame) { return frame < REOPEN_FIRST ? -1 : std::min(6, (frame - REOPEN_FIRST) / REOPEN_PITCH); }

float HighlightPlace(int frame) {
    if (ReopenIndex(frame) >= 0) return static_cast<float>(REOPEN_PLACE[ReopenIndex(frame)]);
    if (frame < 30) return 3.0f;
    float place = 0.0f;
    for (int k = 1; k <= 7; ++k) {
        int const s = CHANGE_FRAME[k - 1];
        if (frame >= s) place = static_cast<float>(k - 1) + std::min(1.0f, Through(frame, s, MOVE_FRAMES));
    }
    return place;
}

Elements DotRow(int frame) {
    int const reopen = ReopenIndex(frame);
    int const opening = reopen >= 0 ? REOPEN_FIRST + REOPEN_PITCH * reopen : 0;
    int const alpha = frame < opening + 30 ? Ramp(frame, opening, 30) : 256;
    Elements out;
    stAnmElement bar = Put(2, 60.0f + DOT_PITCH * HighlightPlace(frame), 570.0f, 1.0f, alpha);
    bar.a = 168.0f / 1360.0f;
    bar.d = 20.0f / 768.0f;
    bar.add = {0, 160, 255, 0};
    out.push_back(bar);
    for (int k = 0; k < 8; ++k) {
        out.push_back(Put(75 + k, 80.0f + DOT_PITCH * static_cast<float>(k), 360.0f, 1.0f, alpha));
    }
    return out;
}

// A pick of a row, drawn where its dot is, its pictures scaled by `size` and lowered by `dy`: the
// small picture unselected, the large one with the arrows 402/403 selected. Entrance 0-29, idle
// 30-59, selection 60-74, selected loop 75-194, deselection 195-209, the unselected decide 215-234
// and the selected decide 235-274.
Elements Pick(int frame, int small, int large, float size, float dy) {
    auto big = [large, size, dy](float scale, int alpha, bool arrows, float sway) {
        float const off = -64.0f * size * (scale - 1.0f);
        float const s = scale * size;
        Elements out{Put(large, off, off + dy, s, alpha)};
        if (arrows) {
            out.push_back(Put(402, off - 40.0f * size - sway, off + dy + 48.0f * s, 0.25f * size, alpha));
            out.push_back(Put(403, off + 128.0f * s - 24.0f * size + sway, off + dy + 48.0f * s, 0.25f * size, alpha));
        }
        return out;
    };
    if (frame < 30) return {Put(small, 0.0f, dy, size, Ramp(frame, 0, 30))};
    if (frame < 60) return {Put(small, 0.0f, dy + 4.0f * std::sin(PI2 * static_cast<float>(frame - 30) / 30.0f), size)};
    if (frame < 75) return big(1.0f + Through(frame, 60, 15), 256, true, 0.0f);
    if (frame < 195) return big(2.0f, 256, true, 8.0f * std::sin(PI2 * static_cast<float>(frame - 75) / 40.0f));
    if (frame < 210) return big(2.0f - Through(frame, 195, 15), 256, false, 0.0f);
    if (frame < 215) return {Put(small, 0.0f, dy, size)};
    if (frame < 235) {
        // The unselected decide: the small picture darkens.
        stAnmElement e = Put(small, 0.0f, dy, size);
        int const dim = frame < 225 ? 256 - static_cast<int>(160.0f * Through(frame, 215, 10)) : 96;
        e.mul = {dim, dim, dim, 256};
        return {e};
    }
    // The selected decide: the large picture flashes white, without arrows.
    Elements out = big(2.0f, 256, false, 0.0f);
    int const flash = static_cast<int>(200.0f * (1.0f - Through(frame, 235, 40)));
    out[0].add = {flash, flash, flash, 0};
    return out;
}

// The car icon: small 413 unselected, large 404 selected.
Elements Icon(int frame) { return Pick(frame, 413, 404, 1.0f, 0.0f); }

// A colour swatch of car select, under its car's place: small 1338 and large 1306, which the
// screen replaces by the car's own swatches.
Elements Swatch(int frame) { return Pick(frame, 1338, 1306, 0.5f, 190.0f); }

// The gearbox of car select: AT (1118 large, 1120 small) and MT (1119, 1121) side by side, the
// chosen one large. Entrance 0-19 on AT, AT loop 20-79, change to MT 80-99, MT loop 100-159,
// change to AT 160-180, decide AT 180-209 and MT 210-239.
Elements Gearbox(int frame) {
    float mt = 0.0f;  // 0 AT chosen, 1 MT chosen
    if (frame >= 80 && frame < 100) mt = Through(frame, 80, 20);
    if (frame >= 100 && frame < 160) mt = 1.0f;
    if (frame >= 160 && frame < 181) mt = 1.0f - Through(frame, 160, 21);
    if (frame >= 210) mt = 1.0f;
    int const alpha = frame < 20 ? Ramp(frame, 0, 20) : 256;
    float const atScale = 1.0f - 0.5f * mt;
    float const mtScale = 0.5f + 0.5f * mt;
    Elements out{Put(mt < 0.5f ? 1118 : 1120, 40.0f, 280.0f - 64.0f * atScale, atScale, alpha),
                 Put(mt < 0.5f ? 1121 : 1119, 200.0f, 280.0f - 64.0f * mtScale, mtScale, alpha)};
    if (frame >= 180) {
        int const flash = static_cast<int>(200.0f * (1.0f - Through(frame, frame >= 210 ? 210 : 180, 30)));
        out[frame >= 210 ? 1 : 0].add = {flash, flash, flash, 0};
    }
    return out;
}

// The name logo: 896 the current (or outgoing) one, 738 the incoming one.
Elements Logo(int frame) {
    if (frame < 31) return {Put(896, 0.0f, 0.0f, 1.0f, Ramp(frame, 0, 31))};
    if (frame >= 90 && frame < 101) {
        float const t = Through(frame, 90, 11);
        return {Put(896, 0.0f, -60.0f * t, 1.0f, 256 - static_cast<int>(256.0f * t)),
                Put(738, 0.0f, 60.0f * (1.0f - t), 1.0f, static_cast<int>(256.0f * t))};
    }
    if (frame >= 110 && frame < 140) return {Put(896, 0.0f, 0.0f, 1.0f, 256 - Ramp(frame, 110, 30))};
    if (frame >= 200) {
        stAnmElement e = Put(896, 0.0f, 0.0f);
        int const flash = static_cast<int>(200.0f * (1.0f - Through(frame, 200, 20)));
        e.add = {flash, flash, 0, 0};
        return {e};
    }
    return {Put(896, 0.0f, 0.0f)};
}

// A plain picture that opens, idles, reacts and confirms: the PIN guide and panel.
Elements Pulse(int image, int frame, int openEnd, std::vector<std::pair<int, int>> const& flashes, float x, float y) {
    stAnmElement e = Put(image, x, y, 1.0f, frame < openEnd ? Ramp(frame, 0, openEnd) : 256);
    e.ty += 6.0f * std::sin(PI2 * static_cast<float>(frame) / 60.0f);
    for (auto const& flash : flashes) {
        if (frame >= flash.first && frame < flash.first + flash.second) {
            int const v = static_cast<int>(220.0f * (1.0f - Through(frame, flash.first, flash.second)));
            e.add = {v, v, v, 0};
        }
    }
    return {e};
}

// The PIN invitation (the select menu's scroll), over both car select and stage select: the
// message 414 at the right, below the countdown and above the car icons' row, where neither
// screen puts a picture (the car's name stands at the upper left, the city's picture and name in
// the middle). It glows slowly, a loop of two seconds.
constexpr int PIN_INVITATION_FRAMES = 120;

Elements PinInvitation(int frame) {
    float const glow = 0.5f - 0.5f * std::cos(PI2 * static_cast<float>(frame) / static_cast<float>(PIN_INVITATION_FRAMES));
    stAnmElement e = Put(414, 950.0f, 200.0f, 0.75f);
    int const light = static_cast<int>(48.0f * glow);
    e.add = {light, light, light, 0};
    return {e};
}

// The entry field's first place; the widgets move the underbar and the hint from there in steps of
// the 60-pixel pitch of the asterisks.
constexpr float PIN_X = 320.0f;
constexpr float PIN_Y = 300.0f;

// The entry field: the twelve asterisks at a 60-pixel pitch.
Elements PinWindow(int frame) {
    int const alpha = frame < 30 ? Ramp(frame, 0, 30) : 256;
    Elements out;
    for (int i = 0; i < 12; ++i) {
        float const lift = frame >= 90 && frame < 110 ? -6.0f * (1.0f - Through(frame, 90, 20)) : 0.0f;
        stAnmElement e = Put(685 + i, PIN_X + 60.0f * static_cast<float>(i), PIN_Y + lift, 48.0f / 512.0f, alpha);
        e.d = 48.0f / 128.0f;
        if (frame >= 110) e.add = {0, 128, 0, 0};  // confirmed: the field turns green
        out.push_back(e);
    }
    return out;
}

// The underbar under the entry's next place, blinking.
Elements Underbar(int frame) {
    stAnmElement e = Put(582, PIN_X, PIN_Y + 52.0f, 1.0f, 128 + static_cast<int>(128.0f * std::fabs(std::sin(PI2 * frame / 60.0f))));
    e.a = 48.0f / 512.0f;
    e.d = 8.0f / 128.0f;
    return {e};
}

// The message line: the balloon 1008 behind the text 777.
Elements DataSave(int frame) {
    int const alpha = Ramp(frame, 0, 30);
    return {Put(1008, 0.0f, 0.0f, 1.0f, alpha), Put(777, 0.0f, 0.0f, 1.0f, alpha)};
}

// The photo countdown: its background and the big digit 440, pulsing from frame 30; from 90 the
// shutter (247) falls over 30 frames, rises again over 120-149, and 150-179 fade everything out.
Elements Fotavi(int frame) {
    float scale = 2.0f;
    if (frame >= 30 && frame < 90) scale += 0.5f * (1.0f - Through(frame, 30, 60));
    float const half = 64.0f * scale;
    int const leaving = frame >= 150 ? 256 - Ramp(frame, 150, 30) : 256;
    int const alpha = frame < 30 ? Ramp(frame, 0, 30) : leaving;
    Elements out{Put(206, 168.0f, 128.0f, 1.0f, alpha), Put(440, 680.0f - half, 384.0f - half, scale, leaving)};
    if (frame >= 90 && frame < 150) {
        float const closed = frame < 120 ? Through(frame, 90, 30) : 1.0f - Through(frame, 120, 30);
        out.push_back(Put(247, 168.0f, -512.0f + 640.0f * closed));
    }
    return out;
}

// A rule page: its entrance 0-34 slides the page's pictures in, the loop 35-104 pulses them, the
// exit 105-119 fades them out. The page's background (1024 x 512) comes first; its message
// (512 x 128) and icon (256 x 128) stand inside its frame along its top, the icon over the
// message's right part.
Elements RulePage(std::vector<int> const& images, int frame) {
    static float const xs[] = {120.0f, 520.0f, 860.0f};
    static float const ys[] = {200.0f, 216.0f, 216.0f};
    float const in = frame < 35 ? 1.0f - Through(frame, 0, 35) : 0.0f;
    int const alpha = frame >= 105 ? 256 - Ramp(frame, 105, 15) : 256;
    float const beat = frame >= 35 && frame < 105 ? 1.0f + 0.05f * std::sin(PI2 * static_cast<float>(frame - 35) / 35.0f) : 1.0f;
    Elements out;
    for (std::size_t i = 0; i < images.size() && i < std::size(xs); ++i) {
        // The page pulses as one piece about its corner, so that nothing leaves the frame.
        float const x = xs[0] + (xs[i] - xs[0]) * beat - 900.0f * in;
        out.push_back(Put(images[i], x, ys[0] + (ys[i] - ys[0]) * beat, beat, alpha));
    }
    return out;
}

// The profile window: its frame 585, the player's photo 1604, the ten mate places 76-85 in two
// rows and the counter's place 86; it opens over 0-29 (or 70-99 from 100 mates, in gold).
Elements ProfileWindow(int frame) {
    bool const full = frame >= 70;
    int const alpha = Ramp(full ? frame - 70 : frame, 0, 30);
    stAnmElement back = Put(585, 40.0f, 40.0f, 1.0f, alpha);
    back.a = 1280.0f / 512.0f;
    back.d = 680.0f / 256.0f;
    if (full) back.add = {60, 50, 0, 0};
    Elements out{back};
    stAnmElement own = Put(1604, 80.0f, 80.0f, 1.0f, alpha);
    own.a = 0.75f;
    own.d = 0.75f;
    out.push_back(own);
    for (int i = 0; i < 10; ++i) {
        out.push_back(Put(76 + i, 400.0f + 170.0f * static_cast<float>(i % 5), 100.0f + 260.0f * static_cast<float>(i / 5), 1.0f, alpha));
    }
    out.push_back(Put(86, 120.0f, 480.0f, 1.0f, alpha));
    return out;
}

// A mate: the photo 375 with the day's tens 926 and ones 927 and the month 1019 under it; the
// entrance 70-99 fades it in.
Elements ProfilePhoto(int frame) {
    int const alpha = frame >= 70 ? Ramp(frame, 70, 30) : 256;
    stAnmElement const photo = Put(375, 0.0f, 0.0f, 1.0f, alpha);  // a photo is 120 x 160
    stAnmElement const tens = Put(926, 0.0f, 166.0f, 0.375f, alpha);
    stAnmElement const ones = Put(927, 44.0f, 166.0f, 0.375f, alpha);
    stAnmElement const month = Put(1019, 96.0f, 166.0f, 0.375f, alpha);
    return {photo, tens, ones, month};
}

// The mate counter: per rank an entrance of 10 frames and a loop; ranks 0-2 show two digits
// (white 932/941, bronze 1009/1018, silver 1031/1040), rank 3 the picture "100" (584), rank 4
// "100" with a sparkle (435).
Elements ProfileCounter(int frame) {
    static int const starts[5] = {0, 70, 140, 210, 320};
    static int const tens[3] = {932, 1009, 1031};
    static int const ones[3] = {941, 1018, 1040};
    int rank = 0;
    for (int r = 0; r < 5; ++r) {
        if (frame >= starts[r]) rank = r;
    }
    int const alpha = frame < starts[rank] + 10 ? Ramp(frame, starts[rank], 10) : 256;
    float const beat = 1.0f + 0.05f * std::sin(PI2 * static_cast<float>(frame) / 28.0f);
    if (rank < 3) return {Put(tens[rank], 0.0f, 0.0f, beat, alpha), Put(ones[rank], 128.0f, 0.0f, beat, alpha)};
    Elements out{Put(584, 0.0f, 0.0f, beat * 1.5f, alpha)};
    if (rank == 4) out.push_back(Put(435, 120.0f, -40.0f, 1.0f, alpha));
    return out;
}

// Stage select. The city picture 902 (512 x 256) at the top centre: it comes in over 0-59, then
// drifts slowly (60-119).
Elements CityImage(int frame) {
    float const drift = frame < 60 ? 0.0f : 6.0f * std::sin(PI2 * static_cast<float>(frame - 60) / 60.0f);
    return {Put(902, 424.0f + drift, 60.0f, 1.0f, frame < 60 ? Ramp(frame, 0, 60) : 256)};
}

// A white veil over the city picture: it wipes the picture over 0-10 (a tile change) and flashes
// over 20-39 (the decision).
Elements CityImageMask(int frame) {
    int alpha = 0;
    if (frame < 11) alpha = 200 - static_cast<int>(200.0f * Through(frame, 0, 11));
    if (frame >= 20) alpha = 256 - Ramp(frame, 20, 20);
    stAnmElement e = Put(899, 424.0f, 60.0f, 0.5f, alpha);
    e.add = {255, 255, 255, 0};
    return {e};
}

// The city's silhouette 1232, large and faint over the picture: in over 0-59, still, and a flicker over 110-131
// (the tile changes play ten frames of it either way).
Elements CityBg(int frame) {
    int alpha = frame < 60 ? Ramp(frame, 0, 60) : 256;
    if (frame >= 110) alpha = 96 + static_cast<int>(160.0f * std::fabs(std::cos(PI2 * static_cast<float>(frame - 110) / 22.0f)));
    stAnmElement e = Put(1232, 168.0f, 20.0f, 2.0f, alpha * 100 / 256);
    e.mul[0] = e.mul[1] = e.mul[2] = 160;
    return {e};
}

// The city's name under the picture: 415 the current name comes in over 0-60; over 121-130 the
// previous name 802 leaves upwards as 415 comes in from below.
Elements CityName(int frame) {
    if (frame < 61) return {Put(415, 424.0f, 340.0f, 1.0f, Ramp(frame, 0, 61))};
    if (frame >= 121) {
        float const t = Through(frame, 121, 10);
        return {Put(802, 424.0f, 340.0f - 40.0f * t, 1.0f, 256 - static_cast<int>(256.0f * t)),
                Put(415, 424.0f, 340.0f + 40.0f * (1.0f - t), 1.0f, static_cast<int>(256.0f * t))};
    }
    return {Put(415, 424.0f, 340.0f)};
}

// The tile strip: the four tiles' places 77-80 and a bar under the current one. In over 0-59 on
// tile 1; the move from tile t to t+1 runs over 92 + 20 t to 104 + 20 t.
float StripPlace(int frame) {
    if (frame < 60) return 1.0f;
    float place = 0.0f;
    for (int t = 0; t < 3; ++t) {
        int const s = 92 + 20 * t;
        if (frame >= s) place = static_cast<float>(t) + std::min(1.0f, Through(frame, s, 13));
    }
    return place;
}

Elements CityStrip(int frame) {
    int const alpha = frame < 60 ? Ramp(frame, 0, 60) : 256;
    Elements out;
    stAnmElement bar = Put(2, 230.0f + 260.0f * StripPlace(frame), 690.0f, 1.0f, alpha);
    bar.a = 168.0f / 1360.0f;
    bar.d = 16.0f / 768.0f;
    bar.add = {255, 160, 0, 0};
    out.push_back(bar);
    for (int t = 0; t < 4; ++t) out.push_back(Put(77 + t, 250.0f + 260.0f * static_cast<float>(t), 520.0f, 1.0f, alpha));
    return out;
}

// A tile: the pick of the strip over the select, deselect and decide segments of stage select
// (select 60-75, loop 75-194, deselect 195-210, the others' decide 221-234, the chosen one's
// 245-284), drawn with the pick's pictures and timing stretched to them.
Elements CityTile(int frame) {
    int pick = frame;
    if (frame >= 60 && frame < 76) pick = 60 + (frame - 60) * 15 / 16;
    if (frame >= 195 && frame < 211) pick = 195 + (frame - 195) * 15 / 16;
    if (frame >= 211 && frame < 221) pick = 210;
    if (frame >= 221 && frame < 235) pick = 215 + (frame - 221) * 20 / 14;
    if (frame >= 235 && frame < 245) pick = 234;
    if (frame >= 245) pick = 235 + std::min(39, frame - 245);
    return Pick(pick, 978, 977, 1.0f, 0.0f);
}

struct stSample {
    int frames;
    FrameFunction frame;
};

std::map<int, stSample> const SAMPLES = {
    {38, {480, DotRow}},
    {46, {275, Icon}},
    {44, {220, Logo}},
    {47, {PIN_INVITATION_FRAMES, PinInvitation}},
    {35, {180, [](int f) { return Pulse(401, f, 80, {{140, 20}, {160, 20}}, 552.0f, 640.0f); }}},
    {103, {290, [](int f) {
         Elements e = Pulse(347, f, 30, {{270, 20}}, 600.0f, 200.0f);
         if (f >= 150 && f < 270) e[0].add = {0, 0, 160, 0};  // from the fourth digit: blue
         return e;
     }}},
    {101, {80, [](int f) { return Pulse(342, f, 20, {}, PIN_X + 180.0f, PIN_Y + 90.0f); }}},
    {106, {170, PinWindow}},
    {105, {582, Underbar}},
    {99, {30, DataSave}},
    {91, {180, Fotavi}},
    {108, {100, ProfileWindow}},
    {110, {100, ProfilePhoto}},
    {109, {402, ProfileCounter}},
    {41, {275, Swatch}},
    {94, {240, Gearbox}},
    {51, {120, CityImage}},
    {52, {40, CityImageMask}},
    {49, {132, CityBg}},
    {54, {131, CityName}},
    {48, {165, CityStrip}},
    {55, {285, CityTile}},
    {112, {120, [](int f) { return RulePage({779, 354}, f); }}},
    {113, {120, [](int f) { return RulePage({163, 251, 355}, f); }}},
    {114, {120, [](int f) { return RulePage({164, 359, 357}, f); }}},
};

// The profile window's sample before a player is loaded: ten months (row "Profile Window
// Month"), the days below them and the mate count below those, from the column "Test Youser1";
// car select waits "car_voice_wait_frame" frames (row "Select") before its first voice; the race's
// finish sound has volume 0.8, pitch offset 0 Hz and a lead of 12 frames at 60 frames per second
// (row "Race" under "se_volume" and the two cells after it); the title holds 30 frames after its
// fade-out and fades in over 1 s (row "Title" under "title fade wait" and the cell to its right).
// The dress-up award's centre car turns 0.02 rad per update on vinyl and aero awards, and the kept
// car drives off with the compiled-in spin and launch (row "Dress Up" under "turn speed" and the
// seven cells to its right).
std::string const SEQ_PARAM_SHEET =
    "<<param_data>>\r\n"
    "Name,Test Youser1,,,,,,,,,,car_voice_wait_frame\r\n"
    "Profile Window Month,12,3,7,1,11,5,9,2,8,4\r\n"
    "Profile Window Day,24,7,17,1,30,9,31,14,3,28\r\n"
    "Profile Window Count,37,,,,,,,,,\r\n"
    "Select,,,,,,,,,,,45\r\n"
    "Race Finish Sound,se_volume,se_pitch,se_lead,,,,,,,,\r\n"
    "Race,0.8,0,12,,,,,,,,\r\n"
    "Continue Car,tire speed,spin growth,unused,speed,acceleration,fade out,bgm fade out,,,,\r\n"
    "Continue,-0.03,-0.008,-0.3,-0.001,-0.0015,0.5,0.5,,,,\r\n"
    "Title Param,title fade wait,title fade time\r\n"
    "Title,30,1.0\r\n"
    "Dress Up Car,turn speed,setting a,setting b,spin step,spin growth,spin limit,launch speed,launch accel\r\n"
    "Dress Up,0.02,8,0.98,-0.03,-0.008,-0.3,0.5,-0.425\r\n"
    "<<end_param_data>>\r\n";

bool WriteMenuWidgetAnimations(nsDataGen::stContext const& context) {
    for (int const number : nsDataGen::MenuWidgetAnimeNumbers()) {
        if (!nsDataGen::WriteFile(context, sprite_anime_data_file[number], nsDataGen::MenuWidgetAnimation(number))) {
            return false;
        }
    }
    return true;
}

}  // namespace

namespace nsDataGen {

std::vector<int> MenuWidgetAnimeNumbers() {
    std::vector<int> out;
    for (auto const& sample : SAMPLES) out.push_back(sample.first);
    return out;
}

std::string SeqParamSheet() { return SEQ_PARAM_SHEET; }

std::string MenuWidgetAnimation(int number) {
    auto const found = SAMPLES.find(number);
    if (found == SAMPLES.end()) return {};
    std::vector<nsToolkit::stAnmFrame> frames(static_cast<std::size_t>(found->second.frames));
    for (int f = 0; f < found->second.frames; ++f) {
        frames[static_cast<std::size_t>(f)].elements = found->second.frame(f);
    }
    return nsToolkit::WriteAnm(frames);
}

}  // namespace nsDataGen

DATAGEN_STEP("anime_menu_widgets", WriteMenuWidgetAnimations);
