/*
 * Lets the player pick one of four stages from an animated menu and stores the matching course in
 * clGame. Run drives the choice on the fiber, restarting animations and swapping their images,
 * while Draw builds the animations on its first call and draws them. Both work on the same stPage.
 * Run yields once before it touches an animation, because Draw is what sets them up. After that
 * every wait goes through the class's own Yield, which also advances the animations.
 */
#include "debug/pelnor/seq_stage_select_test.h"

#include "common/clFader.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "debug/quiber/QuiberPage.h"
#include "game/clGame.h"
#include "seq/system/SeqMenuInput.h"
#include "system/clGraphics.h"

#include <algorithm>
#include <array>

namespace nsStageSelectTest {
// All the tables here are indexed by the stage's place in the menu, which is not its course
// number: stage 0 is course 4 and stage 2 is course 1.
int const courseId[STAGES] = {4, 3, 1, 2};
int const voice_id[STAGES] = {135, 136, 137, 138};
int const img_scroll[STAGES] = {471, 472, 902, 801};
int const img_bg[STAGES] = {903, 904, 1232, 1183};
int const img_name[STAGES] = {415, 416, 802, 742};
int const img_dot[STAGES] = {77, 78, 79, 80};
int const img_parts_l[STAGES] = {544, 545, 977, 900};
int const img_parts_s[STAGES] = {546, 547, 978, 901};
// Loading and freeing both walk this list, so an image table added here is covered by both.
int const* const img_data_array[6] = {img_bg, img_scroll, img_name, img_dot, img_parts_l, img_parts_s};
}  // namespace nsStageSelectTest

using namespace nsStageSelectTest;

namespace {

constexpr int SE_INTRO = 134;
constexpr int SE_MOVE = 2;
constexpr int SE_DECIDE = 3;
constexpr int IMAGE_CURSOR_LEFT = 402;
constexpr int IMAGE_CURSOR_RIGHT = 403;
constexpr int IMAGE_EMPTY = 1;
constexpr float Z_SELECTED = -0.008f;
constexpr float Z_OTHER = -0.007f;
constexpr float FADE_OUT_SECONDS = 0.5f;

clFader* Fader() {
    clGraphics* const graphics = clGraphics::getInstance();
    return graphics != nullptr ? graphics->getFader() : nullptr;
}

void FadeClear() {
    if (clFader* const fader = Fader()) fader->setFade(0.0f, 1.0f, 0.0f, true);
}

}  // namespace

struct clSeqStageSelectTestThread::stPage {
    std::array<clSpriteAnime, ANIMES> anime;
    int stage = FIRST_STAGE;
    bool initialised = false;

    // The icons fill consecutive slots from ICON0, one for each stage.
    clSpriteAnime& Icon(int s) { return anime[static_cast<std::size_t>(ICON0 + s)]; }
    clSpriteAnime& At(int which) { return anime[static_cast<std::size_t>(which)]; }
};

clSeqStageSelectTestThread::clSeqStageSelectTestThread() : m_page(std::make_unique<stPage>()) {
    FadeClear();
}

clSeqStageSelectTestThread::~clSeqStageSelectTestThread() {
    FadeClear();
    // The sprites give back the images they were loaded with, not those the changes put in.
    if (m_page->initialised) SetFirstImages();
    for (clSpriteAnime& anime : m_page->anime) anime.freeSprite();
    // The images the first draw loaded go back too: else every run would keep them for good.
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    // If Draw never ran, InitStageAnime loaded nothing and there is nothing to give back.
    if (m_page->initialised && images != nullptr) {
        for (int const* const table : img_data_array) {
            for (int s = 0; s < STAGES; ++s) images->free(table[s], true);
        }
    }
    m_page.reset();
}

int clSeqStageSelectTestThread::stage() const { return m_page->stage; }
bool clSeqStageSelectTestThread::initialised() const { return m_page->initialised; }
clSpriteAnime& clSeqStageSelectTestThread::anime(int which) const { return m_page->At(which); }

void clSeqStageSelectTestThread::InitStageAnime() {
    stPage& p = *m_page;
    // All 24 images are loaded up front, since ChangeStage later puts in images that the sprites
    // did not hold when they were loaded.
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int const* const table : img_data_array) {
            for (int s = 0; s < STAGES; ++s) images->load(table[s]);
        }
    }
    p.At(SCROLL).setAnime(ANIME_SCROLL, ANM_HOLD, 0, 60, 1);
    p.At(SCROLL).setAnimeSkipFrame(false);
    // This one, the dot row and the icons start hidden; Run shows the dots and icons, and a stage
    // change or the decision shows this one.
    p.At(CHANGE).setAnime(ANIME_CHANGE, ANM_HIDE, 0, 0, 1);
    p.At(BG).setAnime(ANIME_BG, ANM_HOLD, 0, 60, 1);
    p.At(NAME).setAnime(ANIME_NAME, ANM_HOLD, 0, 61, 1);
    p.At(DOT).setAnime(ANIME_DOT, ANM_HIDE, 0, 0, 1);
    for (int s = 0; s < STAGES; ++s) p.Icon(s).setAnime(ANIME_ICON, ANM_HIDE, 0, 0, 1);
    SetFirstImages();
    for (int s = 0; s < STAGES; ++s) {
        clSpriteAnime& icon = p.Icon(s);
        // Each dot image is replaced by a whole icon animation, which ties the icon to its place
        // in the row.
        p.At(DOT).setImageReplace(img_dot[s], &icon);
        icon.setImageReplace(IMAGE_PART_S, img_parts_s[s]);
        icon.setImageReplace(IMAGE_PART_L, img_parts_l[s]);
    }
    // The first icon loses its left cursor and the last its right one, matching the ends at which
    // StepStage clamps.
    p.Icon(0).setImageReplace(IMAGE_CURSOR_LEFT, IMAGE_EMPTY);
    p.Icon(STAGES - 1).setImageReplace(IMAGE_CURSOR_RIGHT, IMAGE_EMPTY);
    // Loaded only after the replacements, so the sprites take in the images that are really shown.
    for (clSpriteAnime& anime : p.anime) anime.loadSprite();
}

// Called before loading and again before freeing, so that both see the same images; a change made
// for only one of them would unbalance the two.
void clSeqStageSelectTestThread::SetFirstImages() {
    stPage& p = *m_page;
    p.At(SCROLL).setImageReplace(IMAGE_SCROLL, img_scroll[FIRST_STAGE]);
    p.At(BG).setImageReplace(IMAGE_BG, img_bg[FIRST_STAGE]);
    // Both name slots show the first stage: the intro shows the second slot, which would else name
    // New York while San Francisco is selected.
    p.At(NAME).setImageReplace(IMAGE_NAME_FROM, img_name[FIRST_STAGE]);
    p.At(NAME).setImageReplace(IMAGE_NAME_TO, img_name[FIRST_STAGE]);
}

void clSeqStageSelectTestThread::UpdateStageAnime() {
    for (clSpriteAnime& anime : m_page->anime) anime.update();
}

void clSeqStageSelectTestThread::DrawStageAnime() {
    stPage& p = *m_page;
    for (int which : {SCROLL, CHANGE, BG, NAME, DOT}) p.At(which).draw();
    // The dot row places the icons; each then draws at its own depth, the selected one in front.
    for (int s = 0; s < STAGES; ++s) {
        p.Icon(s).setZ(s == p.stage ? Z_SELECTED : Z_OTHER);
        p.Icon(s).draw();
    }
}

void clSeqStageSelectTestThread::Draw() {
    if (!m_page->initialised) {
        InitStageAnime();
        // The destructor reads this flag to know whether there are images to restore and free.
        m_page->initialised = true;
    }
    clGame::DrawPrint(30.0f, 30.0f, "Seq Stage Select Test", static_cast<FONT_ID>(6), DATRUMS_LEFT_TOP);
    DrawStageAnime();
}

void clSeqStageSelectTestThread::Yield() {
    // Updating here ties the animations to the fiber's waits: a direct clFiber::Yield from Run
    // would leave them standing for that frame.
    UpdateStageAnime();
    clFiber::Yield();
}

void clSeqStageSelectTestThread::WaitBound(int which) {
    while (!m_page->At(which).isBound()) Yield();
}

void clSeqStageSelectTestThread::ChangeStage(int from, int to) {
    stPage& p = *m_page;
    if (to > from) {
        p.At(BG).setAnime(ANM_HOLD, 121, 10, 1);
        // Both directions work from the lower of the two stages, so the formula fits neighbours.
        // Going from 1 to 2 starts at 1 * 20 + 92 = 112; going from 2 to 1 starts at 1 * 20 + 91 =
        // 111 and plays with ANM_BACK.
        p.At(DOT).setAnime(ANM_HOLD, from * 20 + 92, 13, 1);
    } else {
        p.At(BG).setAnime(ANM_HOLD | ANM_BACK, 119, 10, 1);
        p.At(DOT).setAnime(ANM_HOLD | ANM_BACK, to * 20 + 91, 13, 1);
    }
    // The name plays the same range in both directions; only the images in its two slots tell
    // which stage is left and which is entered.
    p.At(NAME).setAnime(ANM_HOLD, 121, 10, 1);
    p.At(CHANGE).setAnime(ANM_HOLD, 0, 11, 1);
    p.Icon(from).setAnime(ANM_HOLD, 195, 16, 1);
    p.Icon(to).setAnime(ANM_HOLD, 60, 16, 1);
    p.At(SCROLL).setImageReplace(IMAGE_SCROLL, img_scroll[to]);
    p.At(BG).setImageReplace(IMAGE_BG, img_bg[to]);
    p.At(NAME).setImageReplace(IMAGE_NAME_FROM, img_name[from]);
    p.At(NAME).setImageReplace(IMAGE_NAME_TO, img_name[to]);
}

void clSeqStageSelectTestThread::DecideStage() {
    stPage& p = *m_page;
    p.At(CHANGE).setAnime(ANM_HOLD, 0, 11, 1);
    for (int s = 0; s < STAGES; ++s) {
        if (s == p.stage) {
            // Run waits for this icon before it fades out; the other icons are not waited for.
            p.Icon(s).setAnime(ANM_HOLD, 245, 40, 1);
        } else {
            p.Icon(s).setAnime(ANM_HOLD, 221, 14, 1);
        }
    }
}

// One frame of the choice: input while no change plays, the end of a change, a new change.
void clSeqStageSelectTestThread::StepStage(int& previous) {
    stPage& p = *m_page;
    // Input is ignored during a change because p.stage must go on naming the icon whose end is
    // awaited below.
    if (!m_changing) p.stage += SeqCursorStep();
    // A step past an end changes nothing: from stage 3 a step of +1 gives 4, is clamped back to 3
    // and equals previous, so neither an animation nor a sound starts.
    p.stage = std::clamp(p.stage, 0, STAGES - 1);
    // The end of a change is noticed after the input was read, so the next step is taken in a
    // later call at the earliest.
    if (m_changing && p.Icon(p.stage).isBound()) {
        p.Icon(p.stage).setAnime(ANM_LOOP, 75, 120, 1);
        m_changing = false;
    }
    if (p.stage != previous) {
        ChangeStage(previous, p.stage);
        SeqPlayOneshot(SE_MOVE);
        previous = p.stage;
        m_changing = true;
    }
}

void clSeqStageSelectTestThread::Run(void*) {
    stPage& p = *m_page;
    // Gives Draw the chance to build the animations before the lines below restart them.
    Yield();
    SeqPlayOneshot(SE_INTRO);
    p.At(DOT).setAnime(ANM_HOLD, 0, 60, 1);
    for (int s = 0; s < STAGES; ++s) p.Icon(s).setAnime(ANM_HOLD, 0, 60, 1);
    // The intro runs in sequence: the background finishes, then the selected icon plays its own
    // part, and only then does the menu take input.
    WaitBound(BG);
    p.Icon(p.stage).setAnime(ANM_HOLD, 60, 16, 1);
    p.At(SCROLL).setAnime(ANM_LOOP, 60, 0, 1);
    WaitBound(ICON0 + p.stage);
    p.Icon(p.stage).setAnime(ANM_LOOP, 75, 120, 1);
    SeqEnableMenuInput(true);

    int previous = p.stage;
    m_changing = false;
    for (;;) {
        // Decide counts only while no change plays, so the stage taken is one whose icon has
        // finished moving in.
        if (!m_changing && SeqAccelPressed()) break;
        StepStage(previous);
        Yield();
    }

    SeqEnableMenuInput(false);
    DecideStage();
    SeqPlayOneshot(SE_DECIDE);
    SeqPlayOneshot(voice_id[p.stage]);
    int const course = courseId[p.stage];
    // Only a course from 1 to 4 is stored; otherwise the game keeps the one it had.
    if (course >= 1 && course <= 4) clGame::getInstance()->m_course = course;
    WaitBound(ICON0 + p.stage);
    // Without a graphics object or fader the page ends with no fade.
    if (clFader* const fader = Fader()) {
        fader->setFade(1.0f, 0.0f, FADE_OUT_SECONDS, true);
        while (fader->getFade() != fader->getTarget()) Yield();
    }
    // Set last, because this ends the page: the icon and the fade have to finish first.
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

int SeqStageSelectTest() {
    return nsQuiber::LaunchPage<clSeqStageSelectTestThread>();
}
