/*
 * Shows the caution sign for an id and plays the corner-guide sound as its animation passes
 * certain frames. SetSign picks the animation segment and the sign face and re-arms the cues;
 * Update compares the current frame with the cue list and then advances the animation. The two
 * share m_last_sound_frame, the mark below which cues count as done. Cue start frames come from
 * the parameter sheet, while segment starts are fixed in SetSign, so the two have to agree.
 */
#include "race_console/clSign2D.h"

#include "audio/SNDInterface.h"
#include "common/clMenuParamSheet.h"
#include "common/clSpriteAnime.h"
#include "race_console/HudAnime.h"

#include <algorithm>

using namespace nsRaceConsole;

namespace {

constexpr int EXCLAMATION = 11;

enum class emColour { NONE, RED, YELLOW, BLUE, EXCLAMATION };

// Ids 0 and 12 to 14 fall through to NONE: they are valid for SetSign but show no warning and
// sound no cue.
emColour ColourOf(int id) {
    if (id >= 1 && id <= 4) return emColour::RED;
    if (id >= 5 && id <= 8) return emColour::YELLOW;
    if (id == 9 || id == 10) return emColour::BLUE;
    if (id == EXCLAMATION) return emColour::EXCLAMATION;
    return emColour::NONE;
}

}  // namespace

clSign2D::clSign2D() : m_anime(MakeAnime(ANIME_CAUTION, 1, 0, 1)) {
    m_last_sound_frame = m_anime->getFrame();
    ApplyTable(*m_anime, CAUTION_REPLACE_TABLE);
    PreloadAtlas(CAUTION_SHEET);
    m_anime->loadSprite();
    clMenuParamSheet const sheet;
    int const line = sheet.row("Sign2D");
    // A missing row or column leaves the member at its default of 0.
    auto read = [&](char const* title, int& into) {
        int const column = sheet.column(title);
        if (line >= 0 && column >= 0) into = sheet.cellInt(column, line);
    };
    read("sign_blue_frame", m_blue_frame);
    read("sign_yellow_frame", m_yellow_frame);
    read("sign_red_frame", m_red_frame);
    read("sign_exclamation_frame", m_exclamation_frame);
}

clSign2D::~clSign2D() {
    m_anime->freeSprite();
}

clSign2D::stCues clSign2D::Cues(int id) const {
    stCues cues;
    // The steps are offsets from the colour's first frame: a red frame of 200 gives cues at 200,
    // 220, 240 and 260. The longest list has six steps, which exactly fills stCues::frame, so a
    // longer one needs a larger array.
    auto fill = [&](int f, std::initializer_list<int> steps) {
        for (int step : steps) cues.frame[cues.count++] = f + step;
    };
    switch (ColourOf(id)) {
        case emColour::RED: fill(m_red_frame, {0, 20, 40, 60}); break;
        case emColour::YELLOW: fill(m_yellow_frame, {0, 21, 42}); break;
        case emColour::BLUE: fill(m_blue_frame, {0}); break;
        case emColour::EXCLAMATION: fill(m_exclamation_frame, {0, 16, 31, 46, 61, 76}); break;
        case emColour::NONE: break;
    }
    return cues;
}

void clSign2D::SetSign(int id) {
    m_sign = std::clamp(id, 0, SIGN_MAX);
    switch (ColourOf(m_sign)) {
        case emColour::RED: m_anime->setAnime(4, 200, 98, 1); break;
        case emColour::YELLOW: m_anime->setAnime(4, 100, 98, 1); break;
        case emColour::BLUE: m_anime->setAnime(4, 0, 98, 1); break;
        case emColour::EXCLAMATION: m_anime->setAnime(6, 300, 60, 1); break;
        case emColour::NONE: m_anime->setAnime(2, 0, 1, 1); break;
    }
    // Resetting the mark lets the new sign's cues sound even if the previous sign ended at a
    // higher frame. As a cue must lie above the mark, one at frame 0 stays silent.
    m_last_sound_frame = ColourOf(m_sign) == emColour::NONE ? -1 : 0;
    m_anime->setImageReplaceUV(SIGN_FACE_IMAGE, SIGN_FACE_UV[static_cast<std::size_t>(m_sign)]);
}

void clSign2D::Update() {
    if (ColourOf(m_sign) != emColour::NONE) {
        int const g = m_anime->getFrame();
        stCues const cues = Cues(m_sign);
        for (int i = 0; i < cues.count; ++i) {
            int const c = cues.frame[i];
            if (g >= c && c > m_last_sound_frame) {
                // The mark moves to the current frame, not to the cue. If the frame jumps from 199
                // to 225, the cue at 200 sounds and the one at 220 is dropped instead of sounding
                // late.
                m_last_sound_frame = g;
                if (g >= 0) nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(CORNER_GUIDE_SOUND));
                break;
            }
        }
        // Once the first exclamation segment reports its bound, the sign moves on to frame 360.
        // The mode is then no longer 6, so this happens once per SetSign. The mark is read again
        // after the switch, so only cues beyond that frame can still sound.
        if (m_sign == EXCLAMATION && m_anime->getMode() == 6 && m_anime->isBound()) {
            m_anime->setAnime(4, 360, 30, 1);
            m_last_sound_frame = m_anime->getFrame();
        }
    }
    m_anime->update();
}

void clSign2D::Draw() {
    m_anime->draw();
}
