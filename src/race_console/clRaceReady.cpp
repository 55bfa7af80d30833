/*
 * Runs the start sequence as two animations in turn: the city intro, then the start animation.
 * SetAnime begins the intro; Update plays the course sounds at frames read from the parameter
 * sheet and starts the second animation once the intro is bound. GetSoundFrame and CheckAnimeEnd
 * report on the second animation alone.
 */
#include "race_console/clRaceReady.h"

#include "audio/SNDInterface.h"
#include "common/clMenuParamSheet.h"
#include "common/clSpriteAnime.h"
#include "race_console/HudAnime.h"

#include <algorithm>

using namespace nsRaceConsole;

namespace {

constexpr int COURSE_NAME_SOUND = 31;
constexpr int SECOND_COURSE_SOUND = 36;

}  // namespace

int clRaceReady::CityAnime(int course) {
    // Course ids start at 1 and the table at 0: course 2 gives index 1, and an id of 7 is held at
    // index 3.
    return ANIME_CITY[static_cast<std::size_t>(std::clamp(course - 1, 0, 3))];
}

clRaceReady::clRaceReady(int course) : m_start(MakeAnime(ANIME_START, 2, 0, 1)) {
    ApplyTable(*m_start, START_REPLACE_TABLE);
    m_start->loadSprite();
    m_city = MakeAnime(CityAnime(course), 2, 0, 1);
    ApplyTable(*m_city, STAGE_REPLACE_TABLE);
    m_city->loadSprite();
    // The column "se_course" holds the first frame and the cell right of it the second.
    clMenuParamSheet const sheet;
    int const line = sheet.row("RaceReady");
    int const column = sheet.column("se_course");
    // If the row or the column is not found, both frames stay 0 and Update plays neither sound.
    if (line >= 0 && column >= 0) {
        m_sound_frame[0] = sheet.cellInt(column, line);
        m_sound_frame[1] = sheet.cellInt(column + 1, line);
    }
}

clRaceReady::~clRaceReady() {
    m_start->freeSprite();
    m_city->freeSprite();
}

void clRaceReady::SetAnime() {
    m_city_phase = true;
    m_city->setAnime(4, 0, 0, 1);
}

void clRaceReady::Update() {
    if (m_city_phase) {
        int const f = m_city->getFrame();
        int const sounds[2] = {COURSE_NAME_SOUND, SECOND_COURSE_SOUND};
        for (int i = 0; i < 2; ++i) {
            // Comparing with >= still plays a sound whose exact frame was skipped, and
            // m_last_sound keeps it from playing again. Two equal frames play the first sound
            // only.
            if (m_sound_frame[i] != 0 && f >= m_sound_frame[i] && m_sound_frame[i] > m_last_sound) {
                m_last_sound = m_sound_frame[i];
                nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(sounds[i]));
            }
        }
        if (m_city->isBound()) {
            m_city_phase = false;
            m_start->setAnime(5, 0, 0, 1);
        }
    }
    m_start->update();
    m_city->update();
}

int clRaceReady::GetSoundFrame() const {
    return m_start->getFrame();
}

bool clRaceReady::CheckAnimeEnd() const {
    return m_start->isBound();
}

void clRaceReady::Draw() {
    m_start->draw();
    m_city->draw();
}
