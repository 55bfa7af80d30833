/*
 * Builds the speed and rev display from two animations, a body and a needle that the body refers
 * to by plain pointer. The constructor sets up the labels that stay for the race, and Update
 * refreshes lamp, digits and needle angle from the game's meter record. That pointer dictates the
 * order of work: the needle is loaded before the body is given it, and outlives the body on
 * destruction.
 */
#include "race_console/clTachoMeter.h"

#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "race_console/HudAnime.h"
#include "system/clConsole.h"

#include <algorithm>

using namespace nsRaceConsole;

namespace {

constexpr float PI = 3.14159265358979f;

// Gears outside 1 to 4 show the nearest end: 0 shows as 1, and 6 as 4.
int GearUV(int gear) {
    return SHIFT_UV[static_cast<std::size_t>(std::clamp(gear, 1, 4) - 1)];
}

}  // namespace

clTachoMeter::clTachoMeter(int gear)
    : m_body(MakeAnime(ANIME_METER, 4, 0, 50)), m_needle() {
    ApplyTable(*m_body, METER_REPLACE_TABLE);
    m_needle = MakeAnime(ANIME_NEEDLE, 6, 0, 0);
    m_needle->setImageReplaceUV(NEEDLE_REPLACE.first, NEEDLE_REPLACE.second);
    m_needle->loadSprite();
    PreloadAtlas(66);
    m_body->loadSprite();
    // The body gets a raw pointer; ownership stays with m_needle.
    m_body->setImageReplace(NEEDLE_PLACE_IMAGE, m_needle.get());
    m_body->setImageReplaceUV(GEAR_IMAGE, GearUV(gear));
    if (KilometreUnit()) {
        m_body->setImageReplace(UNIT_IMAGE, IMAGE_KMH_LABEL);
    }
    clGame const* const game = clGame::getInstance();
    if (game != nullptr && clGame::GetStGamePlayerTransmission(&game->m_entry[static_cast<std::size_t>(game->OwnEntry())]) ==
                               enGameTransmission_MT) {
        m_body->setImageReplaceUV(GEARBOX_IMAGE, UV_MT);
    }
}

clTachoMeter::~clTachoMeter() {
    // The body may still name the needle as a replacement: it goes first.
    m_body->freeSprite();
    m_needle->freeSprite();
    // Members are destroyed in reverse order of declaration, which would take the needle first, so
    // the body is reset by hand.
    m_body.reset();
}

// Linear in the revs: a value of 0 gives the rest angle, and each unit adds a fixed number of
// degrees before the conversion to radians.
float clTachoMeter::NeedleRadians(float tacho) {
    return (tacho * NEEDLE_DEGREES_PER_UNIT + NEEDLE_REST_DEGREES) * PI / 180.0f;
}

void clTachoMeter::ChangeGear(int gear) {
    m_body->setImageReplaceUV(GEAR_IMAGE, GearUV(gear));
}

void clTachoMeter::SetAnime(int mode, int start, int count) {
    m_body->setAnime(mode, start, count, 1);
}

void clTachoMeter::Goal() {
    m_body->setAnime(5, 120, 30, 1);
    // Nothing clears this flag. It keeps later lamp changes in Update from replacing the goal
    // animation.
    m_goal = true;
}

void clTachoMeter::Update() {
    clGame const* const game = clGame::getInstance();
    S2DInfoMeter const meter = game != nullptr ? game->m_info_meter : S2DInfoMeter();
    // Acts only when the lamp changes, so the blinking segment is not set anew on every frame
    // while the lamp stays lit.
    if (!m_goal && meter.bRevLamp != m_rev_lamp) {
        m_rev_lamp = meter.bRevLamp;
        if (m_rev_lamp != 0) {
            m_body->setAnime(6, 60, 60, 1);
        } else {
            m_body->setAnime(1, 50, 1, 1);
        }
    }
    // The fraction is cut off, not rounded: 187.9 becomes 187 and is split into 1, 8 and 7. The
    // hundreds are not reduced, so they are a single digit only up to 999.
    int const speed = SaturatedTruncate(KilometreUnit() ? meter.fKmh : meter.fMph);
    SetDigit(*m_body, METER_DIGIT_IMAGES[0], METER_DIGIT_UV, speed / 100);
    SetDigit(*m_body, METER_DIGIT_IMAGES[1], METER_DIGIT_UV, (speed % 100) / 10);
    SetDigit(*m_body, METER_DIGIT_IMAGES[2], METER_DIGIT_UV, speed % 10);
    m_needle->setRotate(NeedleRadians(game != nullptr ? game->GetTacho() : 0.0f));
    m_needle->update();
    m_body->update();
}

void clTachoMeter::Draw() {
    // After the goal m_rev_lamp no longer follows the game, so this prints the last value from
    // before it.
    clConsole::Print(0, 0, 0, "RevLamp = %d", m_rev_lamp);
    m_body->draw();
    // A hidden body no longer places the needle, which would keep the body's last placement: the
    // needle leaves with the body at the goal.
    if (!m_body->isHidden()) {
        m_needle->draw();
    }
}
