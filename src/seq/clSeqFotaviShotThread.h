#pragma once

#include "system/clFiber.h"

#include <memory>

class clFotaviCapture;

// The photo shot after the entry menus: the live camera picture in its frame, a voice-guided
// countdown from the 2-D sheet's start count (0-9; "VIEW CHANGE" takes a second off per press),
// then the shutter, whose tenth frame stops the camera; the next draw stores the middle of the
// picture as the player's 120 x 160 photo in image 1604. In camera power AUTO a camera error
// during the count spoils the photo: nothing is stored and the slot shows the no-data picture
// again at the end. Publishes join state 13; background updates are off while it runs.
class clSeqFotaviShotThread : public clFiber {
public:
    static constexpr char const* NAME = "fotavi shot";
    static constexpr int JOIN_STATE = 13;
    static constexpr int FRAME_ANIME = 91;   // the frame round the picture with the count digit
    static constexpr int START_ANIME = 92;
    static constexpr int DIGIT_PLACEHOLDER = 440;
    static constexpr int count_list[10] = {437, 438, 439, 440, 441, 442, 443, 444, 445, 446};
    static constexpr int fotavi_voice[3] = {148, 149, 150};    // the guiding voices, in turn
    static constexpr int fotavi_one_shot[3] = {153, 152, 151};  // counts 1, 2, 3
    static constexpr int SE_COUNT = 5;
    static constexpr int SE_SHUTTER = 15;
    static constexpr int MAX_COUNT = 9;
    static constexpr int SHUTTER_STOP_FRAME = 10;  // frame of the shutter's fall that takes the picture
    static constexpr int HOLD_FRAMES = 25;
    static constexpr int PHOTO_IMAGE = 1604;
    static constexpr char const* DUMP_PATTERN = "./screenshot/fotavi_%d.raw";

    clSeqFotaviShotThread();
    ~clSeqFotaviShotThread() override;
    void Run(void* argument);
    void Draw() override;

    // For tests: the count shown, whether the photo was spoilt, the camera state.
    int GetCount() const;
    bool IsPhotoInvalid() const;
    clFotaviCapture const& GetCapture() const { return *m_capture; }

private:
    struct stPimpl;
    // One frame: the animations, the lamps, a step of the camera start-up; then the turn ends.
    void Yield();
    // One step of the countdown: count, sound, digit, the frame's loop, the seconds restarted.
    void DownCount();
    // Plays the frame animation's segment and yields until it has played.
    void PlayFrameSegment(int start, int count, int stopFrame = -1);
    void DeveloperDump() const;

    std::unique_ptr<stPimpl> m_pimpl;
    std::unique_ptr<clFotaviCapture> m_capture;
    bool m_capture_request = false;  // set on the fiber, taken by the next Draw
};

// Runs the photo shot until it ends; returns the next-sequence id (0).
int SeqFotaviShot();

// The play cycle's rule for the photo shot: always when the configuration does not use the
// camera; otherwise when the camera reports no error and its power is AUTO, or MANUAL with the
// manual switch on.
bool FotaviShotAllowed();
