#pragma once

#include "common/teSingleton.h"

#include <cstdint>

// The attract state shared by the attract pages, made by the entry point. On linked cabinets the
// logo, live camera, title and waiting-challengers pages copy the leader cabinet's published
// background, car and camera numbers into it, so that every idle cabinet shows the same content.
class clAtractGame : public teSingleton<clAtractGame> {
public:
    // camera: the attract camera selector drawn at start-up (0 or 1).
    explicit clAtractGame(int32_t camera);
    ~clAtractGame();

    int32_t m_state = 1;  // the attract background number: 0 London, 1 San Francisco (clamped by its readers)
    int32_t m_further = 0;  // cleared by the attract loop when it starts; changed by no page
    int32_t m_car = 0;          // the attract car number, 0-7: where the replay's car slots start
    int32_t m_demo_choice = 0;  // the attract camera selector: 0 or 1
    int32_t m_photo_set = 0;  // which of the eight photo sets the first attract movie shows
    bool m_active = false;  // the attract loop runs its pages
    bool m_skip_movies = false;  // the next attract cycle skips the live camera page and the replay once
    bool m_camera = false;  // the demo runs (its first movie plays); read by the frame loop's attract watcher
    bool m_hold[2] = {};    // while either is set the replay draws nothing
    bool m_challengers = false;  // the waiting-for-challengers page ended; read by the attract loop
    // The reference point that the free-run races and the snow write (display units): the finish
    // camera's target point of the last race.
    float m_finish_target[3] = {};
};
