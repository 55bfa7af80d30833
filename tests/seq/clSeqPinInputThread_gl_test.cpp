// The PIN input screen run through its launcher under the frame loop, with the ten-key scripted
// frame by frame against a ghost store holding the PINs "1234" and "123456789012": the digit that
// opened the screen, too short, too long, two keys at once, acceptance, refusal, time over, the
// enter prompt, and a PIN that a linked cabinet's player uses.
#include "seq/clSeqPinInputThread.h"

#include "seq/ScreenHarness.h"
#include "seq/util/menu/common/clTimeCount.h"
#include "seq/util/menu/pin_operation/clPinDataSaveMessage.h"
#include "common/clFileSaveSystem.h"
#include "common/clFotaviImageResourceManager.h"
#include "game/ghost/GhostData.h"
#include "network/NetCabinet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using GD = clProtocolGameData;
// The value 255 held as a plain char, marking a PIN place without a digit. Where char is signed it
// reads as -1, so compare it with other chars and not with the int 255.
constexpr char E = static_cast<char>(255);
using tDigits = std::array<char, 12>;
constexpr tDigits SHORT_PIN{1, 2, 3, 4, E, E, E, E, E, E, E, E};
// Fills all twelve places, so no 255 follows its last digit.
constexpr tDigits LONG_PIN{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2};
constexpr tDigits NO_PIN{E, E, E, E, E, E, E, E, E, E, E, E};
constexpr int ENTER = 11;
constexpr int BACK = 10;
// Kept apart from the ten-key codes 0 to 11 and from -1, which stands for no key.
constexpr int PEDAL = -2;  // the accelerator, which enters as the enter key does
constexpr int COUNTDOWN_FRAMES = 10 * 60;

// Keys held in given frames: each a digit 0-9, BACK, ENTER or PEDAL, a second key optional.
struct stPress {
    int frame;
    int key;
    int key2 = -1;
};

// Presses of the keys of `text` (digits, 'b' back, 'e' enter, 'p' pedal) every other frame from
// `first` on.
std::vector<stPress> Type(std::string const& text, int first) {
    std::vector<stPress> out;
    // A frame without a key lies between two presses, so equal digits in a row stay separate
    // presses. "1234e" from frame 1 gives 1, 2, 3, 4 in frames 1, 3, 5, 7 and enter in frame 9.
    int frame = first;
    for (char const c : text) {
        int const key = c == 'e' ? ENTER : c == 'b' ? BACK : c == 'p' ? PEDAL : c - '0';
        out.push_back({frame, key});
        frame += 2;
    }
    return out;
}

std::vector<stPress> operator+(std::vector<stPress> a, std::vector<stPress> const& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Runs the screen with scripted presses while a per-frame watch notes what it shows. The helpers
// read the own PIN from both places it must reach, the player entry and the link record.
class PinInput : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        store()->addPinPlayerData(Record(SHORT_PIN, 10));
        store()->addPinPlayerData(Record(LONG_PIN, 11));
        // 255 means that no digit opened the screen; a test that wants an opening digit sets it
        // afterwards.
        setPinChar(static_cast<char>(255));
    }

    static clGhostManager* store() { return clGhostManager::getInstance(); }
    // The serial is what tells two records' ids apart, so each stored PIN needs its own. A record
    // built again with the same serial has the same id, which the photo tests rely on to name the
    // file.
    static stGhostPinPlayerData Record(tDigits const& pin, int serial) {
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 0);
        for (std::size_t i = 0; i < pin.size(); ++i) record.m_pin[i] = pin[i];
        record.m_history.m_car = 3;
        return record;
    }

    // A linked cabinet whose current player plays with `pin`.
    static void PeerPlaying(int pcb, tDigits const& pin) {
        // A fresh record replaces the whole of the peer's data, so calling this with NO_PIN takes
        // back a PIN set by an earlier case.
        GD record;
        std::memcpy(record.data() + GD::JOIN_PIN, pin.data(), pin.size());
        clNet::getInstance()->setPeerForTest(pcb, true, record);
        clNet::getInstance()->setAllow(pcb);
    }

    static clSeqPinInputThread* Screen() { return LiveScreen<clSeqPinInputThread>(); }

    // Runs the screen with the presses; records the messages shown and the countdown's values.
    stRun Run(std::vector<stPress> const& presses, int budget = COUNTDOWN_FRAMES * 2) {
        // Keyed by frame: of two presses given for the same frame the later one in the list wins.
        // Two keys at once therefore go in one stPress through key2.
        std::map<int, stPress> byFrame;
        for (stPress const& p : presses) byFrame[p.frame] = p;
        script = [byFrame](int frame) {
            stScreenInput in;
            auto const found = byFrame.find(frame);
            if (found != byFrame.end()) {
                in.pedal = found->second.key == PEDAL;
                // The pedal has its own input, so its code is turned into "no key" here and never
                // reaches the ten-key.
                in.tenKey = found->second.key == PEDAL ? -1 : found->second.key;
                in.tenKey2 = found->second.key2;
            }
            return in;
        };
        messages.clear();
        counts.clear();
        watch = [this](int) {
            clSeqPinInputThread const* const screen = Screen();
            // The watch also runs in frames where no screen is alive.
            if (screen == nullptr) return;
            int const message = screen->GetMessage();
            // Only changes are noted: a message standing for many frames is one entry, and one
            // that returns after another is entered again.
            if (message >= 0 && (messages.empty() || messages.back() != message)) messages.push_back(message);
            // The countdown's decided state at the end is not a count.
            int const count = screen->GetCountdown();
            if (count != clTimeCount::DECIDED_COUNT && (counts.empty() || counts.back() != count)) counts.push_back(count);
        };
        return RunScreen(&SeqPinInput, budget);
    }

    // How often the countdown went up (the 5-second bonus).
    int Bonuses() const {
        // Repeats are already dropped from counts, so each bonus is a single rise between
        // neighbours: 7, 6, 11, 10 gives 1.
        int ups = 0;
        for (std::size_t i = 1; i < counts.size(); ++i) ups += counts[i] > counts[i - 1] ? 1 : 0;
        return ups;
    }
    bool Showed(int message) const { return std::find(messages.begin(), messages.end(), message) != messages.end(); }
    static tDigits OwnPin() {
        tDigits pin{};
        std::memcpy(pin.data(), clGame::GetStGamePlayerPinCode(&ownEntry()), pin.size());
        return pin;
    }
    static tDigits PublishedPin() {
        tDigits pin{};
        std::memcpy(pin.data(), clNet::getInstance()->getOwnGameData().data() + GD::JOIN_PIN, pin.size());
        return pin;
    }

    std::vector<int> messages;
    std::vector<int> counts;
};

// One run of the screen and its outcome. The messages in shown may come in any order and among
// others, while plays holds exact numbers, so a 0 there demands that the sound is absent.
struct stCase {
    char const* name;
    int startDigit;  // 255: none
    std::vector<stPress> presses;
    bool accepted;
    std::vector<int> shown;   // messages that must have been shown
    std::map<int, int> plays; // one-shot id -> times played
    int bonuses;
    bool peerUsesLongPin = false;
};

TEST_F(PinInput, TenKeyCases) {
    // How the sound counts come about: in the first case the opening 1 is silent, so one-shot 11
    // plays for 2, 3 and 4 only. In the second, enter comes too early in frames 7 and 15, giving
    // voice 142 twice but a single bonus. In the third, twelve digits and the four typed again
    // make 16, the thirteenth making none. In the prompt case voice 146 plays once after 1234 and
    // once after the 5; back then removes the 5, so enter submits 1234.
    std::vector<stCase> const cases{
        {"a digit that opened the screen shows at once and is not counted twice", 1,
         Type("1234e", 0), true, {9}, {{11, 3}, {13, 1}, {14, 0}}, 0},
        {"three digits and enter are too short: message 4, voice 142, 5 s more once", 255,
         Type("123e", 1) + Type("12e", 11) + Type("1234e", 21), true, {9, 4}, {{142, 2}, {14, 2}, {13, 1}}, 1},
        {"a 13th digit clears all: message 5", 255,
         Type("1234567890123", 1) + Type("1234e", 31), true, {5}, {{143, 1}, {11, 16}, {14, 1}}, 1},
        {"two keys in one frame take the higher", 255,
         std::vector<stPress>{{1, 1, 0}, {3, 2, 1}, {5, 3}, {7, 4}, {9, ENTER}}, true, {9}, {{11, 4}, {13, 1}}, 0},
        {"\"1234\" and enter accepts", 255, Type("1234e", 1), true, {9}, {{139, 1}, {13, 1}, {145, 0}}, 0},
        {"the pedal enters as the enter key does", 255, Type("1p", 1) + Type("1234p", 11), true, {9, 4},
         {{142, 1}, {13, 1}}, 1},
        {"\"9999\" is refused with message 7, then the time runs out", 255, Type("9999e", 1), false, {7, 2},
         {{141, 1}, {145, 1}, {13, 0}, {14, 2}}, 1},
        {"the count reaching 0 with \"1234\" typed accepts it", 255, Type("1234", 1), true, {9},
         {{13, 1}, {145, 0}, {34, 6}}, 0},
        {"the enter prompt plays once per hold; another digit re-arms it", 255,
         Type("1234", 1) + Type("5", 200) + Type("be", 400), true, {9}, {{146, 2}, {12, 1}, {13, 1}}, 0},
        {"a PIN that a linked cabinet's player uses is refused: message 3, voice 144", 255,
         Type("123456789012e", 1), false, {3, 2}, {{144, 1}, {13, 0}, {145, 1}}, 1, true},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so what an accepted case leaves behind, in the flags, the
        // own entry and the link, is cleared before the next run.
        game()->m_pin_input = false;
        game()->m_pin_decided = false;
        game()->m_use_pin = false;
        // A known state before the screen opens, so that its return to 9 at the end can be
        // checked.
        game()->m_scene = 9;
        clGame::SetStGamePlayerPinCode(&ownEntry(), nullptr);
        clNet::getInstance()->setJoinPinCode(NO_PIN.data());
        // The long PIN is in the store too, so in the last case it is the peer's use of it that
        // brings message 3, not the message 7 of an unknown PIN.
        PeerPlaying(1, c.peerUsesLongPin ? LONG_PIN : NO_PIN);
        setPinChar(static_cast<char>(c.startDigit));
        sound.clear();
        // The published values pile up over the cases, so only those added after this point belong
        // to this run.
        std::size_t const joinsBefore = Published("join").size();
        stRun const run = Run(c.presses);
        EXPECT_FALSE(run.overran);
        EXPECT_EQ(c.accepted, game()->m_pin_input);
        EXPECT_EQ(c.accepted, game()->m_pin_decided);
        EXPECT_EQ(c.accepted, game()->m_use_pin);
        // Every accepted case ends on 1234, whatever was typed before it.
        tDigits const expected = c.accepted ? SHORT_PIN : NO_PIN;
        EXPECT_EQ(expected, OwnPin());
        EXPECT_EQ(expected, PublishedPin()) << "the link carries the own entry's PIN, or none";
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(9, messages.front()) << "the screen opens asking for the PIN";
        for (int const m : c.shown) EXPECT_TRUE(Showed(m)) << "message " << m;
        for (auto const& [id, times] : c.plays) {
            EXPECT_EQ(static_cast<std::size_t>(times), OneshotFrames(id).size()) << "one-shot " << id;
        }
        EXPECT_EQ(c.bonuses, Bonuses()) << "countdown values seen: " << ::testing::PrintToString(counts);
        std::vector<int> joins;
        std::vector<std::pair<int, int>> const published = Published("join");
        for (std::size_t i = joinsBefore; i < published.size(); ++i) joins.push_back(published[i].first);
        EXPECT_EQ((std::vector<int>{12, 9}), joins) << "join state 12, then the one before";
        EXPECT_EQ(9, game()->m_scene);
    }
}

TEST_F(PinInput, TheOpeningDigitIsTheFirstPlaceAndTheTypedCountIsWrittenEachFrame) {
    // The same 7 is also held in frame 0 below; a typed count of 1 in frame 2 shows that it was
    // taken once.
    setPinChar(7);
    std::vector<int> typed;
    std::vector<std::array<std::uint8_t, 12>> digits;
    script = [](int frame) {
        stScreenInput in;
        if (frame == 0) in.tenKey = 7;
        if (frame == 4) in.tenKey = 3;
        return in;
    };
    watch = [&](int frame) {
        // Two frames after each press, when the screen has had its turn to take the key.
        if (frame == 2 || frame == 6) {
            typed.push_back(game()->m_pin_digits_typed);
            // Without a live screen nothing is added, and the size check below stops the test
            // before it reads a missing entry.
            if (clSeqPinInputThread const* const s = Screen()) digits.push_back(s->GetDigits());
        }
    };
    stRun const run = RunScreen(&SeqPinInput, 40);
    // No enter is pressed, so here running out of the 40 frames is the expected end.
    EXPECT_TRUE(run.overran) << "no acceptance within 40 frames";
    EXPECT_EQ((std::vector<int>{1, 2}), typed);
    ASSERT_EQ(2u, digits.size());
    EXPECT_EQ(7, digits[0][0]);
    EXPECT_EQ(255, digits[0][1]);
    EXPECT_EQ(3, digits[1][1]);
    EXPECT_EQ(255, digits[1][2]) << "places without a digit hold 255";
}

}  // namespace

namespace {

class PinInputPhoto : public PinInput {
protected:
    // The stored player of "1234" with a photo file, loaded by the play as the host does after an
    // acceptance; the own photo image then emptied, so that only the screen can fill it again.
    void SetUp() override {
        PinInput::SetUp();
        // Same PIN and serial as the record stored by the base SetUp, so the id, and with it the
        // photo's file name, is that of the stored player.
        stGhostPinPlayerData const record = Record(SHORT_PIN, 10);
        // One byte value throughout, so a single pixel byte tells whether this photo is in the
        // image.
        std::vector<std::uint8_t> const photo(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE), 0x5A);
        clFileSaveSystem file;
        ASSERT_TRUE(file.open(nsGhostData::GetPhotoFileName(record.m_header.m_id, static_cast<enGameCourseId>(0)), "wb"));
        file.write(photo.data(), 1, photo.size());
        ASSERT_TRUE(file.close());
        ASSERT_TRUE(game()->SetPinPlayerData(SHORT_PIN.data()));
        clImageResourceManager::getInstance()->clearFotavi(PHOTO);
        // Proves that the image was really emptied; otherwise the 0x5A left by the load above
        // would let the acceptance test pass without the screen loading anything.
        ASSERT_NE(0x5A, PhotoByte());
    }
    static int PhotoByte() {
        // Starts as zeros, so a read that fills nothing cannot be taken for the photo.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE));
        clImageResourceManager::getInstance()->getFotaviBuffer(PHOTO, pixels.data(), FOTAVI_BUFFER_SIZE);
        return pixels[100];
    }
    static constexpr int PHOTO = 1604;
};

TEST_F(PinInputPhoto, TheAcceptedPlayersPhotoIsLoadedWhenTheScreenGoes) {
    Run(Type("1234e", 1));
    ASSERT_TRUE(game()->m_pin_input);
    EXPECT_EQ(0x5A, PhotoByte());
}

TEST_F(PinInputPhoto, WithoutAcceptanceNoPhotoIsLoaded) {
    // With no presses nothing is entered, so the image must stay as SetUp emptied it.
    Run({});
    ASSERT_FALSE(game()->m_pin_input);
    EXPECT_NE(0x5A, PhotoByte());
}

}  // namespace
