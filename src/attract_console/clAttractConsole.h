#pragma once

#include "attract_console/clAttractIcon.h"
#include "attract_console/clAttractMovie1.h"
#include "attract_console/clAttractMovie2.h"

#include <array>
#include <memory>

// The 2-D layer over an attract replay: two movies, three icons, the effects and voices timed to
// the movies' frames, and the frame and length of the music fade at the replay's end, read from
// "data/csv/attract/attract2d.csv". The replay reaches the second movie and the icons directly:
// it starts and draws the second movie itself (Draw leaves it out) and starts the icons.
// Runs on the attract replay's fiber.
class clAttractConsole {
public:
    static constexpr char const* SHEET_PATH = "data/csv/attract/attract2d.csv";
    static constexpr int EFFECTS = 7;
    static constexpr int VOICES = 5;
    static constexpr int MOVIE1_VOICES = 3;  // voice slots 0..2 follow the first movie, the rest the second
    // One-shot ids of the effect and voice slots.
    static int const se_arr[EFFECTS];
    static int const voice_arr[VOICES];

    clAttractConsole();
    ~clAttractConsole();
    clAttractConsole(clAttractConsole const&) = delete;
    clAttractConsole& operator=(clAttractConsole const&) = delete;

    // Plays the sounds whose frames the movies have reached, then steps the movies and icons.
    void Update();
    // The first movie and the icons; not the second movie.
    void Draw();
    void PlayMovie2();
    float GetBGMFadeTime() const { return m_bgm_fade_time; }  // ms
    int GetBGMFadeFrame() const { return m_bgm_fade_frame; }  // frame of the second movie

    float m_bgm_fade_time = 1000.0f;  // ms
    int m_bgm_fade_frame = 0;
    int m_voice_frame_movie1 = 0;  // the last voice frame played against the first movie
    int m_voice_frame_movie2 = 0;  // the last voice frame played against the second movie
    int m_se_frame = 0;            // the last effect frame played
    std::array<int, EFFECTS> m_se_frames{};     // first-movie frames; 0 never plays
    std::array<int, VOICES> m_voice_frames{};   // 0 never plays
    std::unique_ptr<clAttractMovie1> m_movie1;
    std::unique_ptr<clAttractMovie2> m_movie2;
    std::unique_ptr<clAttractIcon> m_icon;
    std::array<std::unique_ptr<clAttractIcon>, 2> m_icons;
    // Per rival icon: it has been placed beside a rival (written by the replay that owns it).
    std::array<bool, 2> m_icon_shown{};

private:
    void ReadSheet();
};
