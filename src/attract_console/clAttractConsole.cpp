/*
 * Plays sounds in step with two attract movies, and steps and draws the movies and icons. The
 * constructor builds the parts and fills the timing fields from the sheet; after that, Update
 * compares the movies' current frames with those fields, plays what is due and only then advances
 * the animations. Three last-played marks, one for effects and one per movie for voices, carry the
 * state between calls.
 */
#include "attract_console/clAttractConsole.h"

#include "audio/SNDInterface.h"
#include "common/clCSVObject.h"
#include "common/clSpriteAnime.h"

int const clAttractConsole::se_arr[EFFECTS] = {31, 31, 108, 15, 23, 31, 31};
int const clAttractConsole::voice_arr[VOICES] = {111, 114, 113, 115, 109};

namespace {

constexpr float MS_PER_SECOND = 1000.0f;

// Plays the slot's sound once its movie reaches the slot's frame, provided that frame lies beyond
// the last one its group played.
void PlayByFrame(int const frame, int const slotFrame, int const sound, int& lastPlayed) {
    // With slots at 30 and 60, frame 30 plays the first and sets the mark to 30; later frames then
    // fail 30 > 30 until 60 is reached. Of slots in a group that share a frame, only the first
    // plays.
    if (frame >= slotFrame && slotFrame > lastPlayed) {
        nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(sound));
        lastPlayed = slotFrame;
    }
}

// The cells right of a found column in a found row, as integers.
template <std::size_t N>
void ReadRun(clCSVObject const& sheet, int const column, int const row, std::array<int, N>& out) {
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = sheet.getCellInt(static_cast<unsigned>(column) + static_cast<unsigned>(i), static_cast<unsigned>(row));
    }
}

}  // namespace

clAttractConsole::clAttractConsole()
    : m_movie1(std::make_unique<clAttractMovie1>()),
      m_movie2(std::make_unique<clAttractMovie2>()),
      m_icon(std::make_unique<clAttractIcon>()) {
    for (auto& icon : m_icons) {
        icon = std::make_unique<clAttractIcon>();
    }
    ReadSheet();
    m_icon->m_anime->setPosition(0.0f, 40.0f);
}

clAttractConsole::~clAttractConsole() {
    for (auto& icon : m_icons) {
        icon.reset();
    }
    m_icon.reset();
    m_movie2.reset();
    m_movie1.reset();
}

void clAttractConsole::ReadSheet() {
    clCSVObject const sheet(SHEET_PATH);  // its own copy, closed when the constructor ends
    // Leaving early keeps the field defaults: a 1000 ms fade at frame 0 and no timed sounds.
    if (!sheet.isOpen()) {
        return;
    }
    int const open = sheet.getColumnNo("<<attract2d>>");
    if (open < 0) {
        return;
    }
    int const close = sheet.getColumnNo("<<end_attract2d>>", 0, static_cast<unsigned>(open));
    unsigned const first = static_cast<unsigned>(open);
    // Both marker rows count: open 4 and close 9 give 6 rows.
    unsigned const rows = close >= open ? static_cast<unsigned>(close - open + 1) : 0u;  // 0: to the end
    // The result of getColumnNo serves as a row index and that of getRowNo as a column index,
    // matching the column-then-row arguments of getCellInt.
    auto row = [&](char const* item) { return sheet.getColumnNo(item, 0, first, 0, rows); };
    auto column = [&](char const* parameter) { return sheet.getRowNo(parameter, 0, first, 0, rows); };

    int const param = row("param");
    if (param >= 0) {
        int const fadeFrame = column("fade_frame");
        if (fadeFrame >= 0) {
            m_bgm_fade_frame = sheet.getCellInt(static_cast<unsigned>(fadeFrame), static_cast<unsigned>(param));
        }
        int const fadeTime = column("fade_time");
        if (fadeTime >= 0) {
            // The cell holds seconds: 1.5 becomes 1500 ms.
            m_bgm_fade_time =
                sheet.getCellFloat(static_cast<unsigned>(fadeTime), static_cast<unsigned>(param)) * MS_PER_SECOND;
        }
    }
    int const voice = row("voice_frame");
    int const voiceColumn = column("vat_01");
    // The heading marks only the first of five adjacent cells, so the sheet's columns must follow
    // the order of voice_arr.
    if (voice >= 0 && voiceColumn >= 0) {
        ReadRun(sheet, voiceColumn, voice, m_voice_frames);
    }
    int const effect = row("se_frame");
    int const effectColumn = column("se_30");
    if (effect >= 0 && effectColumn >= 0) {
        ReadRun(sheet, effectColumn, effect, m_se_frames);
    }
}

void clAttractConsole::Update() {
    int const frame1 = m_movie1->m_anime->getFrame();
    int const frame2 = m_movie2->m_anime->getFrame();
    for (int slot = 0; slot < EFFECTS; ++slot) {
        PlayByFrame(frame1, m_se_frames[static_cast<std::size_t>(slot)], se_arr[slot], m_se_frame);
    }
    for (int slot = 0; slot < MOVIE1_VOICES; ++slot) {
        PlayByFrame(frame1, m_voice_frames[static_cast<std::size_t>(slot)], voice_arr[slot], m_voice_frame_movie1);
    }
    // These slots need their own mark: after a first-movie voice at frame 500, a shared mark would
    // silence one due at frame 50 of the second movie.
    for (int slot = MOVIE1_VOICES; slot < VOICES; ++slot) {
        PlayByFrame(frame2, m_voice_frames[static_cast<std::size_t>(slot)], voice_arr[slot], m_voice_frame_movie2);
    }
    m_movie1->Update();
    m_movie2->Update();
    m_icon->Update();
    for (auto& icon : m_icons) {
        if (icon) {
            icon->Update();
        }
    }
}

void clAttractConsole::Draw() {
    m_movie1->Draw();
    m_icon->Draw();
    for (auto& icon : m_icons) {
        if (icon) {
            icon->Draw();
        }
    }
}

void clAttractConsole::PlayMovie2() {
    m_movie2->Play();
}
