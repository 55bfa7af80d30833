/*
 * Runs a link test between cabinets and shows each one's state. Run goes through Start, which
 * brings the network up, CheckLink, which polls the links until time runs out, an ID conflict
 * appears or all machines are linked, and Finish, which holds the result until O is pressed.
 * setConnectEnd closes the check from any of those three ends and fixes who is allowed. Draw reads
 * m_link_state, m_timer and m_is_conflict, which the steps update between Yields.
 */
#include "debug/quiber/testNet.h"

#include "common/clSpriteFont.h"
#include "debug/quiber/QuiberPage.h"
#include "common/lan/clLanClient.h"
#include "common/lan/clLanSession.h"
#include "network/clNet.h"
#include "seq/boot/clSeqBootNetThread.h"

#include <algorithm>
#include <cstdio>

using namespace nsQuiber;

namespace {

void Log(std::string const& line) {
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

// Red is fixed at 1, so green and blue choose the tint; a negative anchor keeps the font's default
// one.
void Text(std::string const& text, float x, float y, int anchor, float green, float blue) {
    clSpriteFont font(nullptr);
    font.setFontType(FONT_TITLE);
    font.setPosition(x, y);
    if (anchor >= 0) {
        font.setDatrums(anchor);
    }
    font.setString(text, false);
    font.setModulateColor(1.0f, green, blue, 1.0f);
    font.draw();
}

constexpr float ROW_X = 320.0f;
constexpr float ROW_Y = 224.0f;
constexpr float ROW_STEP = 32.0f;
constexpr int DEFAULT_ANCHOR = -1;

}  // namespace

// frames counts at 60 per second. For 100 frames the seconds are 1.67 cut to 1, and the hundredths
// are 166 % 100 = 66, giving "001:66".
std::string clDebugNetThread::CountdownText(int frames) {
    int const seconds = static_cast<int>(static_cast<float>(frames) * 0.016666668f);
    int const hundredths = static_cast<int>(static_cast<float>(frames) * 1.6666667f) % 100;
    return Format("%03d:%02d", seconds, hundredths);
}

// All texts are 11 characters long, so a row keeps its length when its state changes.
char const* clDebugNetThread::StateText(int state) {
    switch (state) {
        case LINK_CHECKING:
            return "CHECKING...";
        case LINK_OK:
            return "   OK      ";
        case LINK_NOT_FOUND:
            return "NOT FOUND  ";
        default:
            return "           ";
    }
}

std::string clDebugNetThread::LinkAsText(int found) {
    return Format("LINK AS %d", found);
}

std::string clDebugNetThread::RowText(int pcb) const {
    return Format("PCB ID:%d %s   %s", pcb + 1, StateText(m_link_state[static_cast<size_t>(pcb)]), "           ");
}

bool clDebugNetThread::isConflict() const {
    clNet const* const net = clNet::getInstance();
    return net != nullptr && net->isConflict(net->getGroup(), net->getPcbId());
}

// Rates one PCB for this frame and returns whether it is linked. After a conflict, or at time zero
// for a PCB not yet OK, the row becomes NOT FOUND; otherwise it is worked out afresh, so an OK row
// can fall back to CHECKING.
bool clDebugNetThread::tryConnect(int pcb) {
    clNet const& net = *clNet::getInstance();
    int& state = m_link_state[static_cast<size_t>(pcb)];
    if (m_is_conflict || (m_timer == 0 && state != LINK_OK)) {
        state = LINK_NOT_FOUND;
    } else {
        // A link counts only when both sides agree: the other PCB's flag word must have the bit of
        // this PCB's ID set. With ID 2, flags 0b0101 shifted by 2 leave a low bit of 1.
        bool const allowsThis = (net.getAllowFlag(pcb) >> net.getPcbId() & 1) != 0;
        state = net.isConnect(pcb) && allowsThis ? LINK_OK : LINK_CHECKING;
    }
    return state == LINK_OK;
}

void clDebugNetThread::setConnectEnd() {
    m_timer = 0;
    // The end actions run once; a repeated call only clears the timer.
    if (m_is_end) {
        return;
    }
    m_is_end = true;
    clNet& net = *clNet::getInstance();
    if (m_is_conflict) {
        Log("[seqTestNet] PCB ID CONFLICT\n");
        for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
            m_link_state[static_cast<size_t>(pcb)] = LINK_NOT_FOUND;
            if (clLanSession* const session = net.getClient()[pcb]) {
                session->stop();
            }
            net.setDeny(pcb);
        }
        return;
    }
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (m_link_state[static_cast<size_t>(pcb)] == LINK_OK) {
            net.setAllow(pcb);
            Log(Format("[seqTestNet] PCB%d CONNECTED\n", pcb));
        } else {
            net.setDeny(pcb);
            Log(Format("[seqTestNet] PCB%d CAN'T CONNECT\n", pcb));
            m_link_state[static_cast<size_t>(pcb)] = LINK_NOT_FOUND;
        }
    }
    // Follows the loop so that every PCB is set to allow or deny first; the logs below read the
    // result back.
    net.finishLinkCheck();
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        Log(Format(net.isAllow(pcb) ? "[seqTestNet] PCB%d ALLOW\n" : "[seqTestNet] PCB%d DENY\n", pcb));
    }
    Log(Format("[seqTestNet] MASTER PCB %d\n", net.getMaster() + 1));
}

bool clDebugNetThread::Start() {
    clNet& net = *clNet::getInstance();
    Log("_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/\n");
    Log("_/_/_/ ｘ－ｘ．通信テスト＠quiber  _/_/_/\n");
    Log("_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/_/\n");
    net.stop();
    net.setInterfaceAddress();
    uint32_t const address = net.getAddress();
    uint32_t const mask = net.getMask();
    Log(Format("[seqTestNet] NET eth%d %d.%d.%d.%d %d.%d.%d.%d ", net.getInterface(), address >> 24 & 0xFF,
               address >> 16 & 0xFF, address >> 8 & 0xFF, address & 0xFF, mask >> 24 & 0xFF, mask >> 16 & 0xFF,
               mask >> 8 & 0xFF, mask & 0xFF) +
        "\n");
    Log("[seqTestNet] START LINK CHECK\n");
    Log(Format("[seqTestNet] PCBID %d Total Machine %d\n", net.getPcbId(), net.getTotalMachine()));
    // The link listens and multicasts on the machine's network: only a cabinet, or a network of
    // this process's own, may carry it; elsewhere the link is taken as one that does not run.
    if (clSeqBootNetThread::MayStartLink()) {
        net.start();
        net.enableConflict(true);
        net.startCheckConflict();
    }
    // Gives the network START_POLLS frames to come up; if it never runs, it is stopped again and
    // Run ends the page.
    for (int poll = 0; poll < START_POLLS; ++poll) {
        if (net.isRun()) {
            return true;
        }
        Yield();
    }
    Log("[seqTestNet] CANT START NETWORK\n");
    net.stop();
    return false;
}

void clDebugNetThread::CheckLink() {
    clNet& net = *clNet::getInstance();
    int const own = net.getPcbId();
    for (int left = LINK_CHECK_FRAMES;;) {
        m_timer = left - 1;
        if (m_timer == 0) {
            if (!m_is_end) {
                Log("[seqTestNet] TIMEUP\n");
                setConnectEnd();
            }
        } else {
            // Every cabinet counts down to the earliest end a linked cabinet announces.
            for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
                int const announced = net.getLinkTimer(pcb);
                if (net.isConnect(pcb) && announced != 0 && pcb != own) {
                    // Only shortens the countdown: announced 300 against a local 500 gives 300, as
                    // long as LINK_TIMER_MIN is not larger. An announced 0 is skipped by the test
                    // above.
                    m_timer = std::min(m_timer, std::max(announced, LINK_TIMER_MIN));
                }
            }
            net.setLinkTimer(m_timer);
        }
        if (m_is_end) {
            return;
        }
        // Tested before the rows are rated, so a conflict turns them to NOT FOUND in the same
        // frame.
        if (!m_is_conflict && (isConflict() || net.isConflictIP())) {
            m_is_conflict = true;
            if (!m_is_end) {
                Log("[seqTestNet] CONFLICT\n");
                setConnectEnd();
            }
        }
        int linked = 0;
        for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
            linked += tryConnect(pcb) ? 1 : 0;
        }
        if (linked == net.getTotalMachine() && !m_is_end) {
            Log("[seqTestNet] NO MORE LINK\n");
            setConnectEnd();
        }
        Yield();
        // setConnectEnd has zeroed the timer when the check ended above; the Yield before this
        // gives the final states one frame.
        if (m_timer == 0) {
            return;
        }
        left = m_timer;
    }
}

void clDebugNetThread::Finish() {
    clNet& net = *clNet::getInstance();
    // 0 is the value CheckLink ignores, so this cabinet no longer shortens the others' countdowns.
    net.setLinkTimer(0);
    if (!m_is_conflict) {
        for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
            if (net.isAllow(pcb) && net.isConnect(pcb)) {
                m_link_state[static_cast<size_t>(pcb)] = LINK_OK;
            }
        }
    }
    do {
        Yield();
    } while (!Trigger(BUTTON_O));
}

void clDebugNetThread::Run(void*) {
    // Start and CheckLink dereference the instance, so it is tested first.
    if (clNet::getInstance() == nullptr || !Start()) {
        return;
    }
    CheckLink();
    Finish();
}

void clDebugNetThread::Draw() {
    Text("Debug QUIBER net", 30.0f, 30.0f, DATRUMS_LEFT_MIDDLE, 1.0f, 1.0f);
    if (!m_is_conflict && m_timer != 0) {
        Text(CountdownText(m_timer), 480.0f, 416.0f, DEFAULT_ANCHOR, 1.0f, 1.0f);
    }
    clNet const* const net = clNet::getInstance();
    Text(LinkAsText(net != nullptr ? net->getFoundCount() : 0), ROW_X, 112.0f, DATRUMS_CENTER_TOP, 1.0f,
         1.0f);
    Text("           LINK                   ", ROW_X, 192.0f, DATRUMS_CENTER_TOP, 1.0f, 1.0f);
    // -1 matches no row when there is no network instance.
    int const own = net != nullptr ? net->getPcbId() : -1;
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        float const y = ROW_Y + ROW_STEP * static_cast<float>(pcb);
        std::string const row = RowText(pcb);
        Text(row, ROW_X, y, DATRUMS_CENTER_TOP, 1.0f, 1.0f);
        if (pcb == own) {
            // The own position's label again, in yellow over its start.
            clSpriteFont box(nullptr);
            box.setFontType(FONT_TITLE);
            box.setPosition(ROW_X, y);
            box.setDatrums(DATRUMS_CENTER_TOP);
            box.setString(row, false);
            float x = 0.0f;
            float top = 0.0f;
            // The row is centred, so its left edge depends on its text; box is never drawn and
            // only measures where the yellow label must begin.
            box.getStartPosition(&x, &top, nullptr, nullptr);
            Text(Format("PCB ID:%d", pcb + 1), x, top, DATRUMS_LEFT_TOP, 1.0f, 0.5f);
        }
    }
    if (m_is_conflict) {
        Text("    ERROR: PCB ID CONFLICT\nCHANGE ID SETTING IN TEST MODE", ROW_X, 416.0f, DATRUMS_CENTER_TOP, 1.0f,
             1.0f);
    }
}

int SeqDebugQuiberNet(int) {
    return LaunchPage<clDebugNetThread>();
}
