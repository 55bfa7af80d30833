/*
 * Shows a two-digit countdown by swapping digit pictures into the placeholders of one animation.
 * Change stores the number and picks the normal or the warning layout, each of which spreads tens
 * and units over seven placeholder pairs. With the frame option a second animation takes the
 * countdown in place of one of its pictures, so the two are started, updated and drawn together.
 */
#include "seq/util/menu/common/clTimeCount.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"

#include <algorithm>

namespace {

constexpr int EMPTY_IMAGE = 1;
// The distance from a fill image to its outline is 437 - 107 = 330, for placeholders as well as
// digits: fill placeholder 109 pairs with outline 439.
constexpr int OUTLINE_OFFSET = clTimeCount::OUTLINE_FIRST - clTimeCount::FILL_FIRST;
constexpr int LOOP_FRAMES = 60;
constexpr int ZERO_FRAMES = 50;
constexpr int FRAME_ENTRY_FRAMES = 90;
constexpr int FRAME_DECIDE_START = 110;
constexpr int FRAME_DECIDE_FRAMES = 30;

// The clamp turns the negative remainder of a negative number into 0. Only the last two digits
// count: 105 gives units 5 and tens 0.
int Units(int n) { return std::clamp(n % 10, 0, 9); }
int Tens(int n) { return std::clamp((n % 100) / 10, 0, 9); }

}  // namespace

clTimeCount::clTimeCount(int const n, bool const frame) : m_count(n), m_frame(frame) {
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    for (int d = 0; d < 10; ++d) {
        images->load(FILL_FIRST + d);
        images->load(OUTLINE_FIRST + d);
    }
    ShowStill();
    SetNormalLayout(n);
    m_anime->loadSprite();
    if (m_frame) {
        m_frame_anime = std::make_unique<clSpriteAnime>();
        m_frame_anime->setAnime(FRAME_ANIME, ANM_HOLD, 0, FRAME_ENTRY_FRAMES, 1);
        // The frame animation refers to m_anime by plain pointer, so m_anime must outlive it.
        m_frame_anime->setImageReplace(FRAME_PLACEHOLDER, m_anime.get());
        m_frame_anime->loadSprite();
    }
}

clTimeCount::~clTimeCount() {
    m_anime->freeSprite();
    if (m_frame_anime) {
        m_frame_anime->freeSprite();
        m_frame_anime.reset();
    }
}

void clTimeCount::ShowStill() { m_anime->setAnime(ANIME, ANM_ONCE, 0, 1, 1); }

void clTimeCount::StartFrame() {
    if (m_frame_anime) {
        m_frame_anime->setAnime(ANM_HOLD, 0, FRAME_ENTRY_FRAMES, 1);
    }
}

// Fill and outline change together, so a digit never keeps the outline of another. Digit 7 in
// PAIR_109 puts image 114 at 109 and image 444 at 439.
void clTimeCount::ShowPair(emPair const pair, int const digit) {
    int const fill = PAIR_FILL[pair];
    m_anime->setImageReplace(fill, digit == EMPTY ? EMPTY_IMAGE : FILL_FIRST + digit);
    m_anime->setImageReplace(fill + OUTLINE_OFFSET, digit == EMPTY ? EMPTY_IMAGE : OUTLINE_FIRST + digit);
}

void clTimeCount::SetNormalLayout(int const n) {
    int const u = Units(n);
    int const t = Tens(n);
    ShowPair(PAIR_107, t);
    // This pair shows the tens only when the units are 0: 30 puts a 3 here, 37 leaves it blank.
    ShowPair(PAIR_109, u != 0 ? EMPTY : t);
    ShowPair(PAIR_110, EMPTY);
    ShowPair(PAIR_111, u);
    ShowPair(PAIR_112, u);
    ShowPair(PAIR_113, t);
    ShowPair(PAIR_114, EMPTY);
}

void clTimeCount::SetWarningLayout(int const n) {
    int const u = Units(n);
    int const t = Tens(n);
    ShowPair(PAIR_107, t);
    // At 0 these two pairs are left alone and keep the pictures of the preceding layout.
    if (n > 0) {
        ShowPair(PAIR_109, u != 0 ? EMPTY : t);
        ShowPair(PAIR_112, u);
    }
    ShowPair(PAIR_110, u);
    ShowPair(PAIR_111, EMPTY);
    ShowPair(PAIR_113, EMPTY);
    ShowPair(PAIR_114, t);
}

void clTimeCount::Restart() {
    ShowStill();
    StartFrame();
    SetNormalLayout(m_count);
}

void clTimeCount::AppearFirst() {
    if (m_count > 0) {
        m_anime->setAnime(ANM_LOOP, 0, LOOP_FRAMES, 1);
    } else {
        m_anime->setAnime(ANM_HOLD, 0, ZERO_FRAMES, 1);
    }
}

// Above 0 only the pictures change and the running segment goes on. At 0 or below the segment for
// zero starts and the number is stored as 0. A count of 7 still gets the normal layout, 6 the
// warning one.
void clTimeCount::Change(int n) {
    if (n <= 0) {
        m_anime->setAnime(ANM_HOLD, 0, ZERO_FRAMES, 1);
        n = 0;
    }
    m_count = n;
    if (n > WARNING_FROM) {
        SetNormalLayout(n);
    } else {
        SetWarningLayout(n);
    }
}

void clTimeCount::Decide() {
    if (m_frame_anime) {
        m_frame_anime->setAnime(ANM_HOLD, FRAME_DECIDE_START, FRAME_DECIDE_FRAMES, 1);
    }
    m_anime->setAnime(ANM_ONCE, 0, 1, 1);
    // Only the stored number changes here; the digit pictures stay as they are until the next
    // layout call.
    m_count = DECIDED_COUNT;
}

void clTimeCount::Update() {
    if (m_frame_anime) {
        m_frame_anime->update();
    }
    m_anime->update();
}

void clTimeCount::Draw() {
    // The frame places the countdown where its placeholder sits (or shrinks it away when the
    // frame shows no placeholder), so the frame goes first.
    if (m_frame_anime) {
        m_frame_anime->draw();
    }
    m_anime->draw();
}
