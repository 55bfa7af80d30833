// The check page: the link lines and count-down, the duplicate notice, the steering line, the
// merge screen once the merge runs, the page animation and the error screen.
#include "seq/boot/clSeqBootThread.h"

#include "common/clSpriteAnime.h"
#include "common/clSpriteFont.h"
#include "seq/boot/clSeqBootNetThread.h"
#include "system/clDrawError.h"
#include "testmode/clTestMode.h"

#include <cstdio>

namespace {

struct stColour {
    float r, g, b, a;
};
constexpr stColour WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr stColour OWN_MARK{1.0f, 1.0f, 0.5f, 1.0f};
constexpr stColour HINT{1.0f, 0.5f, 0.5f, 1.0f};

// Coordinates below are screen pixels given straight to the font; what a point means depends on
// the anchor passed with it, so changing an anchor moves the text.
constexpr float COUNT_DOWN_X = 1120.0f;
constexpr float BOTTOM_Y = 656.0f;
constexpr float WAIT_X = 704.0f;
constexpr float HEADER_X = 320.0f;
constexpr float HEADER_Y = 192.0f;
constexpr float LINE_X = 380.0f;
constexpr float LINE_Y = 224.0f;
constexpr float LINE_PITCH = 32.0f;
constexpr float NOTICE_X = 320.0f;
constexpr float NOTICE_Y = 416.0f;
constexpr float HINT_X = 600.0f;
constexpr float HINT_Y = 400.0f;
constexpr float STEER_Y = 90.0f;
constexpr float STEER_LABEL_X = 112.0f;
constexpr float STEER_RESULT_X = 380.0f;

// An anchor of -1 or a null colour leaves the font's own.
void DrawText(std::wstring const& text, float x, float y, int anchor, stColour const* colour) {
    clSpriteFont font;
    font.setFontType(clSeqBootThread::FONT);
    if (anchor >= 0) {
        font.setDatrums(anchor);
    }
    font.setString(text, false);
    font.setPosition(x, y);
    if (colour != nullptr) {
        font.setModulateColor(colour->r, colour->g, colour->b, colour->a);
    }
    font.draw();
}

// Widens byte by byte, one wide character per char, which is right for ASCII only. Text with other
// characters must go through the wide overload, as the duplicate notice does.
void DrawText(std::string const& text, float x, float y, int anchor, stColour const* colour) {
    DrawText(std::wstring(text.begin(), text.end()), x, y, anchor, colour);
}

std::wstring const DUPLICATE_NOTICE = L"\u3000\u3000\u3000\u3000Duplicate PCB-IDs found.\n"
                                      L"\u3000\u3000\u3000\u3000Correct this by going to TEST MODE,\n"
                                      L"\u3000\u3000\u3000\u3000select GAME OPTION and under PCB-ID,\n"
                                      L"\u3000\u3000\u3000\u3000TOTAL MACHINE settings change the value.";

}  // namespace

// Each text is padded to eleven characters, so the centred link line keeps the same number of
// characters whatever the state.
char const* clSeqBootThread::LinkStateText(int const state) {
    switch (state) {
        case clSeqBootNetThread::LINK_CHECKING:
            return "CHECKING...";
        case clSeqBootNetThread::LINK_OK:
            return "LINK OK    ";
        case clSeqBootNetThread::LINK_NG:
            return "NG         ";
        default:
            return "           ";
    }
}

// Power off wins over any stored check result; a wheel not checked yet falls to the default text.
char const* clSeqBootThread::SteeringText(bool const powerOn, int const check) {
    if (!powerOn) {
        return "Steering wheel Power OFF";
    }
    switch (check) {
        case CHECK_RUNNING:
            return "CHECKING...";
        case CHECK_FAILED:
            return "ERROR";
        case CHECK_PASSED:
            return "OK";
        default:
            return "NO CHECK";
    }
}

std::string clSeqBootThread::CountDownText(int const frames) {
    char text[32];
    // Counts 60 frames to the second and shows seconds and hundredths: 125 frames give 125 / 60 =
    // 2 and 12500 / 60 = 208, cut to 08, so "002:08".
    std::snprintf(text, sizeof text, "%03d:%02d", frames / 60, (frames * 100 / 60) % 100);
    return text;
}

void clSeqBootThread::Draw() {
    // Returning here also skips the animation update below, so the page animation does not advance
    // while this text is up.
    if (m_load_pending) {
        DrawText("PLEASE WAIT...", WAIT_X, BOTTOM_Y, DATRUMS_CENTER_MIDDLE, nullptr);
        return;
    }
    if (!m_link_error && m_link_timer != 0) {
        DrawText(CountDownText(m_link_timer), COUNT_DOWN_X, BOTTOM_Y, -1, nullptr);
    }
    DrawText("              LINK                   ", HEADER_X, HEADER_Y, DATRUMS_CENTER_TOP, nullptr);
    clTestMode const* const testMode = clTestMode::getInstance();
    int const own = testMode != nullptr ? testMode->GetPcbId() : 1;
    for (int pcb = 1; pcb <= clSeqBootNetThread::PCB_COUNT; ++pcb) {
        // PCB 1 stands at 224 and PCB 4 at 224 + 3 * 32 = 320. The state array is indexed from 0
        // and holds eight entries, so PCB_COUNT must not exceed eight.
        float const y = LINE_Y + LINE_PITCH * static_cast<float>(pcb - 1);
        char line[64];
        std::snprintf(line, sizeof line, "PCB ID:%d %s   %s", pcb,
                      LinkStateText(m_link_state[static_cast<std::size_t>(pcb - 1)]), "           ");
        DrawText(line, LINE_X, y, DATRUMS_CENTER_TOP, &WHITE);
        if (pcb == own) {
            // Drawn over the start of the centred line: the mark starts where the line starts.
            clSpriteFont measure;
            // Font type, anchor, text and position must match the line just drawn, and updateSize
            // has to run before the start is read; otherwise the mark lands beside the text it
            // should cover.
            measure.setFontType(FONT);
            measure.setDatrums(DATRUMS_CENTER_TOP);
            measure.setString(std::string(line), false);
            measure.setPosition(LINE_X, y);
            measure.updateSize();
            float startX = 0.0f;
            float startY = 0.0f;
            measure.getStartPosition(&startX, &startY, nullptr, nullptr);
            char mark[24];  // room for any int, so the compiler sees no truncation
            std::snprintf(mark, sizeof mark, "PCB ID:%d", pcb);
            DrawText(mark, startX, startY, DATRUMS_LEFT_TOP, &OWN_MARK);
        }
    }
    if (m_link_error) {
        DrawText(DUPLICATE_NOTICE, NOTICE_X, NOTICE_Y, DATRUMS_CENTER_TOP, nullptr);
    }
    if (m_steer_check == CHECK_RUNNING) {
        DrawText("Please don't touch a Steering.", HINT_X, HINT_Y, DATRUMS_CENTER_TOP, &HINT);
    }
    DrawText("STEERING CHECK", STEER_LABEL_X, STEER_Y, -1, nullptr);
    // A missing test mode counts as power on, so the check result is shown rather than the OFF
    // text.
    bool const powerOn = testMode == nullptr || testMode->m_steering_power_flag;
    DrawText(SteeringText(powerOn, m_steer_check), STEER_RESULT_X, STEER_Y, -1, nullptr);
    // The pointer is tested first because no net fiber may exist yet. Its screen is drawn from
    // here, and only once it has started and holds a merge.
    if (m_net != nullptr && m_net->m_is_start && m_net->getMerge() != nullptr) {
        m_net->Draw();
    }
    // The animation is stepped by drawing, once per drawn page, not by the fiber's own turns.
    m_anime->update();
    m_anime->draw();
    // Comes last so that an error screen goes over everything the page has drawn.
    if (clDrawError* const drawError = clDrawError::getInstance()) {
        drawError->draw();
    }
}
