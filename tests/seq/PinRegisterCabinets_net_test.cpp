// PIN registration on a cabinet linked to others over the real link: the screen runs in this
// process on a link started in a network namespace of its own, paced at the cabinet's 60 frames
// a second; the other cabinets are net_cabinet processes in namespaces of theirs, which store
// players, hold pending new PINs and answer announcements as a cabinet's play state does. Each
// case types PINs one after another; before each, commands to the other cabinets take effect
// (the test waits until the cabinet reports them). Every process, namespace and directory goes
// with the test, also when it fails.
#include "seq/ScreenHarness.h"
#include "support/TestNames.h"

#include "network/CabinetProcesses.h"
#include "seq/clSeqPinRegisterThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace nsNetTest;

constexpr int OWN = 0;
constexpr int ENTER = 11;
constexpr int VOICE_OPEN = 139;
constexpr int BUDGET = 3000;  // frames; a case needs about 800
constexpr int WAIT = clSeqPinRegisterThread::ECHO_WAIT_FRAMES;
constexpr int MESSAGE_PROMPT = 8;
constexpr int MESSAGE_REFUSED = 3;
constexpr int MESSAGE_WAITING = 10;
constexpr int MESSAGE_SAVED = 0;
// Only bounds a hang: the link finds its cabinets within seconds; they report a command within
// a few of their frames.
constexpr auto HANG = std::chrono::seconds(60);

struct stCommand {
    int pcb;
    std::string text;
};

// One PIN typed and what became of it.
struct stStep {
    std::vector<stCommand> before;  // in effect on the cabinets before the PIN is typed
    std::string pin;
    bool accepted;
    bool timedOut;  // refused because the echo wait ran its 240 frames, not by an answer
};

struct stCabinetsCase {
    char const* name;
    int cabinets;                 // this one and net_cabinet processes 1 .. cabinets - 1
    std::vector<stCommand> setup;  // before the screen opens
    std::vector<stStep> steps;
    int leaver;  // the cabinet killed once the screen waits for the first echoes; -1 none
};

void PrintTo(stCabinetsCase const& c, std::ostream* os) { *os << c.name; }

// The number before the first comma of a view field such as answered=a0,a1,a2,a3: what the
// cabinet last answered to cabinet 0, this one.
int FirstOf(std::string const& list) { return list.empty() ? -1 : std::atoi(list.c_str()); }

class PinRegisterCabinets : public ScreenHarness, public ::testing::WithParamInterface<stCabinetsCase> {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        // Screen frames are link frames: the link counts its patience in them, the echo wait too.
        clAppSystem::getInstance()->setFrameControl(true);
        game()->m_use_pin = false;
        game()->m_pin_registered = false;
    }
    void TearDown() override {
        m_peers.clear();
        m_own.reset();
        m_lan.reset();
        ScreenHarness::TearDown();
    }

    // The namespaces, this cabinet's link and the other cabinets; false without namespaces.
    bool Make(int cabinets) {
        std::vector<uint32_t> addresses;
        for (int pcb = 0; pcb < cabinets; ++pcb) addresses.push_back(CabinetAddress(GROUP, pcb, TOTAL));
        m_lan = std::make_unique<clTestLan>(addresses);
        if (!m_lan->failure().empty()) return false;
        m_own = std::make_unique<clTestCabinet>(m_lan->at(OWN), GROUP, OWN, TOTAL);
        m_peers.resize(static_cast<size_t>(cabinets));
        for (int pcb = 1; pcb < cabinets; ++pcb) {
            m_dirs.push_back(std::make_unique<TempDir>());
            TempDir const& dir = *m_dirs.back();
            MakeSaveTree(dir.path());
            std::ofstream(dir.file("save0/ifconfig.txt")) << InterfaceText(CabinetAddress(GROUP, pcb, TOTAL), pcb);
            m_peers[static_cast<size_t>(pcb)] =
                std::make_unique<clCabinetProcess>(m_lan->at(static_cast<size_t>(pcb)), dir.path(), pcb);
            EXPECT_TRUE(m_peers[static_cast<size_t>(pcb)]->started());
        }
        return true;
    }

    clNet& Net() { return m_own->net(); }
    clCabinetProcess& Peer(int pcb) { return *m_peers.at(static_cast<size_t>(pcb)); }

    // Every cabinet linked with every other both ways, and found by this one's new-connection
    // check: the state in which a play reaches the registration.
    bool Linked() {
        int const all = (1 << static_cast<int>(m_peers.size())) - 1;
        for (int pcb = 1; pcb < static_cast<int>(m_peers.size()); ++pcb) {
            if (!Net().CheckFound(pcb) || (Net().getConnectFlag() >> pcb & 1) == 0 ||
                (Net().getAllowFlag(pcb) & 1) == 0) {
                return false;
            }
            if ((Peer(pcb).view().connect & all) != all) return false;
        }
        return true;
    }

    // Steps this cabinet's link at 60 frames a second until the condition holds or HANG passes.
    bool Pump(std::function<bool()> const& until) {
        auto const end = std::chrono::steady_clock::now() + HANG;
        while (!until()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            Net().update();
            game()->UpdateNewPinCode();
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        return true;
    }

    // Sends a command; the condition under which the cabinet reports it done.
    std::function<bool()> Send(stCommand const& command) {
        clCabinetProcess& peer = Peer(command.pcb);
        stView const before = peer.view();
        peer.send(command.text);
        std::string const word = command.text.substr(0, command.text.find(' '));
        if (word == "answer") {
            int const mode = std::atoi(command.text.substr(word.size()).c_str());
            // Answering again, the cabinet first answers what this one announced last.
            return [&peer, mode] {
                stView const v = peer.view();
                int const announced = game()->m_new_pin_num;
                return v.number("answer") == mode &&
                       (mode == 0 || announced == 0 || FirstOf(v.text("answered")) == announced);
            };
        }
        if (word == "storepin") {
            int const players = before.number("players");
            return [&peer, players] { return peer.view().number("players") == players + 1; };
        }
        if (word == "newpin") {
            int const announced = before.number("announced");
            return [&peer, announced] { return peer.view().number("announced") == announced + 1; };
        }
        ADD_FAILURE() << "no report known for " << command.text;
        return [] { return true; };
    }

    std::string Views() {
        std::string text = "this cabinet: connect " + std::to_string(Net().getConnectFlag()) + " found";
        for (size_t pcb = 1; pcb < m_peers.size(); ++pcb) {
            text += " " + std::to_string(Net().CheckFound(static_cast<int>(pcb))) + "/" +
                    std::to_string(Net().getAllowFlag(static_cast<int>(pcb)));
        }
        text += "\n";
        for (size_t pcb = 1; pcb < m_peers.size(); ++pcb) {
            stView const v = m_peers[pcb]->view();
            text += "cabinet " + std::to_string(pcb) + ": connect " + std::to_string(v.connect) + " answer " +
                    v.text("answer") + " answered " + v.text("answered") + " announced " + v.text("announced") +
                    " players " + v.text("players") + "\n";
        }
        return text;
    }

    // Runs the screen; the watch takes the steps: their commands one at a time, each once the
    // previous is reported done, then the PIN typed one key every two frames, then the outcome.
    stRun Play(stCabinetsCase const& c) {
        script = [this](int frame) {
            stScreenInput in;
            auto const key = m_keys.find(frame);
            if (key != m_keys.end()) in.tenKey = key->second;
            return in;
        };
        watch = [this, &c](int frame) {
            if (m_screen == nullptr || LiveScreen<clSeqPinRegisterThread>() != m_screen) return;
            m_check_new_connect[frame] = Net().GetCheckNewConnect();
            int const message = m_screen->GetMessage();
            // The prompt comes back by itself after a refusal, unless the next PIN is typed first.
            bool const again = message == MESSAGE_PROMPT && !m_messages.empty();
            if (message >= 0 && !again && (m_messages.empty() || m_messages.back() != message)) {
                m_messages.push_back(message);
                m_message_frames.push_back(frame);
                if (message == MESSAGE_WAITING && c.leaver > 0 && !m_left) {
                    Peer(c.leaver).kill(SIGKILL);
                    m_left = true;
                }
                if (message == MESSAGE_REFUSED) m_step_done = true;
            }
            Steps(c, frame);
        };
        return RunScreen(
            [this] {
                clFiber* const screen = CreateSeqPinRegister();
                EXPECT_NE(nullptr, screen);
                m_screen = static_cast<clSeqPinRegisterThread*>(screen);
                screen->Suspend();
                screen->Resume();
                fibers().SetDraw(screen);
                return app()->Exec(screen);
            },
            BUDGET);
    }

    void Steps(stCabinetsCase const& c, int frame) {
        // The prompt shows once the panel's entry has played: typing starts then.
        if (m_step >= static_cast<int>(c.steps.size()) || m_messages.empty()) return;
        if (m_step_done) {
            m_step_done = false;
            m_command = 0;
            m_pending = nullptr;
            ++m_step;
            if (m_step >= static_cast<int>(c.steps.size())) return;
        }
        stStep const& step = c.steps[static_cast<size_t>(m_step)];
        if (m_pending && !m_pending()) return;
        m_pending = nullptr;
        if (m_command < static_cast<int>(step.before.size())) {
            m_pending = Send(step.before[static_cast<size_t>(m_command++)]);
            return;
        }
        if (m_command == static_cast<int>(step.before.size())) {
            std::string const keys = step.pin + "#";
            for (size_t i = 0; i < keys.size(); ++i) {
                m_keys[frame + 2 + 2 * static_cast<int>(i)] = keys[i] == '#' ? ENTER : keys[i] - '0';
            }
            ++m_command;
        }
    }

    std::map<int, int> m_keys;
    clSeqPinRegisterThread* m_screen = nullptr;
    std::vector<int> m_messages;
    std::vector<int> m_message_frames;
    std::map<int, bool> m_check_new_connect;  // the link's new-connection check by frame, while the screen lives
    int m_step = 0;
    int m_command = 0;
    bool m_step_done = false;
    std::function<bool()> m_pending;
    bool m_left = false;

    std::unique_ptr<clTestLan> m_lan;
    std::unique_ptr<clTestCabinet> m_own;
    std::vector<std::unique_ptr<TempDir>> m_dirs;
    std::vector<std::unique_ptr<clCabinetProcess>> m_peers;  // index = pcb; 0 is this cabinet
};

std::vector<stCabinetsCase> const CASES = {
    {"a cabinet holding the PIN or with it pending refuses it",
     3,
     {{1, "answer 1"}, {1, "storepin 900 1357"}, {2, "answer 1"}, {2, "newpin 2468"}},
     {{{}, "1357", false, false}, {{}, "2468", false, false}, {{}, "9753", true, false}},
     -1},
    {"a cabinet that never echoes refuses after 240 frames",
     2,
     {{1, "answer 0"}},
     {{{}, "1357", false, true}, {{{1, "answer 1"}}, "2468", true, false}},
     -1},
    {"an echo of an older announcement is no answer",
     2,
     {{1, "answer 1"}, {1, "storepin 900 1357"}},
     {{{}, "1357", false, false}, {{{1, "answer 0"}}, "2468", false, true}, {{{1, "answer 1"}}, "9753", true, false}},
     -1},
    {"a cabinet leaving during the wait no longer counts",
     3,
     {{1, "answer 0"}, {2, "answer 1"}},
     {{{}, "1357", true, false}},
     1},
};

TEST_P(PinRegisterCabinets, RegistersAPinTheLinkedCabinetsAgreeTo) {
    stCabinetsCase const& c = GetParam();
    if (!Make(c.cabinets)) GTEST_SKIP() << "NOT TESTED: no network namespaces here (" << m_lan->failure() << ")";
    ASSERT_TRUE(Pump([this] { return Linked(); })) << Views();
    for (stCommand const& command : c.setup) {
        std::function<bool()> const done = Send(command);
        ASSERT_TRUE(Pump(done)) << command.text << "\n" << Views();
    }
    int const counted = *clTestMode::getInstance()->Counters(TM_PIN_ID_COUNT);
    int const announcedBefore = game()->m_new_pin_num;

    stRun const run = Play(c);
    ASSERT_FALSE(run.overran) << Views();
    EXPECT_EQ(0, run.id);

    // The messages: the prompt, then for each PIN the wait for the echoes and its outcome.
    std::vector<int> expected{MESSAGE_PROMPT};
    for (stStep const& step : c.steps) {
        expected.push_back(MESSAGE_WAITING);
        expected.push_back(step.accepted ? MESSAGE_SAVED : MESSAGE_REFUSED);
    }
    ASSERT_EQ(expected, m_messages) << Views();
    EXPECT_EQ(static_cast<int>(c.steps.size()), game()->m_new_pin_num - announcedBefore) << "each PIN announced once";
    // The outcome came from the answers, or from the end of the wait.
    size_t index = 1;
    for (stStep const& step : c.steps) {
        int const waited = m_message_frames[index + 1] - m_message_frames[index];
        std::printf("[ FIGURE ] PIN %s: %s after an echo wait of %d frames\n", step.pin.c_str(),
                    step.accepted ? "accepted" : "refused", waited);
        if (step.timedOut) {
            EXPECT_NEAR(WAIT, waited, 2) << step.pin;
        } else {
            EXPECT_LT(waited, WAIT - 2) << step.pin;
        }
        index += 2;
    }

    std::string const last = c.steps.back().pin;
    std::array<std::uint8_t, 12> pin;
    pin.fill(stGamePlayer::NO_DIGIT);
    for (size_t i = 0; i < last.size(); ++i) pin[i] = static_cast<std::uint8_t>(last[i] - '0');
    std::uint8_t const* const own = clGame::GetStGamePlayerPinCode(&ownEntry());
    EXPECT_EQ(pin, (std::array<std::uint8_t, 12>{own[0], own[1], own[2], own[3], own[4], own[5], own[6], own[7],
                                                 own[8], own[9], own[10], own[11]}));
    EXPECT_TRUE(game()->m_use_pin);
    EXPECT_TRUE(game()->m_pin_registered);
    EXPECT_EQ(counted + 1, *clTestMode::getInstance()->Counters(TM_PIN_ID_COUNT));

    // New connections are held off from the opening to the screen's end, and only then.
    std::vector<int> const opened = OneshotFrames(VOICE_OPEN);
    ASSERT_EQ(1u, opened.size());
    ASSERT_FALSE(m_check_new_connect.empty());
    EXPECT_EQ(0, m_check_new_connect.begin()->first) << "watched from the screen's first frame";
    int const opening = opened.front();
    auto const wrong = std::find_if(m_check_new_connect.begin(), m_check_new_connect.end(),
                                    [opening](auto const& seen) { return seen.second != (seen.first <= opening); });
    EXPECT_EQ(m_check_new_connect.end(), wrong) << "frame " << wrong->first << "; the opening in frame " << opening;
    EXPECT_TRUE(Net().GetCheckNewConnect()) << "let in again once the screen is gone";
}

INSTANTIATE_TEST_SUITE_P(Cases, PinRegisterCabinets, ::testing::ValuesIn(CASES),
                         [](auto const& info) { return nsTestNames::FromSentence(info.param.name); });

}  // namespace
