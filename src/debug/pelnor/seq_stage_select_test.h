#pragma once

#include "system/clFiber.h"

#include <memory>

class clSpriteAnime;

// A test version of the course-select screen for developers: the four cities' icons, picture,
// background and name as the game's screen plays them, without countdown, guide or lamps. The
// decided city becomes the play's course.
namespace nsStageSelectTest {
constexpr int STAGES = 4;
constexpr int FIRST_STAGE = 1;
extern int const courseId[STAGES];
extern int const voice_id[STAGES];
extern int const img_scroll[STAGES];
extern int const img_bg[STAGES];
extern int const img_name[STAGES];
extern int const img_dot[STAGES];
extern int const img_parts_l[STAGES];
extern int const img_parts_s[STAGES];
// The six image arrays in the order background, scroll, name, dot, large part, small part.
extern int const* const img_data_array[6];

// The animation files and the images they show in place of the tabled ones.
constexpr int ANIME_SCROLL = 51;
constexpr int ANIME_CHANGE = 52;
constexpr int ANIME_BG = 49;
constexpr int ANIME_NAME = 54;
constexpr int ANIME_DOT = 48;
constexpr int ANIME_ICON = 55;
constexpr int IMAGE_SCROLL = 902;
constexpr int IMAGE_BG = 1232;
constexpr int IMAGE_NAME_FROM = 802;
constexpr int IMAGE_NAME_TO = 415;
constexpr int IMAGE_PART_S = 978;
constexpr int IMAGE_PART_L = 977;
}  // namespace nsStageSelectTest

class clSeqStageSelectTestThread : public clFiber {
public:
    // The nine animations of the page.
    enum emAnime { SCROLL, CHANGE, BG, NAME, DOT, ICON0, ANIMES = ICON0 + nsStageSelectTest::STAGES };

    // Makes the screen fader clear at once.
    clSeqStageSelectTestThread();
    // Clears the fader again and releases the animations' images.
    ~clSeqStageSelectTestThread() override;

    void Run(void* argument);
    void Draw() override;
    // Updates the nine animations, then ends the fiber's turn.
    void Yield();

    void InitStageAnime();
    void UpdateStageAnime();
    void DrawStageAnime();
    void ChangeStage(int from, int to);
    void DecideStage();

    // What the page shows, for its tests.
    int stage() const;
    bool changing() const { return m_changing; }
    bool initialised() const;
    clSpriteAnime& anime(int which) const;

private:
    struct stPage;

    // The replacements the page starts with (and its sprites were loaded with).
    void SetFirstImages();
    void WaitBound(int which);
    void StepStage(int& previous);

    std::unique_ptr<stPage> m_page;
    bool m_changing = false;  // a change animation plays: input is ignored
};

// Runs the stage-select test once; the frame loop's next-sequence id.
int SeqStageSelectTest();
