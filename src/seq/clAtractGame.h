#pragma once

#include "common/teSingleton.h"

#include <cstdint>

// The attract state shared by the attract pages. Start-up creates it with its first word 1 and
// a demo choice drawn at random.
//
// Stand-in until the attract loop exists: it keeps those values, the live-camera flag, the
// challengers flag, the attract movies' photo set and the finish camera's last target point.
class clAtractGame : public teSingleton<clAtractGame> {
public:
    explicit clAtractGame(int32_t demoChoice);
    ~clAtractGame();

    int32_t m_state = 1;  // the city background of the second attract movie: 0 or 1
    int32_t m_demo_choice = 0;  // the replay's camera selector: 0 or 1
    int32_t m_car = 0;          // the attract car number, 0-7: where the replay's car slots start
    bool m_camera = false;  // the live camera page is showing
    bool m_challengers = false;  // the waiting-for-challengers page ended; read by the attract loop
    bool m_skip_movies = false;  // the next attract cycle skips the live camera page and the replay once
    int32_t m_photo_set = 0;  // which of the eight photo sets the first attract movie shows
    float m_finish_target[3] = {};  // the finish camera's target point of the last race (display units)
};
