#pragma once

#include <memory>

class clSpriteAnime;

// Before the start: the course's city intro with its two course sounds, then ready, set, go once.
class clRaceReady {
public:
    // course: 1 Chicago, 2 London, 3 San Francisco, 4 New York; others take the nearest.
    explicit clRaceReady(int course);
    ~clRaceReady();
    clRaceReady(clRaceReady const&) = delete;
    clRaceReady& operator=(clRaceReady const&) = delete;

    void SetAnime();
    void Update();
    int GetSoundFrame() const;
    bool CheckAnimeEnd() const;
    void Draw();
    clSpriteAnime* getStart() const { return m_start.get(); }
    clSpriteAnime* getCity() const { return m_city.get(); }
    int firstSoundFrame() const { return m_sound_frame[0]; }
    int secondSoundFrame() const { return m_sound_frame[1]; }

    // The city intro's animation number for a course id.
    static int CityAnime(int course);

private:
    std::unique_ptr<clSpriteAnime> m_start;
    std::unique_ptr<clSpriteAnime> m_city;
    bool m_city_phase = false;
    int m_sound_frame[2] = {0, 0};  // city frames of one-shots 31 and 36; 0 never plays
    int m_last_sound = 0;           // the last of them that played
};
