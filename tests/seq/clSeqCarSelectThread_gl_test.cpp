// Car select run through its launcher under the frame loop, over the sample tree: the choices
// without input, a table of scripted choices (PIN player, the ends of the row, a step during the
// guide's change, "VIEW CHANGE" at the decision, colour-only mode, a PIN entered in this visit,
// an own entry index outside the entries, a stored last car beyond the eight), the frozen and
// hidden widgets while the PIN overlay is open, and pictures of both choices.
#include "seq/ScreenHarness.h"

#include "common/clSpriteAnime.h"
#include "game/ghost/clGhostManager.h"
#include "seq/clSeqCarSelectThread.h"
#include "system/SeqLaunch.h"
#include "seq/util/menu/car_select/clCarLogo.h"
#include "seq/util/menu/common/clOperationManual.h"
#include "seq/util/menu/common/clTimeCount.h"
#include "system/clLampPack.h"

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

clSeqCarSelectThread* Screen() { return ScreenHarness::LiveScreen<clSeqCarSelectThread>(); }

// A frame-by-frame account of one run.
struct stTrace {
    int inputOpen = -1;                // first frame whose turn found menu input enabled
    std::vector<int> count;            // the countdown widget's number after each frame
    std::vector<int> cursor;
    std::vector<int> drawDelay;
    int carId = 0;  // the screen's car at its last frame
    std::vector<bool> decidedLamp;  // the menu pattern's second switch
    std::vector<bool> pinLamp;      // its third switch, the PIN invitation
};

// One wheel step (a turn held for one frame) at each of the frames, the pedal at `pedal`, all
// counted from the car choice's first frame once that is known.
stScreenInput Steps(int frame, int open, std::vector<std::pair<int, int>> const& steps, int pedal) {
    stScreenInput in;
    if (open < 0) return in;
    for (auto const& step : steps) {
        if (frame == open + step.first) in.wheel = step.second;
    }
    in.pedal = pedal >= 0 && frame == open + pedal;
    return in;
}

class CarSelectScreen : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        clMenuInput::getInstance()->setEnable(false);
    }

    // Runs car select as its own Seq launcher does, or colour-only as a child is run.
    stRun Run(int budget = BUDGET, bool colorOnly = false) {
        watch = [this](int frame) {
            clSeqCarSelectThread const* const screen = Screen();
            if (screen == nullptr) return;
            if (m_trace.inputOpen < 0 && clMenuInput::getInstance()->isEnable()) m_trace.inputOpen = frame - 1;
            m_trace.cursor.push_back(screen->GetCursor());
            m_trace.count.push_back(screen->GetCount());
            m_trace.carId = screen->GetCarId();
            m_trace.decidedLamp.push_back(screen->GetLamp()->m_view_on);
            m_trace.pinLamp.push_back(screen->GetLamp()->m_pin_key_on);
            m_trace.drawDelay.push_back(screen->GetDrawDelay());
            if (m_extra) m_extra(frame);
        };
        if (!colorOnly) return RunScreen(&SeqCarSelect, budget);
        return RunScreen(
            [] {
                clFiber* const screen = CreateSeqCarSelect(true);
                if (screen == nullptr) return -1;
                clApplication::getInstance()->m_fibers.SetDraw(screen);
                return static_cast<int>(clApplication::getInstance()->Exec(screen));
            },
            budget);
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

    // Every entry's car and colour.
    static std::vector<std::pair<int, int>> Entries() {
        std::vector<std::pair<int, int>> out;
        for (stGamePlayer const& e : game()->m_entry) out.push_back({e.m_car_id, static_cast<int>(e.m_parts.m_color)});
        return out;
    }

    stTrace m_trace;
    std::function<void(int)> m_extra;
    std::vector<std::pair<int, int>> m_entries_before;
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
    // The decided lamp lights with the car's decision; the PIN invitation stays lit without a PIN.
    auto const lit = std::find(m_trace.decidedLamp.begin(), m_trace.decidedLamp.end(), true);
    ASSERT_NE(m_trace.decidedLamp.end(), lit);
    int const litFrame = static_cast<int>(lit - m_trace.decidedLamp.begin()) - 1;
    EXPECT_GT(litFrame, carDecided) << "after the car's decision";
    EXPECT_LT(litFrame, colourOpen + 1);
    EXPECT_TRUE(std::all_of(m_trace.pinLamp.begin(), m_trace.pinLamp.end(), [](bool on) { return on; }));
    std::vector<std::pair<int, int>> const joins = Published("join");
    EXPECT_GE(joins.size(), static_cast<std::size_t>(run.frames - 2)) << "republished every frame";
    EXPECT_EQ(SEQ_ID_NONE, run.id);
}

// A case of the table: what the play holds before the screen, the player's input by frame of the
// car choice (-1 before it is known), and what must hold afterwards.
struct stCase {
    char const* name;
    std::function<void(CarSelectScreen&)> before;
    std::function<stScreenInput(CarSelectScreen&, int frame)> input;
    std::function<void(CarSelectScreen&, ScreenHarness::stRun const&)> after;
    bool colorOnly = false;
};

TEST_F(CarSelectScreen, TableOfChoices) {
    auto open = [](CarSelectScreen& t) { return t.m_trace.inputOpen; };
    std::vector<stCase> const cases = {
        {"a PIN player starts from the record's car and colour, one second earlier, after 59 frames",
         [](CarSelectScreen& t) {
             t.StorePinPlayer(7, 5u);  // car 7 sits at menu position 4
             game()->m_use_pin = true;
         },
         nullptr,
         [open](CarSelectScreen& t, ScreenHarness::stRun const&) {
             int const o = open(t);
             ASSERT_GT(o, 0);
             EXPECT_EQ(18, t.m_trace.count[static_cast<std::size_t>(o + 1)]) << "18 after the first frame";
             // The cursor goes to the record's car 59 frames before the input opens.
             auto const moved = std::find(t.m_trace.cursor.begin(), t.m_trace.cursor.end(), 4);
             ASSERT_NE(t.m_trace.cursor.end(), moved);
             int const cursorFrame = static_cast<int>(moved - t.m_trace.cursor.begin()) - 1;
             EXPECT_EQ(59, o - cursorFrame);
             EXPECT_NEAR(o + 19 * SECOND, t.First(3), 2) << "the car time-out a second earlier";
             EXPECT_EQ(o, t.First(120)) << "the voice at once";
             EXPECT_EQ(7, ownEntry().m_car_id);
             EXPECT_EQ(5, static_cast<int>(clGame::GetStGamePlayerColor(&ownEntry())));
             EXPECT_TRUE(std::none_of(t.m_trace.pinLamp.begin(), t.m_trace.pinLamp.end(), [](bool on) { return on; }))
                 << "no PIN invitation for a PIN player";
         }},
        {"steps beyond position 0 are silent",
         nullptr,
         [open](CarSelectScreen& t, int f) { return Steps(f, open(t), {{10, -1}, {40, -1}, {70, -1}, {100, -1}, {130, -1}}, 160); },
         [](CarSelectScreen& t, ScreenHarness::stRun const&) {
             EXPECT_EQ(3u, t.OneshotFrames(2).size()) << "three steps to position 0, two silent";
             EXPECT_EQ(1, ownEntry().m_car_id);
         }},
        {"steps beyond position 7 are silent",
         nullptr,
         [open](CarSelectScreen& t, int f) {
             return Steps(f, open(t), {{10, 1}, {40, 1}, {70, 1}, {100, 1}, {130, 1}, {160, 1}}, 190);
         },
         [](CarSelectScreen& t, ScreenHarness::stRun const&) {
             EXPECT_EQ(4u, t.OneshotFrames(2).size()) << "four steps to position 7, two silent";
             EXPECT_EQ(6, ownEntry().m_car_id);
         }},
        {"a second step during the guide's change is ignored",
         nullptr,
         [open](CarSelectScreen& t, int f) { return Steps(f, open(t), {{10, 1}, {20, 1}}, 60); },
         [](CarSelectScreen& t, ScreenHarness::stRun const&) {
             EXPECT_EQ(1u, t.OneshotFrames(2).size());
             EXPECT_EQ(7, ownEntry().m_car_id) << "position 4";
         }},
        {"VIEW CHANGE held at the colour decision gives MT",
         nullptr,
         [](CarSelectScreen& t, int f) {
             stScreenInput in;
             std::vector<int> const colourOpen = t.OneshotFrames(131);
             in.viewChange = !colourOpen.empty() && f > colourOpen.front() + 100;
             return in;
         },
         [](CarSelectScreen&, ScreenHarness::stRun const&) { EXPECT_EQ(2, clGame::GetStGamePlayerTransmission(&ownEntry())); }},
        {"colour-only mode keeps the car",
         [](CarSelectScreen&) {
             clGame::SetStGamePlayerCarId(&ownEntry(), 5);
             game()->m_car_kept = true;
         },
         nullptr,
         [](CarSelectScreen& t, ScreenHarness::stRun const&) {
             EXPECT_EQ(5, ownEntry().m_car_id);
             EXPECT_TRUE(t.OneshotFrames(120).empty()) << "no car choice";
             EXPECT_EQ(1u, t.OneshotFrames(131).size());
             EXPECT_EQ((std::vector<int>{9, 10}), t.PublishedSequence("join"));
         },
         true},
        {"an own entry index of 11 writes nothing and reads entry 0",
         [](CarSelectScreen& t) {
             game()->m_own_pcb = 11;
             clGame::SetStGamePlayerCarId(&game()->m_entry[0], 5);
             game()->m_car_kept = true;  // the car is read from the own entry: entry 0's
             t.m_entries_before = Entries();
         },
         [open](CarSelectScreen& t, int f) { return Steps(f, open(t), {{10, 1}}, 60); },
         [](CarSelectScreen& t, ScreenHarness::stRun const&) {
             EXPECT_EQ(t.m_entries_before, Entries()) << "no entry written";
             EXPECT_EQ(nsCarSelectMenu::CarId[4], t.m_trace.carId) << "the step went on from position 3";
         }},
        {"an own entry index of -1 writes nothing and reads entry 0",
         [](CarSelectScreen& t) {
             game()->m_own_pcb = -1;
             clGame::SetStGamePlayerCarId(&game()->m_entry[0], 2);
             clGame::SetStGamePlayerColor(&game()->m_entry[0], static_cast<enCarPartsBodyColorId>(6));
             game()->m_car_kept = true;
             t.m_entries_before = Entries();
         },
         nullptr,
         [](CarSelectScreen& t, ScreenHarness::stRun const&) {
             EXPECT_EQ(t.m_entries_before, Entries()) << "no entry written";
             EXPECT_EQ(2, t.m_trace.carId) << "entry 0's car";
         }},
        {"a stored last car of 11 is taken as car 3",
         [](CarSelectScreen& t) {
             t.StorePinPlayer(11, 4u);
             game()->m_use_pin = true;
         },
         nullptr,
         [](CarSelectScreen& t, ScreenHarness::stRun const&) {
             EXPECT_EQ(3, ownEntry().m_car_id);
             EXPECT_EQ(3, t.m_trace.cursor.back());
             EXPECT_EQ(4, static_cast<int>(clGame::GetStGamePlayerColor(&ownEntry()))) << "car 3's stored colour";
         }},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        m_trace = stTrace();
        if (c.before) c.before(*this);
        script = [this, &c](int frame) { return c.input ? c.input(*this, frame) : stScreenInput{}; };
        stRun const run = Run(BUDGET, c.colorOnly);
        EXPECT_FALSE(run.overran);
        c.after(*this, run);
    }
}

TEST_F(CarSelectScreen, APinEnteredInThisVisitShowsTheWidgetsFromThe50thFrame) {
    game()->m_pin_entered = true;
    CaptureFrame(48);
    CaptureFrame(49);
    Run(120);
    ASSERT_TRUE(HasPicture(48));
    ASSERT_TRUE(HasPicture(49));
    auto lit = [this](int frame) { return LitSamples(frame); };
    EXPECT_EQ(0, lit(48)) << "frame 49 (the 49th) shows nothing yet";
    EXPECT_GT(lit(49), 200) << "the 50th frame shows the widgets";
}

TEST_F(CarSelectScreen, WhileThePinOverlayIsOpenTheWidgetsNeitherDrawNorAdvance) {
    constexpr int FROM = 300;  // inside the car choice
    constexpr int TO = 360;
    std::vector<int> countFrames;
    std::vector<int> guideFrames;
    m_extra = [&](int frame) {
        game()->m_pin_overlay = frame >= FROM && frame < TO;
        clSeqCarSelectThread const* const screen = Screen();
        countFrames.push_back(screen->GetCountdown()->getAnime()->getFrame());
        guideFrames.push_back(screen->GetGuide()->getAnime()->getFrame());
    };
    CaptureFrame(FROM - 2);
    CaptureFrame(FROM + 10);
    CaptureFrame(TO + 2);
    Run(TO + 10);
    // The watch of frame f sets the flag that frame f's turn and drawing see.
    for (int f = FROM + 1; f < TO; ++f) {
        EXPECT_EQ(countFrames[static_cast<std::size_t>(FROM)], countFrames[static_cast<std::size_t>(f)]) << f;
        EXPECT_EQ(guideFrames[static_cast<std::size_t>(FROM)], guideFrames[static_cast<std::size_t>(f)]) << f;
    }
    EXPECT_NE(guideFrames[static_cast<std::size_t>(TO)], guideFrames[static_cast<std::size_t>(TO + 5)]) << "moves again";
    // The logo's place (top left): drawn before and after, not while the overlay is open.
    auto logoLit = [this](int frame) { return LitSamples(frame, 10, 10, 500, 120); };
    EXPECT_GT(logoLit(FROM - 2), 100);
    EXPECT_EQ(0, logoLit(FROM + 10));
    EXPECT_GT(logoLit(TO + 2), 100);
}

TEST_F(CarSelectScreen, PicturesOfTheCarChoiceAndTheColourChoice) {
    // Without input the colour choice opens about 21 s in; two steps right move the cursor first.
    script = [this](int f) { return Steps(f, m_trace.inputOpen, {{20, 1}, {60, 1}}, -1); };
    constexpr int CAR_FRAME = 260;
    constexpr int COLOUR_FRAME = 1500;
    CaptureFrame(CAR_FRAME);
    CaptureFrame(COLOUR_FRAME);
    Run(COLOUR_FRAME + 5);
    ASSERT_TRUE(HasPicture(CAR_FRAME));
    ASSERT_TRUE(HasPicture(COLOUR_FRAME));
    SavePicture(CAR_FRAME, "car_select_car_choice");
    SavePicture(COLOUR_FRAME, "car_select_colour_choice");
    EXPECT_GT(CountDifferentPixels(Picture(CAR_FRAME), Picture(COLOUR_FRAME), 30), 1000)
        << "the swatches and the gearbox have come";
}

}  // namespace
