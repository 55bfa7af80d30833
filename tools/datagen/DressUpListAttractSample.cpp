#include "datagen/DressUpListAttractSample.h"

#include "datagen/SpritePicture.h"

#include "data/sprite/sprite_data.h"
#include "toolkit/AnmWriter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace nsDataGen {

namespace {

using nsToolkit::AnmPlace;
using nsToolkit::stAnmElement;
using nsToolkit::stAnmFrame;

constexpr int ADDITIVE = 8;
constexpr float PI2 = 6.2831853f;
constexpr float RACER_ICON_CAR_X = 552.0f;  // x of the racer icon's car placeholder in the icon
constexpr float RACER_DOT_SCALE = 0.6f;
constexpr int RACER_ICON_CARD = 564;  // sel_list_window_03, a plain panel
constexpr float RACER_TITLE_PHOTO_Y = 176.0f;  // the photo panel, 128 high, under the title's bars (40 to 168)
constexpr float RACER_DOT_Y = 280.0f;          // the icon's photo 60 pixels (at 0.6) under its dot: y 316

std::string Animation(int const frames, std::function<std::vector<stAnmElement>(int)> const& frame) {
    std::vector<stAnmFrame> out(static_cast<std::size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        out[static_cast<std::size_t>(f)].elements = frame(f);
    }
    return nsToolkit::WriteAnm(out);
}

stAnmElement Place(int const image, float const x, float const y, int const alpha = 256, int const bright = 256,
                   int const blend = 0) {
    stAnmElement e = AnmPlace(image, x, y);
    e.mul = {bright, bright, bright, std::clamp(alpha, 0, 256)};
    e.blend = blend;
    return e;
}

float Ramp(int const f, int const first, int const last) {
    return std::clamp(static_cast<float>(f - first) / static_cast<float>(last - first), 0.0f, 1.0f);
}

int Lerp(int const a, int const b, float const t) {
    return a + static_cast<int>(std::lround(static_cast<float>(b - a) * t));
}

// The equip labels: the three positions side by side, the selected middle one brighter, every
// transition a slide between two positions (the frame table of the award screen's labels).
struct stEquipPose {
    float x;
    int bright;    // 256 at the selected position
    int alpha;
    int highlight;  // alpha of the additive highlights
};

stEquipPose EquipPosition(int const position) {
    static float const X[3] = {120.0f, 552.0f, 984.0f};
    return {X[position], position == 1 ? 256 : 120, 256, position == 1 ? 160 : 0};
}

stEquipPose Between(int const from, int const to, float const t) {
    stEquipPose const a = EquipPosition(from);
    stEquipPose const b = EquipPosition(to);
    return {a.x + (b.x - a.x) * t, Lerp(a.bright, b.bright, t), 256, Lerp(a.highlight, b.highlight, t)};
}

stEquipPose EquipPose(int const f) {
    stEquipPose pose = EquipPosition(1);
    if (f < 30) {  // entrance at the selected position
        pose.alpha = Lerp(64, 256, Ramp(f, 0, 29));
    } else if (f >= 50 && f < 110) {  // the selected label's idle pulse
        pose.highlight = 96 + static_cast<int>(96.0f * std::sin(PI2 * static_cast<float>(f - 50) / 60.0f));
    } else if (f >= 110 && f < 140) {  // decided: the highlight flares
        pose.highlight = Lerp(160, 256, Ramp(f, 110, 139));
    } else if (f >= 170 && f < 190) {
        pose = Between(1, 0, Ramp(f, 170, 189));
    } else if (f >= 190 && f < 250) {
        pose = EquipPosition(0);
    } else if (f >= 250 && f < 270) {
        pose = Between(0, 2, Ramp(f, 250, 269));
    } else if (f >= 270 && f < 330) {
        pose = EquipPosition(2);
    } else if (f >= 330 && f < 350) {
        pose = Between(2, 1, Ramp(f, 330, 349));
    } else if (f >= 370 && f < 400) {  // appear at the right, fading in
        pose = EquipPosition(2);
        pose.alpha = Lerp(64, 256, Ramp(f, 370, 389));
    } else if (f >= 400) {  // appear at the left, fading in
        pose = EquipPosition(0);
        pose.alpha = Lerp(64, 256, Ramp(f, 400, 419));
    }
    return pose;
}

std::string EquipDots() {
    return Animation(420, [](int const f) {
        stEquipPose const p = EquipPose(f);
        return std::vector<stAnmElement>{
            Place(675, p.x, 72.0f, p.alpha, p.bright),                     // NEW
            Place(988, p.x, 72.0f, p.highlight * p.alpha / 256, 256, ADDITIVE),
            Place(986, p.x, 200.0f, p.alpha, p.bright),                    // label
            Place(987, p.x, 328.0f, p.alpha, p.bright),
            Place(1235, p.x, 328.0f, p.highlight * p.alpha / 256, 256, ADDITIVE),
            Place(75, p.x + 64.0f, 470.0f, p.alpha, p.bright),             // the marker the screen reads
        };
    });
}

// The award title: the title fades in, the part's picture comes in under it and its highlight
// pulses; the decision flares (240..299), the decided title holds (300..359) and leaves, fading out
// (350..409).
std::string DressUpTitle() {
    return Animation(410, [](int const f) {
        int alpha = Lerp(0, 256, Ramp(f, 0, 30));
        int part = Lerp(0, 256, Ramp(f, 30, 90));
        int glow = 128 + static_cast<int>(96.0f * std::sin(PI2 * static_cast<float>(f) / 40.0f));
        if (f >= 240 && f < 300) {
            glow = Lerp(256, 128, Ramp(f, 240, 299));
        } else if (f >= 350) {
            alpha = part = Lerp(256, 0, Ramp(f, 350, 409));
            glow = glow * alpha / 256;
        }
        float const rise = 60.0f * (1.0f - Ramp(f, 30, 90));
        return std::vector<stAnmElement>{
            Place(1268, 424.0f, 60.0f, alpha),
            Place(1570, 424.0f, 60.0f, glow * alpha / 256, 256, ADDITIVE),
            Place(1159, 552.0f, 320.0f + rise, glow * part / 256, 256, ADDITIVE),
            Place(1083, 616.0f, 320.0f + rise, part),
        };
    });
}

// Sparkles circling over the awarded part: five pieces of 240 frames (from frames 1, 240, 480, 720
// and 960), each circling wider than the one before.
std::string KiraKira() {
    return Animation(1200, [](int const f) {
        std::vector<stAnmElement> out;
        int const pictures[3] = {750, 1160, 1211};
        float const radius = 120.0f + 20.0f * static_cast<float>(std::min(f / 240, 4));
        for (int i = 0; i < 3; ++i) {
            float const angle = PI2 * (static_cast<float>(f) / 60.0f + static_cast<float>(i) / 3.0f);
            int const alpha = 128 + static_cast<int>(127.0f * std::sin(PI2 * static_cast<float>(f + 20 * i) / 30.0f));
            out.push_back(Place(pictures[i], 552.0f + radius * std::cos(angle), 300.0f + 0.5f * radius * std::sin(angle),
                                alpha, 256, ADDITIVE));
        }
        return out;
    });
}

// The entry list's panel: its title slides in over frames 0..29 and out over 100..179.
std::string RacerTitle() {
    return Animation(180, [](int const f) {
        float x = 424.0f;
        if (f < 30) {
            x = -512.0f + 936.0f * Ramp(f, 0, 29);
        } else if (f >= 100) {
            x = 424.0f + 936.0f * Ramp(f, 100, 179);
        }
        // The photo panel stands between the title's bars and the row of icons: the list lays its
        // icons over the title, so a panel reaching down into the row would lie behind the photos.
        std::vector<stAnmElement> out{Place(488, x, 40.0f), Place(244, x, 40.0f),
                                      Place(243, x + 128.0f, RACER_TITLE_PHOTO_Y)};
        // The eight racer dots (images 327-334), where the entry list hangs its icons: each icon
        // drawn at 0.6 of its size, so that its photo starts 12 pixels under the photo panel and its
        // car stands at x 70 + 170 i, y about 470.
        for (int i = 0; i < 8; ++i) {
            stAnmElement dot = Place(327 + i, 70.0f + 170.0f * static_cast<float>(i) - RACER_ICON_CAR_X * RACER_DOT_SCALE,
                                     RACER_DOT_Y);
            dot.a = dot.d = RACER_DOT_SCALE;
            out.push_back(dot);
        }
        return out;
    });
}

// One racer: the car bobs over frames 0..29 and stands still on frame 250 (and after it). The
// entry list loops the player's own icon and stands the others' still, so only the looping frames
// carry the "you" label.
std::string RacerIcon() {
    // The card's share of its 512-pixel picture: at the panel's 0.6 scale the cards, 170 pixels
    // apart, stand side by side with a gap instead of overlapping.
    constexpr float RACER_CARD_WIDTH = 0.52f;
    return Animation(251, [](int const f) {
        float const bob = f < 30 ? 16.0f * std::sin(PI2 * static_cast<float>(f) / 30.0f) : 0.0f;
        int const bright = f >= 250 ? 256 : 200;
        // The racer's photo (placeholder 375) at half size above the label, and a wordless card
        // (a shutter window, 512 x 256, narrowed) centred on the car placeholder's corner, where the entry
        // list centres the car: the car is seen only where the icon has drawn.
        stAnmElement photo = Place(375, RACER_ICON_CAR_X, 60.0f);
        photo.a = photo.d = 0.5f;
        stAnmElement card = Place(RACER_ICON_CARD, RACER_ICON_CAR_X - 256.0f * RACER_CARD_WIDTH, 320.0f - 128.0f);
        card.a = RACER_CARD_WIDTH;
        std::vector<stAnmElement> out{card,
                                      Place(560, RACER_ICON_CAR_X, 340.0f),
                                      Place(159, RACER_ICON_CAR_X, 320.0f + bob, 256, bright)};
        if (f < 250) out.push_back(Place(160, RACER_ICON_CAR_X, 200.0f));
        out.push_back(photo);
        return out;
    });
}

// The shutter closes from both sides over frames 0..119 and opens again over 120..199.
std::string RacerShutter() {
    return Animation(200, [](int const f) {
        // The entry list plays the closing and holds it; the race starts on the closed shutter at
        // 120 and plays the opening to the end, where the panels have left the screen, so nothing
        // of it stands over the count-down.
        float const t = Ramp(f, 0, 119) - Ramp(f, 120, 199);
        return std::vector<stAnmElement>{Place(562, -512.0f + 680.0f * t, 256.0f), Place(563, 1360.0f - 680.0f * t, 256.0f)};
    });
}

// The first attract movie: the set's background, the face sliding in, the blurred and small
// pictures after it in the background's lower corners; everything fades out over the last 60
// frames, so that the held last frame leaves the replay's scene clear. The replay's HUD stands the
// badges of the rivals behind on the screen's lower edge and, for rivals far to a side, at its
// left and right edges, and the credit console writes its lines along the lower edge: the movie
// keeps above them and clear of the sides.
std::string AttractMovie1() {
    return Animation(ATTRACT_MOVIE1_FRAMES, [](int const f) {
        float const slide = 400.0f * (1.0f - Ramp(f, 0, 60));
        float const out = 1.0f - Ramp(f, ATTRACT_MOVIE1_FRAMES - 60, ATTRACT_MOVIE1_FRAMES - 1);
        auto const fading = [out](int alpha) { return static_cast<int>(static_cast<float>(alpha) * out); };
        return std::vector<stAnmElement>{
            Place(709, 168.0f, 88.0f, fading(Lerp(0, 256, Ramp(f, 0, 30)))),
            Place(860, 552.0f + slide, 300.0f, fading(256)),
            Place(859, 232.0f, 460.0f, fading(Lerp(0, 256, Ramp(f, 60, 120)))),
            Place(591, 872.0f, 460.0f, fading(Lerp(0, 256, Ramp(f, 120, 180)))),
        };
    });
}

// The attract icons' animation, 600 frames: the overlay's own cursor pulsing over frames 0..69;
// a rival icon opening right of its anchor over 70..89 (held to 174) and closing over 175..194; the
// same left of the anchor over 280..299 and 375..394; the overlay's cursor opening at its place
// over 440..454 (held to 575) and closing over 576..590. The last frame of every closing is empty.
std::string AttractIcon() {
    return Animation(ATTRACT_ICON_FRAMES, [](int const f) {
        std::vector<stAnmElement> out;
        auto const segment = [&](int open, int close, float x, float y) {
            int const closed = close + 19;
            if (f < open || f >= closed) return;
            int const alpha = Lerp(0, 256, Ramp(f, open, open + 19)) * Lerp(256, 0, Ramp(f, close, closed)) / 256;
            out.push_back(Place(708, x, y, alpha));
        };
        if (f < 70) {
            int const alpha = 160 + static_cast<int>(96.0f * std::sin(PI2 * static_cast<float>(f) / 60.0f));
            out.push_back(Place(708, 1040.0f, 40.0f, alpha));
        }
        segment(70, 175, 0.0f, -128.0f);      // right of the rival
        segment(280, 375, -256.0f, -128.0f);  // left of the rival
        if (f >= 440 && f < 590) {
            int const alpha = Lerp(0, 256, Ramp(f, 440, 454)) * Lerp(256, 0, Ramp(f, 576, 590)) / 256;
            out.push_back(Place(708, 1040.0f, 40.0f, alpha));
        }
        return out;
    });
}

// The second attract movie: the city background fading in.
std::string AttractMovie2() {
    return Animation(ATTRACT_MOVIE2_FRAMES, [](int const f) {
        return std::vector<stAnmElement>{Place(707, 168.0f, 128.0f, Lerp(0, 256, Ramp(f, 0, 30)))};
    });
}

// A sample picture of the overlay showing the given words in its family's style.
nsToolkit::stImage Worded(int const id, std::string const& words) {
    stImageFileData const& row = ImageFileList[id];
    int const w = static_cast<int>(row.realSize[0]);
    int const h = static_cast<int>(row.realSize[1]);
    return SpriteWordsPicture(row.fileName, words, w, h, row.alpha != 0);
}

}  // namespace

std::vector<stSampleAnime> DressUpListAttractAnimes() {
    return {
        {66, EquipDots()},   {67, KiraKira()},    {68, DressUpTitle()}, {85, RacerTitle()},    {86, RacerIcon()},
        {87, RacerShutter()}, {1, AttractMovie1()}, {2, AttractIcon()},  {4, AttractMovie2()},
    };
}

std::vector<stSamplePicture> AttractPictures() {
    std::vector<stSamplePicture> out;
    int const face[8] = {860, 863, 865, 867, 869, 871, 873, 875};
    int const blur[8] = {859, 862, 864, 866, 868, 870, 872, 874};
    // The eight sets stand for the day's eight best racers: their rank is what a player reads.
    static char const* const ranks[8] = {"1ST", "2ND", "3RD", "4TH", "5TH", "6TH", "7TH", "8TH"};
    for (int set = 0; set < 8; ++set) {
        std::string const racer = std::string("RACER ") + ranks[set];
        for (int const id : {face[set], blur[set], 591 + set}) {
            out.push_back({id, Worded(id, racer)});
        }
        out.push_back({709 + set, Worded(709 + set, std::string("TODAY'S ") + ranks[set] + " RACER")});
    }
    out.push_back({707, Worded(707, "LONDON")});
    out.push_back({360, Worded(360, "SAN FRANCISCO")});
    return out;
}

std::string AttractSheet() {
    std::string out = "<<attract2d>>\r\n";
    out += ",fade_frame,fade_time\r\n";
    out += "param," + std::to_string(ATTRACT_FADE_FRAME) + "," + ATTRACT_FADE_TIME + "\r\n";
    out += ",vat_01,vat_02,vat_03,vat_04,vat_05\r\nvoice_frame";
    for (int const frame : ATTRACT_VOICE_FRAMES) {
        out += "," + std::to_string(frame);
    }
    out += "\r\n,se_30,se_31,se_32,se_33,se_34,se_35,se_36\r\nse_frame";
    for (int const frame : ATTRACT_SE_FRAMES) {
        out += "," + std::to_string(frame);
    }
    return out + "\r\n<<end_attract2d>>\r\n";
}

}  // namespace nsDataGen
