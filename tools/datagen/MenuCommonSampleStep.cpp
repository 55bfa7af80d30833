// The sample animations and pictures of the common menu widgets and the credit console: the
// operation guide, the countdown and its frame, the credit display, the coin and link messages
// and the two notices, with the placeholders the widgets replace at the frames they play, and
// digit and word pictures that read on the screen. Runs after "anime" and "images" and writes
// over their default files for these animations and pictures. The time digits the countdown shows
// (107-116, 437-446) are the race HUD's, drawn by the "sprites_hud" step.
#include "datagen/DataGenerator.h"
#include "datagen/MenuCommonSample.h"

#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_data.h"
#include "toolkit/AnmWriter.h"
#include "toolkit/DdsWriter.h"
#include "toolkit/LabelFont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using nsToolkit::stAnmElement;
using nsToolkit::stAnmFrame;
using nsToolkit::stImage;

constexpr nsToolkit::Rgba CLEAR{0, 0, 0, 0};
constexpr nsToolkit::Rgba WHITE{255, 255, 255, 255};
constexpr nsToolkit::Rgba SHADOW{40, 40, 40, 255};
constexpr nsToolkit::Rgba YELLOW{255, 220, 40, 255};
constexpr nsToolkit::Rgba NOTICE_INK{255, 80, 80, 255};

// Pictures: the credit and coin digits, the link counts and the words around them; the time
// digits' ids, for the countdown's elements.
constexpr int CREDIT_DIGIT = 642;
constexpr int COIN_DIGIT = 803;
constexpr int TIME_FILL = 107;
constexpr int TIME_OUTLINE = 437;
constexpr int LINK_COUNT = 814;
constexpr int WORD_PLAYS_CREDIT = 473;
constexpr int WORD_FREE_PLAY = 905;
constexpr int WORD_SLASH = 982;
constexpr int WORD_INSERT = 813;
constexpr int WORD_PRESS_START = 980;
constexpr int WORD_LINKED = 1062;
constexpr int WORD_SINGLE = 1184;
constexpr int WORD_EMERGENCY = 677;
constexpr int WORD_RESET_LINK = 752;
// The camera-stop notice lies over the title, the attract replay's banners and the live camera
// page, whose words fill the middle of the screen: its word runs along the top edge, above the
// title's logo panel (40 pixels down) and left of the link badge and the replay's cursor.
constexpr float EMERGENCY_WORD_Y = 20.0f;
constexpr float EMERGENCY_WORD_X = 680.0f;
// The network notice lies over the title and the replay while the linked cabinets disagree, at
// times together with the camera-stop notice: it runs along the same top edge, left of it.
constexpr float NETWORK_WORD_Y = EMERGENCY_WORD_Y;
constexpr float NETWORK_WORD_X = 340.0f;
constexpr int GUIDE = 467;
constexpr int GUIDE_FLASH = 798;
constexpr int FRAME_PLACEHOLDER = 75;

constexpr int DIGIT_SCALE = 8;  // a 24 x 40 glyph in its 128 x 128 picture
constexpr float DIGIT_STEP = 30.0f;
constexpr float SLASH_GAP = 4.0f;  // room either side of the slash

int Width(int id) { return static_cast<int>(ImageFileList[id].realSize[0]); }
int Height(int id) { return static_cast<int>(ImageFileList[id].realSize[1]); }

// The word picture of notice animation number, 0 for another number.
int NoticeWord(int number) {
    return number == 72 ? WORD_EMERGENCY : number == 73 ? WORD_RESET_LINK : 0;
}

// Text centred on a transparent picture of the row's size, with a dark shadow.
stImage TextPicture(int id, std::string const& text, int scale, nsToolkit::Rgba ink) {
    stImage image;
    image.width = Width(id);
    image.height = Height(id);
    image.rgba.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4u, 0);
    int const textW = static_cast<int>(text.size()) * nsToolkit::LABEL_ADVANCE * scale - scale;
    int const x = (image.width - textW) / 2;
    int const y = (image.height - nsToolkit::LABEL_GLYPH_H * scale) / 2;
    nsToolkit::DrawLabel(image, text, x + scale / 2 + 1, y + scale / 2 + 1, scale, SHADOW);
    nsToolkit::DrawLabel(image, text, x, y, scale, ink);
    return image;
}

bool WritePicture(nsDataGen::stContext const& context, int id, stImage const& image) {
    return nsDataGen::WriteFile(context, ImageFileList[id].fileName,
                                nsToolkit::WriteDDS(nsToolkit::enDDSFormat::DXT5, image, false));
}

std::vector<std::pair<int, stImage>> Pictures() {
    std::vector<std::pair<int, stImage>> pictures;
    for (int d = 0; d < 10; ++d) {
        std::string const digit(1, static_cast<char>('0' + d));
        pictures.emplace_back(CREDIT_DIGIT + d, TextPicture(CREDIT_DIGIT + d, digit, DIGIT_SCALE, WHITE));
        pictures.emplace_back(COIN_DIGIT + d, TextPicture(COIN_DIGIT + d, digit, DIGIT_SCALE, YELLOW));
    }
    for (int n = 2; n <= 4; ++n) {
        int const id = LINK_COUNT + n - 2;
        pictures.emplace_back(id, TextPicture(id, std::to_string(n), DIGIT_SCALE, YELLOW));
    }
    pictures.emplace_back(WORD_PLAYS_CREDIT, TextPicture(WORD_PLAYS_CREDIT, "PLAYS   CREDIT", 4, WHITE));
    pictures.emplace_back(WORD_FREE_PLAY, TextPicture(WORD_FREE_PLAY, "FREE PLAY", 5, WHITE));
    pictures.emplace_back(WORD_SLASH, TextPicture(WORD_SLASH, "/", DIGIT_SCALE, WHITE));
    pictures.emplace_back(WORD_INSERT, TextPicture(WORD_INSERT, "INSERT", 5, YELLOW));
    pictures.emplace_back(WORD_PRESS_START, TextPicture(WORD_PRESS_START, "PRESS START", 4, YELLOW));
    pictures.emplace_back(WORD_LINKED, TextPicture(WORD_LINKED, "LINKED", 5, YELLOW));
    pictures.emplace_back(WORD_SINGLE, TextPicture(WORD_SINGLE, "SINGLE", 5, YELLOW));
    for (int const notice : {72, 73}) {
        pictures.emplace_back(NoticeWord(notice), nsDataGen::NoticeWordPicture(notice));
    }
    return pictures;
}

bool WritePictures(nsDataGen::stContext const& context) {
    for (auto const& picture : Pictures()) {
        if (!WritePicture(context, picture.first, picture.second)) {
            return false;
        }
    }
    return true;
}

stAnmElement Place(int image, float x, float y, float scale = 1.0f, int alpha = 256) {
    stAnmElement e = nsToolkit::AnmPlace(image, x, y);
    e.a = scale;
    e.d = scale;
    e.mul[3] = std::clamp(alpha, 0, 256);
    return e;
}

// Alpha of frame f of a segment of n frames: in over the first 10, out over the last 10, so that
// a message held on its last frame has gone.
int SegmentAlpha(int f, int n) { return std::min({256, 26 * f, 26 * (n - 1 - f)}); }

bool Write(nsDataGen::stContext const& context, int number, std::vector<stAnmFrame> const& frames) {
    return nsDataGen::WriteFile(context, sprite_anime_data_file[number], nsToolkit::WriteAnm(frames));
}

// Credit display (65): frame 0 "nn PLAYS CREDIT n/n", frame 1 free play, frame 2 with two-digit
// partial credit and cost.
std::vector<stAnmFrame> CreditFrames() {
    float const y = 650.0f;
    std::vector<stAnmFrame> frames(3);
    for (int f : {0, 2}) {
        auto& e = frames[static_cast<std::size_t>(f)].elements;
        e.push_back(Place(CREDIT_DIGIT, 330.0f, y));
        e.push_back(Place(CREDIT_DIGIT + 1, 330.0f + DIGIT_STEP, y));
        e.push_back(Place(WORD_PLAYS_CREDIT, 434.0f, y));
        float x = 640.0f;
        if (f == 2) {
            e.push_back(Place(CREDIT_DIGIT + 4, x, y));
            x += DIGIT_STEP;
        }
        e.push_back(Place(CREDIT_DIGIT + 2, x, y));
        // The slash's picture is twice as wide as a digit's, its glyph in the middle.
        e.push_back(Place(WORD_SLASH, x + DIGIT_STEP + SLASH_GAP - 64.0f, y));
        x += 2.0f * (DIGIT_STEP + SLASH_GAP);
        if (f == 2) {
            e.push_back(Place(CREDIT_DIGIT + 5, x, y));
            x += DIGIT_STEP;
        }
        e.push_back(Place(CREDIT_DIGIT + 3, x, y));
    }
    frames[1].elements.push_back(Place(WORD_FREE_PLAY, 552.0f, y));
    return frames;
}

// Coin message (57): A "INSERT n", B "INSERT nn", C "PRESS START", 120 frames each.
std::vector<stAnmFrame> CoinFrames() {
    float const y = 560.0f;
    std::vector<stAnmFrame> frames(360);
    for (int f = 0; f < 360; ++f) {
        int const segment = f / 120;
        int const alpha = SegmentAlpha(f % 120, 120);
        auto& e = frames[static_cast<std::size_t>(f)].elements;
        if (segment == 2) {
            e.push_back(Place(WORD_PRESS_START, 552.0f, y, 1.0f, (f / 20) % 2 == 0 ? alpha : alpha / 2));
            continue;
        }
        e.push_back(Place(WORD_INSERT, 500.0f, y, 1.0f, alpha));
        if (segment == 1) {
            e.push_back(Place(COIN_DIGIT, 646.0f, y, 1.0f, alpha));
        }
        e.push_back(Place(COIN_DIGIT + 1, 646.0f + DIGIT_STEP, y, 1.0f, alpha));
    }
    return frames;
}

// Link message (58): D "n LINKED", E "SINGLE", 120 frames each.
std::vector<stAnmFrame> LinkFrames() {
    float const y = 560.0f;
    std::vector<stAnmFrame> frames(240);
    for (int f = 0; f < 240; ++f) {
        int const alpha = SegmentAlpha(f % 120, 120);
        auto& e = frames[static_cast<std::size_t>(f)].elements;
        if (f < 120) {
            e.push_back(Place(LINK_COUNT, 520.0f, y, 1.0f, alpha));
            e.push_back(Place(WORD_LINKED, 590.0f, y, 1.0f, alpha));
        } else {
            e.push_back(Place(WORD_SINGLE, 552.0f, y, 1.0f, alpha));
        }
    }
    return frames;
}

// Countdown (61): the seven digit pairs, outline under fill. The normal pairs sit at the tens and
// ones places with an echo that grows and fades; the warning pairs are larger and red. Each digit
// fills most of its 128-pixel picture: the places lie a digit's width apart, so that the two digits
// never run into one glyph, and the pair stays on the screen.
bool WriteCountdown(nsDataGen::stContext const& context) {
    float const tens = 1060.0f;
    float const ones = 1160.0f;
    float const y = 20.0f;
    float const side = 128.0f;  // the digit pictures' size
    std::vector<stAnmFrame> frames(60);
    for (int f = 0; f < 60; ++f) {
        auto& e = frames[static_cast<std::size_t>(f)].elements;
        auto pair = [&e](int fill, float px, float py, float scale, int alpha, bool red) {
            stAnmElement outline = Place(fill - TIME_FILL + TIME_OUTLINE, px, py, scale, alpha);
            stAnmElement inner = Place(fill, px, py, scale, alpha);
            if (red) {
                inner.mul[1] = 60;
                inner.mul[2] = 60;
            }
            e.push_back(outline);
            e.push_back(inner);
        };
        // The echoes grow sideways about their digit's middle.
        float const grow = 1.0f + static_cast<float>(f) / 60.0f;
        float const echo = side * (grow - 1.0f) / 2.0f;
        int const fade = 160 - 160 * f / 60;
        pair(113, tens - echo, y, grow, fade, false);  // echo of the tens
        pair(112, ones - echo, y, grow, fade, false);  // echo of the ones
        pair(107, tens, y, 1.0f, 256, false);  // tens
        pair(111, ones, y, 1.0f, 256, false);  // ones
        pair(109, tens + side / 2.0f, y + 100.0f, 0.5f, 256, false);  // the tens again, on a round ten
        pair(114, 1000.0f, y, 1.4f, 256, true);                 // warning tens
        pair(110, 1000.0f + 1.1f * side, y, 1.4f, 256, true);  // warning ones
    }
    return Write(context, 61, frames);
}

// Countdown frame (56): picture 75 carries the countdown; in over 0..89, out over 110..139.
bool WriteCountdownFrame(nsDataGen::stContext const& context) {
    std::vector<stAnmFrame> frames(140);
    for (int f = 0; f < 140; ++f) {
        float offset = 0.0f;
        if (f < 90) {
            offset = -150.0f * (1.0f - static_cast<float>(f) / 89.0f);
        } else if (f >= 110) {
            offset = -150.0f * static_cast<float>(f - 110) / 29.0f;
        }
        frames[static_cast<std::size_t>(f)].elements.push_back(Place(FRAME_PLACEHOLDER, 0.0f, offset));
    }
    return Write(context, 56, frames);
}

// Operation guide (36): entry 0..79, idle loop 80..199, highlights from 200, exit 240..259.
bool WriteGuide(nsDataGen::stContext const& context) {
    std::vector<stAnmFrame> frames(260);
    float const x = 680.0f - static_cast<float>(Width(GUIDE)) / 2.0f;
    for (int f = 0; f < 260; ++f) {
        auto& e = frames[static_cast<std::size_t>(f)].elements;
        int alpha = 256;
        if (f < 80) {
            alpha = 256 * f / 79;
        } else if (f >= 240) {
            alpha = 256 * (259 - f) / 19;
        }
        e.push_back(Place(GUIDE, x, 700.0f, 1.0f, alpha));
        if (f >= 200 && f < 240) {
            stAnmElement flash = Place(GUIDE_FLASH, x, 700.0f, 1.0f, 256 - 12 * ((f - 200) % 20));
            flash.blend = 8;
            e.push_back(flash);
        }
    }
    return Write(context, 36, frames);
}

bool WriteNotice(nsDataGen::stContext const& context, int number) {
    return nsDataGen::WriteFile(context, sprite_anime_data_file[number], nsDataGen::NoticeAnimation(number));
}

bool WriteMenuCommonSamples(nsDataGen::stContext const& context) {
    return WritePictures(context) && Write(context, 65, CreditFrames()) && Write(context, 57, CoinFrames()) &&
           Write(context, 58, LinkFrames()) &&
           WriteCountdown(context) && WriteCountdownFrame(context) && WriteGuide(context) &&
           WriteNotice(context, 72) && WriteNotice(context, 73);
}

}  // namespace

DATAGEN_STEP("menu_common_samples", WriteMenuCommonSamples);

namespace nsDataGen {

// A blinking word along the top edge: the camera-stop notice across the middle, the network
// notice left of it.
std::string NoticeAnimation(int number) {
    int const word = NoticeWord(number);
    if (word == 0) return {};
    float const wordX = number == 72 ? EMERGENCY_WORD_X : NETWORK_WORD_X;
    float const wordY = number == 72 ? EMERGENCY_WORD_Y : NETWORK_WORD_Y;
    std::vector<stAnmFrame> frames(60);
    for (int f = 0; f < 60; ++f) {
        float const x = wordX - static_cast<float>(Width(word)) / 2.0f;
        float const y = wordY - static_cast<float>(Height(word)) / 2.0f;
        frames[static_cast<std::size_t>(f)].elements.push_back(Place(word, x, y, 1.0f, f < 40 ? 256 : 96));
    }
    return nsToolkit::WriteAnm(frames);
}

std::string CreditConsoleAnimation(int number) {
    switch (number) {
        case 57: return nsToolkit::WriteAnm(CoinFrames());
        case 58: return nsToolkit::WriteAnm(LinkFrames());
        case 65: return nsToolkit::WriteAnm(CreditFrames());
        default: return {};
    }
}

stImage MenuCommonPicture(int id) {
    for (auto& picture : Pictures()) {
        if (picture.first == id) return std::move(picture.second);
    }
    return {};
}

stImage NoticeWordPicture(int number) {
    int const word = NoticeWord(number);
    if (word == 0) return {};
    return TextPicture(word, number == 72 ? "EMERGENCY" : "RESET LINK", 5, NOTICE_INK);
}

}  // namespace nsDataGen
