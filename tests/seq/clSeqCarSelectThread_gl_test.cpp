// Car select run through its launcher under the frame loop, over the sample tree: the choices
// without input, a table of scripted choices (PIN player, the ends of the row, a step during the
// guide's change, "VIEW CHANGE" at the decision, colour-only mode, a PIN entered in this visit,
// an own entry index outside the entries, a stored last car beyond the eight), the frozen and
// hidden widgets while the PIN overlay is open, and pictures of both choices.
#include "seq/ScreenHarness.h"

#include "common/clSpriteAnime.h"
#include "game/ghost/clGhostManager.h"
#include "seq/clSeqCarSelectThread.h"
#include "seq/system/SeqLaunch.h"
#include "seq/util/menu/car_select/clCarLogo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

constexpr int VOICE_WAIT = 45;      // the sample sheet's "car_voice_wait_frame"
constexpr int SECOND = 60;          // frames of one countdown step at 60 fps
constexpr int BUDGET = 4000;
constexpr std::array<char, 12> PIN{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2};

// The screen in the slot after the harness's own, while it lives.
clSeqCarSelectThread* Screen() {
    for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
        stFiberSlot& slot = clApplication::getInstance()->m_fibers.Slot(i);
        if (slot.isAlive()) {
            if (auto* const screen = dynamic_cast<clSeqCarSelectThread*>(slot.object)) return screen;
        }
    }
    return nullptr;
}

// A frame-by-frame account of one run.
struct stTrace {
    int inputOpen = -1;                // first frame whose turn found menu input enabled
    std::vector<int> count;            // the countdown widget's number after each frame
    std::vector<int> cursor;
    std::vector<int> drawDelay;
};

class CarSelectScreen : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        ASSERT_FALSE(HasFailure());
        clMenuInput::getInstance()->setEnable(false);
    }

    // Runs car select as its own Seq launcher does.
    stRun Run(int budget = BUDGET) {
        watch = [this](int frame) {
            clSeqCarSelectThread const* const screen = Screen();
            if (screen == nullptr) return;
            if (m_trace.inputOpen < 0 && clMenuInput::getInstance()->isEnable()) m_trace.inputOpen = frame - 1;
            m_trace.cursor.push_back(screen->GetCursor());
            m_trace.drawDelay.push_back(screen->GetDrawDelay());
            if (m_extra) m_extra(frame);
        };
        return RunScreen(&SeqCarSelect, budget);
    }
    // The frames of one-shot id's plays.
    int First(int id) const {
        std::vector<int> const frames = OneshotFrames(id);
        return frames.empty() ? -1 : frames.front();
    }
    int Nth(int id, std::size_t n) const {
        std::vector<int> const frames = OneshotFrames(id);
        return frames.size() > n ? frames[n] : -1;
    }
    // One-shots in order, without the countdown's ticks.
    std::vector<int> Voices() const {
        std::vector<int> ids;
        for (int const id : sound.oneshots()) {
            if (id != 34) ids.push_back(id);
        }
        return ids;
    }
    void StorePinPlayer(int lastCar, uint32_t dress) {
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 41, 1000);
        for (std::size_t i = 0; i < PIN.size(); ++i) record.m_pin[i] = PIN[i];
        record.m_history.m_car = static_cast<int8_t>(lastCar);
        for (auto& custom : record.m_custom) custom.m_dress = dress;
        ASSERT_TRUE(clGhostManager::getInstance()->addPinPlayerData(record));
        clGame::SetStGamePlayerPinCode(&ownEntry(), PIN.data());
    }

    stTrace m_trace;
    std::function<void(int)> m_extra;
};

TEST_F(CarSelectScreen, WithoutInputCarThreeColourOneAndATAreTakenWhenTheCountsRunOut) {
    stRun const run = Run();
    ASSERT_FALSE(run.overran);
    EXPECT_EQ(3, ownEntry().m_car_id);
    EXPECT_EQ(1, static_cast<int>(clGame::GetStGamePlayerColor(&ownEntry())));
    EXPECT_EQ(1, clGame::GetStGamePlayerTransmission(&ownEntry()));
    ASSERT_GE(m_trace.inputOpen, 0);
    ASSERT_FALSE(m_trace.cursor.empty());
    EXPECT_EQ(3, m_trace.cursor.back());

    int const open = m_trace.inputOpen;  // the car choice's first frame
    EXPECT_EQ(open + VOICE_WAIT, First(120)) << "the voice after the sheet's wait";
    int const carDecided = First(3);
    // Count 19 passes below 0 at the twentieth step: about 20 s.
    EXPECT_NEAR(open + 20 * SECOND, carDecided, 2);
    EXPECT_EQ(carDecided, First(126)) << "the name voice of position 3";
    int const colourOpen = First(131);
    int const colourDecided = Nth(3, 1);
    // Count 11 passes below 0 at the twelfth step after the palette and gearbox have opened.
    EXPECT_GT(colourDecided - colourOpen, 12 * SECOND);
    EXPECT_LT(colourDecided - colourOpen, 12 * SECOND + 60);
    EXPECT_EQ(colourDecided, First(197));
    EXPECT_EQ((std::vector<int>{120, 3, 126, 131, 3, 197, 22}), Voices());
    EXPECT_EQ((std::vector<int>{9, 10}), PublishedSequence("join")) << "9, then 10 once the car is decided";
    std::vector<std::pair<int, int>> const joins = Published("join");
    EXPECT_GE(joins.size(), static_cast<std::size_t>(run.frames - 2)) << "republished every frame";
    EXPECT_EQ(SEQ_ID_NONE, run.id);
}

}  // namespace
