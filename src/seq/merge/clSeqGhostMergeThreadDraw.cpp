// The boot merge screen: the title, a row per cabinet, the message and the time left.
#include "seq/merge/clSeqGhostMergeThread.h"

#include "common/clSpriteFont.h"
#include "network/clNet.h"
#include "common/ScreenSize.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr float TITLE_X = 480.0f;
constexpr float TITLE_Y = 192.0f;
constexpr float ROW_Y = 224.0f;
constexpr float ROW_PITCH = 32.0f;
constexpr float MESSAGE_Y = 384.0f;
constexpr float TIME_X = 1120.0f;
constexpr float TIME_Y = 656.0f;

struct stColour {
    float r, g, b, a;
};
constexpr stColour WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr stColour CYAN{0.0f, 1.0f, 1.0f, 1.0f};
constexpr stColour WARNING{1.0f, 0.3f, 0.3f, 1.0f};

// Each call builds its own font object, so no colour, anchor or position carries over from one
// text to the next. The anchor decides which point of the text x and y stand for: rows pass their
// left top corner, the message its centre.
void DrawText(std::string const& text, float x, float y, int anchor, stColour const& colour) {
    clSpriteFont font;
    font.setFontType(clSeqGhostMergeThread::FONT);
    font.setDatrums(anchor);
    font.setString(text, false);
    font.setPosition(x, y);
    font.setModulateColor(colour.r, colour.g, colour.b, colour.a);
    font.draw();
}

}  // namespace

std::string clSeqGhostMergeThread::PartyText(int const disp) {
    switch (disp) {
    case DISP_CHECKING:
        return "CHEKING...";
    case DISP_MEMBER:
        return "MERGE OK";
    case DISP_NOT_MEMBER:
        return "MERGE NG";
    default:
        return " ";
    }
}

char const* clSeqGhostMergeThread::MessageText(int const message) {
    switch (message) {
    case MESSAGE_SKIP:
        return "Press VIEW CHANGE to skip.";
    case MESSAGE_POWER:
        return "Data merging, TEST MODE unavailable.\nPlease do not turn off the power.";
    default:
        return " ";
    }
}

// Turns a count of frames, 60 to the second, into seconds and hundredths. 90 frames give 90 / 60 =
// 1 second and 90 * 100 / 60 = 150, of which % 100 leaves 50, so the text is "001:50".
std::string clSeqGhostMergeThread::TimeText(float const frames) {
    // A countdown that has run below zero shows as 000:00 and not as a negative time.
    float const t = std::max(0.0f, frames);
    int const seconds = static_cast<int>(t / 60.0f);
    // The scaling to hundredths comes before the cut to int; cutting first would lose the fraction
    // of the second.
    int const hundredths = static_cast<int>(t * 100.0f / 60.0f) % 100;
    char text[32];
    std::snprintf(text, sizeof text, "%03d:%02d", seconds, hundredths);
    return text;
}

// The counts belong to the cabinet asked for, but the two totals are this cabinet's own, set by
// JudgeMergeTarget, and so are the same in every row.
std::string clSeqGhostMergeThread::CountsText(int const pcb) const {
    clNet::stMergeDispTargetCounts counts;
    if (clNet const* const net = clNet::getInstance()) {
        counts = net->GetMergeDispTargetCounts(pcb);
    }
    char text[128];
    // The widths are minimums, so larger numbers lengthen the text. Eight ints of at most 11
    // characters and seven separators still fit the buffer.
    std::snprintf(text, sizeof text, "%04d.%04d/%04d.%04d %03d.%03d/%03d.%03d", counts.counts[0], counts.counts[1],
                  counts.counts[2], m_total_pin, counts.counts[3], counts.counts[4], counts.counts[5], m_total_npl);
    return text;
}

void clSeqGhostMergeThread::Draw() {
    if (m_mode == MODE_ATTRACT || !m_is_start || m_is_finish) {
        return;
    }
    DrawStateTitle(false);
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        // During the transfer only members have counts to show. In the other steps every cabinet
        // keeps its row, so that one left out can be seen as "MERGE NG".
        if (m_step != STEP_TRANSFER || m_party[static_cast<size_t>(pcb)]) {
            DrawState(pcb, false, 0.0f);
        }
    }
    DrawMessage(false);
    DrawTime(false);
}

void clSeqGhostMergeThread::DrawStateTitle(bool const cyan) {
    DrawText("MERGE", TITLE_X, TITLE_Y, DATRUMS_LEFT_TOP, cyan ? CYAN : WHITE);
}

void clSeqGhostMergeThread::DrawState(int const pcb, bool const cyan, float const xOffset) {
    if (pcb < 0 || pcb >= PCB_COUNT) {
        return;
    }
    std::string const text =
        m_step == STEP_TRANSFER ? CountsText(pcb) : PartyText(m_party_disp[static_cast<size_t>(pcb)]);
    // The row follows the cabinet number, not the order of joining: cabinet 0 is at 224, cabinet 2
    // at 224 + 32 * 2 = 288, and a cabinet left out leaves a gap.
    DrawText(text, TITLE_X + xOffset, ROW_Y + ROW_PITCH * static_cast<float>(pcb), DATRUMS_LEFT_TOP,
             cyan ? CYAN : WHITE);
}

void clSeqGhostMergeThread::DrawMessage(bool const cyan) {
    DrawText(MessageText(m_message), static_cast<float>(SCREEN_W) / 2.0f, MESSAGE_Y, DATRUMS_CENTER_MIDDLE,
             cyan ? CYAN : WARNING);
}

void clSeqGhostMergeThread::DrawTime(bool const cyan) {
    DrawText(TimeText(m_disp_time), TIME_X, TIME_Y, DATRUMS_LEFT_TOP, cyan ? CYAN : WHITE);
}
