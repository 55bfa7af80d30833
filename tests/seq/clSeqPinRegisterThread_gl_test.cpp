// PIN registration after a race: the typed PIN checked against this cabinet's store and, when
// cabinets are linked, announced to them and their echoes awaited; the reactions to too few and
// too many digits, the one 5-second extension, the give-up at the second time-out; the link's
// new-connection check held off exactly while the screen runs. Linked cabinets are scripted
// through the test's link: each echoes the announcements it sees as the case tells it.
#include "seq/ScreenHarness.h"
#include "support/TestNames.h"

#include "network/clProtocolGameData.h"
#include "seq/clSeqPinRegisterThread.h"
#include "system/SeqLaunch.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using GD = clProtocolGameData;

constexpr int SE_ACCEPTED = 13;
constexpr int SE_WARNING = 14;
constexpr int VOICE_TOO_FEW = 142;
constexpr int VOICE_TOO_MANY = 143;
constexpr int VOICE_REFUSED = 144;
constexpr int VOICE_GIVE_UP = 145;
constexpr int VOICE_IDLE = 146;
constexpr int ENTER = 11;
constexpr int BUDGET = 2400;
constexpr int FIRST_KEY_FRAME = 40;  // the panel's 30-frame entry has played by then
constexpr std::uint8_t E = 255;

using tPin = std::array<std::uint8_t, 12>;

// How a scripted linked cabinet echoes one announcement, by the frames since it was made.
struct stEcho {
    int number;  // the number echoed; -1 none
    bool clash;
    bool found;  // the cabinet is still on the link
};
using EchoRule = std::function<stEcho(int announcementNumber, int framesSince, int announcementIndex)>;

class PinRegister : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        game()->m_use_pin = false;
        game()->m_pin_registered = false;
    }

    static int PinIdCount() { return *clTestMode::getInstance()->Counters(TM_PIN_ID_COUNT); }

    bool Alive(clFiber const* screen) const {
        for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
            stFiberSlot const& slot = fibers().Slot(i);
            if (slot.object == screen && slot.isAlive()) return true;
        }
        return false;
    }

    // Keys typed one every two frames from `start` on.
    void Type(std::string const& keys, int start) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            m_keys[start + 2 * static_cast<int>(i)] = keys[i] == '#' ? ENTER : keys[i] - '0';
        }
    }

    // Runs the screen as its owner does; the watch records the messages shown, the countdown, the
    // link's new-connection check and drives the scripted cabinets.
    stRun Run() {
        script = [this](int frame) {
            stScreenInput in;
            auto const key = m_keys.find(frame);
            if (key != m_keys.end()) in.tenKey = key->second;
            return in;
        };
        watch = [this](int frame) {
            clNet* const net = clNet::getInstance();
            m_check_new_connect.push_back(net->GetCheckNewConnect());
            if (m_screen == nullptr || !Alive(m_screen)) return;
            int const message = m_screen->GetMessage();
            if (message >= 0 && (m_messages.empty() || m_messages.back() != message)) {
                m_messages.push_back(message);
                m_message_frames.push_back(frame);
                if (message == 3 && m_on_refused) m_on_refused(frame);
            }
            int const countdown = m_screen->GetCountdown();
            if (countdown > m_last_countdown && m_last_countdown >= 0) ++m_extensions;
            m_last_countdown = countdown;
            Peers(frame);
        };
        return RunScreen(
            [this] {
                clFiber* const screen = CreateSeqPinRegister();
                EXPECT_NE(nullptr, screen);
                m_screen = static_cast<clSeqPinRegisterThread*>(screen);
                m_join_at_construction = game()->m_scene;
                screen->Suspend();
                screen->Resume();
                fibers().SetDraw(screen);
                return app()->Exec(screen);
            },
            BUDGET);
    }

    void Peers(int frame) {
        if (!m_echo) return;
        int const number = game()->m_new_pin_num;
        if (number != m_seen_number) {
            m_seen_number = number;
            m_announced_frame = frame;
            ++m_announcements;
        }
        for (int const pcb : m_peers) {
            stEcho echo{-1, false, true};
            if (m_announcements > 0) echo = m_echo(number, frame - m_announced_frame, m_announcements - 1);
            GD record;
            if (echo.number >= 0) {
                record.set8(GD::CHECK_PIN_NUMBER + 0, static_cast<std::uint8_t>(echo.number));
                record.set8(GD::CHECK_PIN_FLAG + 0, echo.clash ? 1 : 0);
            }
            // A cabinet that leaves keeps its admission: the link's new-connection check, which
            // would take it back, is held off while the screen runs.
            clNet::getInstance()->setPeerForTest(pcb, echo.found, record);
            clNet::getInstance()->setAllow(pcb);
        }
    }

    static tPin Pin(std::string const& digits) {
        tPin pin;
        pin.fill(E);
        for (std::size_t i = 0; i < digits.size(); ++i) pin[i] = static_cast<std::uint8_t>(digits[i] - '0');
        return pin;
    }
    tPin OwnPin() {
        tPin pin;
        std::uint8_t const* const own = clGame::GetStGamePlayerPinCode(&ownEntry());
        std::copy(own, own + 12, pin.begin());
        return pin;
    }
    void Store(std::string const& digits, int serial) {
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 1000);
        tPin const pin = Pin(digits);
        for (std::size_t i = 0; i < pin.size(); ++i) record.m_pin[i] = static_cast<char>(pin[i]);
        clGhostManager::getInstance()->addPinPlayerData(record);
    }

    std::map<int, int> m_keys;
    clSeqPinRegisterThread* m_screen = nullptr;
    int m_join_at_construction = 0;
    std::vector<int> m_messages;
    std::vector<int> m_message_frames;
    std::vector<bool> m_check_new_connect;
    std::function<void(int)> m_on_refused;
    int m_last_countdown = -1;
    int m_extensions = 0;
    std::vector<int> m_peers;
    EchoRule m_echo;
    int m_seen_number = 0;
    int m_announced_frame = 0;
    int m_announcements = 0;
};

struct stAloneCase {
    char const* name;
    std::function<void(PinRegister&)> arrange;  // stores and typing
    bool registered;
    std::string pin;  // the own entry's PIN at the end
    std::vector<int> messages;
    int extensions;
    std::vector<std::pair<int, std::size_t>> sounds;  // one-shot, times played
};

void PrintTo(stAloneCase const& c, std::ostream* os) { *os << c.name; }

std::vector<stAloneCase> const ALONE_CASES = {
    {"2468 and enter is accepted at once",
     [](PinRegister& t) { t.Type("2468#", FIRST_KEY_FRAME); },
     true, "2468", {8, 0}, 0, {{SE_ACCEPTED, 1}, {VOICE_REFUSED, 0}}},
    {"a PIN stored here is refused, another one is taken",
     [](PinRegister& t) {
         t.Store("1357", 500);
         t.Type("1357#", FIRST_KEY_FRAME);
         t.Type("2468#", FIRST_KEY_FRAME + 40);
     },
     true, "2468", {8, 3, 8, 0}, 1, {{VOICE_REFUSED, 1}, {SE_ACCEPTED, 1}}},
    {"a stored PIN of twelve digits does not make a short one taken",
     [](PinRegister& t) {
         t.Store("135799999999", 501);
         t.Type("1357#", FIRST_KEY_FRAME);
     },
     true, "1357", {8, 0}, 0, {{VOICE_REFUSED, 0}, {SE_ACCEPTED, 1}}},
    {"enter with three digits: message 4 and 5 s once",
     [](PinRegister& t) {
         t.Type("123#", FIRST_KEY_FRAME);
         t.Type("123#", FIRST_KEY_FRAME + 80);
         t.Type("2468#", FIRST_KEY_FRAME + 160);
     },
     true, "2468", {8, 4, 8, 4, 8, 0}, 1, {{SE_WARNING, 2}, {VOICE_TOO_FEW, 2}}},
    {"a thirteenth digit clears all with message 6",
     [](PinRegister& t) {
         t.Type("1234567890123", FIRST_KEY_FRAME);
         t.Type("2468#", FIRST_KEY_FRAME + 80);
     },
     true, "2468", {8, 6, 8, 0}, 1, {{SE_WARNING, 1}, {VOICE_TOO_MANY, 1}}},
    {"delete takes back the last digit; delete with none does nothing",
     [](PinRegister& t) {
         t.m_keys[FIRST_KEY_FRAME - 4] = 10;
         t.Type("24689", FIRST_KEY_FRAME);
         t.m_keys[FIRST_KEY_FRAME + 12] = 10;
         t.m_keys[FIRST_KEY_FRAME + 14] = ENTER;
     },
     true, "2468", {8, 0}, 0, {{12, 1}, {11, 5}}},
    {"the count reaching 0 registers four free digits",
     [](PinRegister& t) { t.Type("9753", FIRST_KEY_FRAME); },
     true, "9753", {8, 0}, 0, {{VOICE_IDLE, 1}, {SE_ACCEPTED, 1}}},
    {"the second time-out gives up",
     [](PinRegister&) {},
     false, "", {8, 4, 8, 2}, 1, {{VOICE_GIVE_UP, 1}, {VOICE_TOO_FEW, 1}, {SE_ACCEPTED, 0}}},
};

class PinRegisterAlone : public PinRegister, public ::testing::WithParamInterface<stAloneCase> {};

TEST_P(PinRegisterAlone, WithNoLinkedCabinet) {
    stAloneCase const& c = GetParam();
    int const before = PinIdCount();
    c.arrange(*this);
    stRun const run = Run();
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    EXPECT_EQ(clSeqPinRegisterThread::JOIN_STATE, m_join_at_construction);
    EXPECT_EQ(c.registered, game()->m_pin_registered);
    EXPECT_EQ(c.registered, game()->m_use_pin);
    EXPECT_EQ(c.registered ? 1 : 0, PinIdCount() - before);
    EXPECT_EQ(Pin(c.pin), OwnPin());
    EXPECT_EQ(c.messages, m_messages);
    EXPECT_EQ(c.extensions, m_extensions);
    for (auto const& s : c.sounds) EXPECT_EQ(s.second, OneshotFrames(s.first).size()) << "one-shot " << s.first;
    EXPECT_EQ(static_cast<int>(c.pin.size()), game()->m_pin_digits_typed);
}

INSTANTIATE_TEST_SUITE_P(Cases, PinRegisterAlone, ::testing::ValuesIn(ALONE_CASES),
                         [](auto const& info) { return nsTestNames::FromSentence(info.param.name); });

TEST_F(PinRegister, TheSecondTimeOutComesFiveSecondsAfterTheFirst) {
    Run();
    // Ticks at 5 to 0 before the first time-out, at 4 to 0 after the extension to 5. The count
    // passes 0 60 frames after the tick at 0; the screen checks the PIN in its next turn, and a
    // message shown in frame f is seen at the start of frame f + 1.
    std::vector<int> const ticks = OneshotFrames(34);
    ASSERT_EQ(11u, ticks.size());
    ASSERT_EQ(4u, m_message_frames.size());
    EXPECT_EQ(60 + 2, m_message_frames[1] - ticks[5]) << "message 4 when the count passes 0";
    EXPECT_EQ(60 + 2, m_message_frames[3] - ticks[10]) << "message 2 when it passes 0 again";
    EXPECT_EQ(6 * 60, m_message_frames[3] - m_message_frames[1]) << "5 s added, counted down to below 0";
}

struct stLinkedCase {
    char const* name;
    std::vector<int> peers;
    EchoRule echo;
    bool firstAccepted;
    int waitFrames;  // frames from the waiting message to the outcome of the first PIN; -1 any
};

stEcho AnswersFree(int n, int since, int) { return stEcho{since >= 5 ? n : -1, false, true}; }

std::vector<stLinkedCase> const LINKED_CASES = {
    {"every cabinet answers free", {1, 2}, AnswersFree, true, -1},
    {"a cabinet holding or waiting for the PIN refuses it", {1, 2},
     [](int n, int since, int index) { return stEcho{since >= 5 ? n : -1, index == 0 && since >= 5, true}; },
     false, -1},
    {"an echo of an older announcement is no answer", {1},
     [](int n, int since, int index) { return stEcho{index == 0 ? n - 1 : (since >= 5 ? n : -1), false, true}; },
     false, 240},
    {"a cabinet that never echoes refuses after 240 frames", {1, 2},
     [](int n, int since, int index) { return stEcho{index == 0 ? -1 : (since >= 5 ? n : -1), false, true}; },
     false, 240},
    {"a cabinet leaving during the wait no longer counts", {1},
     [](int, int since, int index) { return stEcho{-1, false, index != 0 || since < 30}; },
     true, 30},
};

void PrintTo(stLinkedCase const& c, std::ostream* os) { *os << c.name; }

class PinRegisterLinked : public PinRegister, public ::testing::WithParamInterface<stLinkedCase> {};

TEST_P(PinRegisterLinked, WithLinkedCabinets) {
    stLinkedCase const& c = GetParam();
    // Announcements go on from an earlier play's numbers, so that an older one is not 0.
    game()->m_new_pin_num = 40;
    m_seen_number = 40;
    m_peers = c.peers;
    m_echo = c.echo;
    for (int const pcb : c.peers) {
        clNet::getInstance()->setPeerForTest(pcb, true, GD());
        clNet::getInstance()->setAllow(pcb);
    }
    Type("2468#", FIRST_KEY_FRAME);
    // Typed again while the refusal still shows.
    m_on_refused = [this](int frame) { Type("1357#", frame + 20); };
    stRun const run = Run();
    EXPECT_FALSE(run.overran);
    EXPECT_TRUE(game()->m_pin_registered) << "the first PIN, or the one typed after the refusal";
    EXPECT_TRUE(game()->m_use_pin);
    EXPECT_EQ(Pin(c.firstAccepted ? "2468" : "1357"), OwnPin());
    std::vector<int> const expected =
        c.firstAccepted ? std::vector<int>{8, 10, 0} : std::vector<int>{8, 10, 3, 10, 0};
    EXPECT_EQ(expected, m_messages);
    EXPECT_EQ(c.firstAccepted ? 1 : 2, m_announcements) << "each PIN checked is announced once";
    ASSERT_GE(m_message_frames.size(), 3u);
    if (c.waitFrames >= 0) {
        EXPECT_NEAR(c.waitFrames, m_message_frames[2] - m_message_frames[1], 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PinRegisterLinked, ::testing::ValuesIn(LINKED_CASES),
                         [](auto const& info) { return nsTestNames::FromSentence(info.param.name); });

TEST_F(PinRegister, NewConnectionsAreHeldOffExactlyWhileTheScreenRuns) {
    Type("2468#", FIRST_KEY_FRAME);
    Run();
    ASSERT_GT(m_check_new_connect.size(), 60u);
    EXPECT_TRUE(m_check_new_connect.front()) << "not before the screen opens";
    EXPECT_FALSE(m_check_new_connect[FIRST_KEY_FRAME]) << "held off while the player types";
    EXPECT_TRUE(clNet::getInstance()->GetCheckNewConnect()) << "let in again once the screen is gone";
}

TEST_F(PinRegister, AScreenKilledUnrunLetsNewConnectionsInAgain) {
    clNet::getInstance()->SetCheckNewConnect(false);
    stRun const run = RunScreen(
        [] {
            clFiber* const screen = CreateSeqPinRegister();
            EXPECT_NE(nullptr, screen);
            EXPECT_EQ(clSeqPinRegisterThread::JOIN_STATE, game()->m_scene) << "set when the screen is built";
            screen->Suspend();
            screen->Kill();
            return app()->Exec(screen);
        },
        60);
    EXPECT_FALSE(run.overran);
    EXPECT_TRUE(clNet::getInstance()->GetCheckNewConnect());
    EXPECT_FALSE(game()->m_pin_registered);
    EXPECT_TRUE(OneshotFrames(139).empty()) << "the screen never opened";
}

}  // namespace
