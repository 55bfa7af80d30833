/*
 * Shows the remaining distance as four digit pictures, read anew from the own goal distance at
 * each Update. Update also leaves the digit layout in m_digit, from which a caller can choose the
 * part to play with SetAnime or SetLoopAnime. Goal ends the readout according to the last value
 * shown.
 */
#include "race_console/clRemainFt.h"

#include "common/clSpriteAnime.h"
#include "race_console/HudAnime.h"

#include <algorithm>

using namespace nsRaceConsole;

namespace {

constexpr double FEET_PER_METRE = 3.28084;

}  // namespace

clRemainFt::clRemainFt() : m_anime(MakeAnime(ANIME_FEET, 2, 0, 0)) {
    ApplyTable(*m_anime, REMAINING_FEAT_REPLACE_TABLE);
    m_anime->loadSprite();
    PreloadAtlas(66);
    m_value = SaturatedTruncate(OwnGoalDistance());
    if (KilometreUnit()) {
        m_anime->setImageReplaceUV(FEET_UNIT_IMAGE, UV_METRES);
    }
}

clRemainFt::~clRemainFt() {
    m_anime->freeSprite();
}

int clRemainFt::Layout(int value) {
    if (value < 10) return 3;
    if (value <= 99) return 2;
    if (value <= 999) return 1;
    return 0;
}

void clRemainFt::SetAnime(int mode, int start, int count) {
    m_anime->setAnime(mode, start, count, 1);
}

void clRemainFt::SetLoopAnime(int layout) {
    // The loops of the layouts lie 60 frames apart, the first at frame 30, so layout 2 starts at
    // 150.
    m_anime->setAnime(6, 60 * layout + 30, 60, 1);
}

bool clRemainFt::CheckAppearAnimeEnd() {
    if (m_appear_end || !m_anime->isBound()) {
        return false;
    }
    m_appear_end = true;
    return true;
}

void clRemainFt::Goal() {
    // A readout still above 0 disappears at once; one that had reached 0 plays the part at frame
    // 270 instead.
    if (m_value > 0) {
        m_hidden = true;
    } else {
        m_anime->setAnime(5, 270, 20, 1);
    }
}

void clRemainFt::Update() {
    double const metres = OwnGoalDistance();
    int const v = SaturatedTruncate(KilometreUnit() ? metres : metres * FEET_PER_METRE);
    m_digit = Layout(v);
    m_value = std::clamp(v, 0, 9999);
    // A value of 1234 gives the digits 1, 2, 3 and 4. The clamp above keeps the thousands at 9 or
    // less, so each digit has a single figure.
    SetDigit(*m_anime, FEET_DIGIT_IMAGES[0], FEET_DIGIT_UV, m_value / 1000);
    SetDigit(*m_anime, FEET_DIGIT_IMAGES[1], FEET_DIGIT_UV, (m_value % 1000) / 100);
    SetDigit(*m_anime, FEET_DIGIT_IMAGES[2], FEET_DIGIT_UV, (m_value % 100) / 10);
    SetDigit(*m_anime, FEET_DIGIT_IMAGES[3], FEET_DIGIT_UV, m_value % 10);
    m_anime->update();
}

void clRemainFt::Draw() {
    if (!m_hidden) {
        m_anime->draw();
    }
}
