// The select-menu host and its menu background: the background's motion (ring turn, camera move,
// departure, smoke), what its drawing shows, and the host's paths through car select, stage
// select, PIN input and the profile over scripted input.
#include "seq/clSeqSelectMenuThread.h"

#include "common/clConfig.h"
#include "common/clFader.h"
#include "system/clGraphics.h"
#include "common/clImageResourceManager.h"
#include "draw/clDrawManager.h"
#include "draw/clMMVIEW.h"
#include "effects/clCarDisp2.h"
#include "effects/clCarFBOManager.h"
#include "draw/clLightControl.h"
#include "effects/clShadowManager.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clRenderState.h"
#include "seq/SampleDataOverride.h"
#include "seq/MenuCarScreenManagers.h"
#include "seq/ScreenHarness.h"
#include "seq/SeqSelectMenu.h"
#include "seq/clSeqCarSelectThread.h"
#include "seq/clSeqCheckProfileThread.h"
#include "seq/clSeqPinInputThread.h"
#include "seq/clSeqStageSelectThread.h"
#include "seq/system/clMenuCarDispFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using Host = clSeqSelectMenuThread;
using BackGround = clSeqSelectMenuThread::clBackGround;

constexpr std::array<char, 12> PIN{1, 2, 3, 4, -1, -1, -1, -1, -1, -1, -1, -1};
constexpr int ENTER = 11;
constexpr int BACK = 10;
constexpr int BUDGET = 6000;
// Car 5 stored with aero 2, fin 1, wing 3, bonnet 4, vinyl 5, wheel 2 (colour 6 in the word).
constexpr std::uint32_t STORED_DRESS = 6u | 2u << 4 | 1u << 7 | 3u << 10 | 4u << 13 | 5u << 17 | 2u << 22;
constexpr int STORED_PROGRESS = 7;
constexpr int CAR5_POSITION = 6;
// Frames into a phase before the ten-key is pressed: the host reads the ten-key only once the
// car select's pose and settling wait are over.
constexpr int KEY_DELAY = 80;

bool SameMatrix(clMatrix44f const& a, clMatrix44f const& b) {
    for (int i = 0; i < 16; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// The polar angle (degrees) of a matrix's translation about the vertical axis.
float PolarAngle(clMatrix44f const& m) { return std::atan2(m[14], m[12]) * 180.0f / 3.14159265f; }

// The managers of the menu car displays, at a chosen screen size (small where pictures are not
// looked at, so that the software renderer draws the eight cars quickly).
class SelectMenu : public ScreenHarness {
protected:
    void SetUp() override { SetUpAt(170, 96); }

    void SetUpAt(int width, int height) {
        ScreenHarness::SetUp();
        SCREEN_W = width;
        SCREEN_H = height;
        m_managers.Create(width, height);
        game()->m_use_pin = false;
        clMenuInput::getInstance()->setEnable(false);
    }
    void TearDown() override {
        m_background.reset();
        for (int pass = 0; pass < 6 && fibers().GetMember() != 0; ++pass) {
            fibers().KillAll();
            fibers().Run();
        }
        m_managers.Destroy();
        ScreenHarness::TearDown();
    }

    BackGround& Scene() {
        if (!m_background) m_background = std::make_unique<BackGround>();
        return *m_background;
    }
    // The background in the car-select pose, the ring standing.
    BackGround& SceneInCarSelect() {
        BackGround& bg = Scene();
        bg.SetCarSelect();
        bg.SkipChange();
        bg.Update();
        return bg;
    }
    static void Updates(BackGround& bg, int n) {
        for (int i = 0; i < n; ++i) bg.Update();
    }

    static void StorePinPlayer() {
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 51, 0);
        for (std::size_t i = 0; i < PIN.size(); ++i) record.m_pin[i] = PIN[i];
        record.m_history.m_car = 5;
        record.m_custom[4].m_dress = STORED_DRESS;
        record.m_custom[4].m_progress = STORED_PROGRESS;
        record.m_custom[4].m_count = 2;
        ASSERT_TRUE(clGhostManager::getInstance()->addPinPlayerData(record));
    }
    static void OwnPin() {
        for (std::size_t i = 0; i < PIN.size(); ++i) ownEntry().m_pin[i] = static_cast<std::uint8_t>(PIN[i]);
    }

    std::unique_ptr<BackGround> m_background;
    MenuCarScreenManagers m_managers;
};

// ---- motion ----

TEST_F(SelectMenu, ARingTurnStartsOnlyForAnotherCarWhileTheCarIsNotHeld) {
    struct stCase {
        char const* name;
        int car;
        bool hold;
        bool turns;
    } const cases[] = {
        {"the selected car again", 1, false, false},
        {"another car", 2, false, true},
        {"another car while held", 2, true, false},
        {"a car no position shows", 9, false, false},
    };
    for (stCase const& c : cases) {
        m_background.reset();
        BackGround& bg = SceneInCarSelect();
        game()->m_car_hold = c.hold;
        bg.SetCarId(c.car);
        EXPECT_EQ(c.turns, bg.GetTurnCountdown() > 0.0f) << c.name;
        bg.Update();
        EXPECT_EQ(c.turns, bg.GetRingAngle() != 0.0f) << c.name;
        game()->m_car_hold = false;
    }
}

TEST_F(SelectMenu, ASecondChangeWithinTwentyFramesTurnsOnFromTheAngleReached) {
    BackGround& bg = SceneInCarSelect();
    EXPECT_EQ(1, bg.SetCarId(2));  // position 1: the ring turns to 80 degrees
    Updates(bg, 10);
    float const reached = bg.GetRingAngle();
    EXPECT_FLOAT_EQ(40.0f, reached);
    EXPECT_EQ(3, bg.SetCarId(3));  // position 3: back to 0 degrees
    bg.Update();
    EXPECT_FLOAT_EQ(reached + 0.05f * (0.0f - reached), bg.GetRingAngle());
    Updates(bg, 19);
    EXPECT_FLOAT_EQ(0.0f, bg.GetRingAngle());
}

TEST_F(SelectMenu, TheCameraStandsOnTheCarSelectPoseExactlyAtThe30thUpdateOrAtOnceAfterASkip) {
    struct stCase {
        int skipAfter;  // updates before SkipChange, -1 none
        int updates;    // updates until the pose is reached
    } const cases[] = {{-1, 30}, {10, 11}, {0, 1}};
    for (stCase const& c : cases) {
        m_background.reset();
        BackGround& bg = Scene();
        EXPECT_TRUE(SameMatrix(BackGround::PoseA(), bg.GetCamera()));
        bg.SetCarSelect();
        for (int u = 1; u <= c.updates; ++u) {
            if (u - 1 == c.skipAfter) bg.SkipChange();
            bg.Update();
            EXPECT_EQ(u == c.updates, SameMatrix(BackGround::PoseB(), bg.GetCamera())) << c.skipAfter << " at " << u;
        }
        EXPECT_FALSE(bg.IsChangeAction());
    }
}

TEST_F(SelectMenu, TheDepartureMovesOnlyTheChosenCar40DegreesAlongTheRing) {
    BackGround& bg = SceneInCarSelect();
    bg.SetCarId(4);  // position 2
    Updates(bg, 20);
    std::array<clMatrix44f, 8> before{};
    for (int j = 0; j < 8; ++j) before[static_cast<std::size_t>(j)] = bg.GetCar(j)->GetMatrix();
    bg.SetStageSelect();
    EXPECT_TRUE(bg.IsChangeAction());
    Updates(bg, 70);
    EXPECT_FALSE(bg.IsChangeAction());
    for (int j = 0; j < 8; ++j) {
        clMatrix44f const now = bg.GetCar(j)->GetMatrix();
        if (j != 2) {
            EXPECT_TRUE(SameMatrix(before[static_cast<std::size_t>(j)], now)) << j;
            continue;
        }
        float turned = PolarAngle(now) - PolarAngle(before[2]);
        turned = std::fmod(turned + 540.0f, 360.0f) - 180.0f;
        EXPECT_NEAR(40.0f, std::fabs(turned), 0.01f);
        EXPECT_NEAR(std::hypot(before[2][12], before[2][14]), std::hypot(now[12], now[14]), 0.01f);
    }
}

TEST_F(SelectMenu, TheSmokeStartsWithTheDepartureAndAgainAfterTheCarsArePutBack) {
    BackGround& bg = SceneInCarSelect();
    EXPECT_FALSE(bg.IsSmokeStarted());
    bg.SetStageSelect();
    bg.Update();
    EXPECT_TRUE(bg.IsSmokeStarted());
    Updates(bg, 5);
    EXPECT_EQ(6, bg.GetSmokeFrames());
    bg.SetCarPut();
    EXPECT_FALSE(bg.IsSmokeStarted());
    EXPECT_EQ(0, bg.GetSmokeFrames());
    bg.SetCarSelect();
    bg.SkipChange();
    bg.Update();
    bg.SetStageSelect();
    bg.Update();
    EXPECT_TRUE(bg.IsSmokeStarted());
}

TEST(SelectMenuSmoke, TheSmokeIsFullAfter10FramesHoldsTo25AndIsGoneAbout36FramesLater) {
    float alpha = 0.0f;
    int full = -1;
    int gone = -1;
    for (int frames = 1; frames <= 100 && gone < 0; ++frames) {
        float const before = alpha;
        alpha = BackGround::NextSmokeAlpha(alpha, frames, 1.0f);
        if (full < 0 && alpha >= 1.0f) full = frames;
        if (frames > 10 && frames <= 25) {
            EXPECT_EQ(before, alpha) << frames;
        }
        if (frames > 25 && alpha <= 0.0f) gone = frames;
    }
    EXPECT_EQ(10, full);
    EXPECT_EQ(25 + 36, gone);
}

TEST_F(SelectMenu, TheSampleRowsOfTheParameterAndLightingSheetsAreRead) {
    BackGround const& bg = Scene();
    EXPECT_FLOAT_EQ(573.0f, bg.GetRingRadius());
    EXPECT_FLOAT_EQ(0.015f, bg.GetStageRate());
    EXPECT_FLOAT_EQ(-0.3f, bg.GetTireRate());
    EXPECT_FLOAT_EQ(-0.15f, bg.GetSteerAngle());
    EXPECT_TRUE(bg.IsTurnEnabled());
    EXPECT_FLOAT_EQ(0.85f, bg.GetLight(0).diffuse[0]) << "the sample's light 0";
    EXPECT_FLOAT_EQ(0.40f, bg.GetLight(1).diffuse[2]) << "the row below it";
    clLightControl const& table = *clLightControl::getInstance();
    EXPECT_TRUE(table.isLighting(table.getCurrentSet()));
}

// ---- drawing ----

TEST_F(SelectMenu, WithNoLightEnabledLightingIsOff) {
    BackGround& bg = SceneInCarSelect();
    for (bool const enabled : {true, false}) {
        clLightControl& table = *clLightControl::getInstance();
        table.setEnable(table.getCurrentSet(), 0, enabled);
        table.setEnable(table.getCurrentSet(), 1, enabled);
        bg.Draw();
        EXPECT_EQ(enabled ? 1 : 0, clRenderState::getInstance()->GetLightState().b.is_lighting) << enabled;
    }
}

TEST_F(SelectMenu, AColourChangeShowsOneFrameLaterAndACarChangeTenFramesLater) {
    BackGround& bg = SceneInCarSelect();
    clGame::SetStGamePlayerCarId(&ownEntry(), 1);
    clGame::SetStGamePlayerColor(&ownEntry(), static_cast<enCarPartsBodyColorId>(1));
    for (int i = 0; i < 12; ++i) bg.Draw();
    auto const shownColor = [&bg] { return static_cast<int>(bg.GetCar(bg.GetSelected())->GetParam().GetColorId()); };
    clGame::SetStGamePlayerColor(&ownEntry(), static_cast<enCarPartsBodyColorId>(4));
    bg.Draw();
    EXPECT_EQ(4, shownColor()) << "the colour in the first draw after the change";

    clGame::SetStGamePlayerCarId(&ownEntry(), 2);
    clGame::SetStGamePlayerColor(&ownEntry(), static_cast<enCarPartsBodyColorId>(6));
    bg.SetCarId(2);
    for (int draw = 1; draw <= 10; ++draw) {
        bg.Draw();
        EXPECT_EQ(draw == 10, shownColor() == 6) << "draw " << draw;
    }
}

// ---- pictures ----

// The background drawn once into a frame buffer of the test's own at the screen size, the way the
// frame loop draws it into its layer.
RgbaImage DrawnPicture(BackGround& bg) {
    clTestFrameBuffer target(SCREEN_W, SCREEN_H);
    EXPECT_TRUE(target.ok());
    glViewport(0, 0, SCREEN_W, SCREEN_H);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    bg.Draw();
    return target.Read();
}

void SavePictureIfAsked(RgbaImage const& picture, std::string const& name) {
    if (char const* const dir = std::getenv("GL_TEST_PICTURES")) picture.SavePPM(std::string(dir) + "/" + name + ".ppm");
}

// Pixels that differ between two pictures by more than a rounding step.
int Differing(RgbaImage const& a, RgbaImage const& b) { return CountDifferentPixels(a, b, 6); }

// The car select at a size worth looking at.
class SelectMenuPicture : public SelectMenu {
protected:
    void SetUp() override { SetUpAt(340, 192); }
};

TEST_F(SelectMenuPicture, TheCarSelectIsLaidIntoTheFrameBufferBoundBeforeTheBackgroundsDraw) {
    BackGround& bg = SceneInCarSelect();
    RgbaImage const scene = DrawnPicture(bg);
    SavePictureIfAsked(scene, "select_menu_car_select");
    RgbaImage blank;
    blank.width = scene.width;
    blank.height = scene.height;
    blank.pixels.assign(scene.pixels.size(), 0);
    EXPECT_GT(Differing(scene, blank), scene.width * scene.height / 4) << "the floor and the car fill the picture";
}

TEST_F(SelectMenu, InTheDepartureOnlyTheChosenCarIsDrawnAboveAndMirroredBelowTheFloor) {
    BackGround& bg = SceneInCarSelect();
    int const chosen = bg.SetCarId(3);
    Updates(bg, 25);  // the ring stands with car 3 in front
    ASSERT_EQ(chosen, bg.GetSelected());
    clMatrix44f const front = bg.GetCar(chosen)->GetMatrix();

    // The chosen car alone: the others moved far out of sight (both passes place them from their
    // matrices).
    for (int j = 0; j < BackGround::CARS; ++j) {
        if (j != chosen) bg.GetCar(j)->SetMatrix(clMenuCarDispFrame::Translation(0.0f, -1.0e6f, 0.0f));
    }
    RgbaImage const alone = DrawnPicture(bg);
    bg.SetStageSelect();  // no update: every car stays where it was put
    ASSERT_EQ(BackGround::MODE_DEPARTURE, bg.GetMode());

    // The car select's pose shows the front car only; a neighbour is lifted into the view above it,
    // so high that only its mirror image shows, or low enough that its body shows as well.
    struct stCase {
        char const* name;
        float lift;  // model units above the front car
    } const cases[] = {{"the mirror image of another car", 40.0f}, {"another car and its mirror image", 20.0f}};
    int const other = (chosen + 1) % BackGround::CARS;
    for (stCase const& c : cases) {
        clMatrix44f lifted = front;
        lifted[13] += c.lift;
        bg.GetCar(other)->SetMatrix(lifted);
        bg.SetCarSelect();
        bg.SkipChange();
        RgbaImage const both = DrawnPicture(bg);
        bg.SetStageSelect();
        RgbaImage const departure = DrawnPicture(bg);
        SavePictureIfAsked(both, std::string("select_menu_two_cars_lift_") + std::to_string(static_cast<int>(c.lift)));
        EXPECT_GT(Differing(both, alone), 40) << c.name << " shows in car select";
        EXPECT_LE(Differing(departure, alone), 2) << "the departure draws the chosen car and not " << c.name;
    }
    bg.EraseCars();
    EXPECT_GT(Differing(alone, DrawnPicture(bg)), 40) << "the chosen car shows";
}

// ---- the host ----

// The screens of one kind seen alive, counted once per life (an address may be reused by a
// later screen once the earlier one is gone).
struct stSeen {
    std::set<clFiber const*> previous;
    std::set<clFiber const*> now;
    std::size_t lives = 0;
    void Saw(clFiber const* screen) {
        now.insert(screen);
        if (previous.count(screen) == 0) ++lives;
    }
    void EndFrame() {
        previous = now;
        now.clear();
    }
    std::size_t size() const { return lives; }
    bool empty() const { return lives == 0; }
    void insert(clFiber const* screen) { Saw(screen); }
};

struct stHostTrace {
    stSeen carSelects;
    stSeen stageSelects;
    stSeen pinScreens;
    stSeen profiles;
    std::vector<int> paths;        // each new path in order
    int overlayOpened = -1;        // first frame the PIN overlay stood open
    int overlayClosed = -1;
    int pinDigit = -1;             // the host's PIN digit when the overlay opened
    int digitsAtOpen = -1;         // digits the PIN screen held when it first showed
    bool keptSelectSeen = false;   // a colour-only car select ran with m_car_kept set
    bool firstStageUnderPin = false;  // the first stage select lived while PIN input ran
    int maxFibers = 0;             // fibers other than the harness's
    bool storedPartsShown = false; // a background car showed the stored parts before car select ended
};

class SelectMenuHost : public SelectMenu {
protected:
    // The ring drawn at the default radius, 227, which the car-select camera looks past: the
    // paths do not look at the cars, and the software renderer then draws each frame quickly.
    void SetUp() override { SetUpHostAt(170, 96, false); }

    // carsInView: the sample's ring, whose front car the car-select camera shows.
    void SetUpHostAt(int width, int height, bool carsInView) {
        SetUpAt(width, height);
        if (carsInView) return;
        std::string const path = "data/csv/load_csv/seq_param.csv";
        std::ifstream in(SampleTreeRoot() + "/" + path, std::ios::binary);
        std::string sheet((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string::size_type const at = sheet.find(",573.0,");
        ASSERT_NE(std::string::npos, at);
        sheet.replace(at, 7, ",227.0,");
        OverrideSampleFile(path, sheet);
    }

    // When the player presses the ten-key: never, in the car choice, in the colour and gearbox
    // choice (join state 10) or in stage select (join state 11).
    enum emWhen { NEVER, CAR_CHOICE, COLOR_CHOICE, STAGE_SELECT, CAR_CHOICE_SHOWN };

    // The player: the pedal pressed every 25th frame while no PIN overlay shows and no ten-key
    // press is due; the ten-key `key` KEY_DELAY frames into the chosen phase, and again 50 frames after
    // the overlay closed; the PIN typed once the overlay has stood for 40 frames when `typePin`.
    stRun Run(int key, emWhen when, bool typePin, int budget = BUDGET) {
        clFiber const* firstStage = nullptr;
        watch = [this, &firstStage, when](int frame) {
            Host* const host = LiveScreen<Host>();
            int const members = fibers().GetMember() - 1;
            m_trace.maxFibers = std::max(m_trace.maxFibers, members);
            if (host != nullptr && (m_trace.paths.empty() || m_trace.paths.back() != host->GetPath())) {
                m_trace.paths.push_back(host->GetPath());
            }
            bool carChoice = false;
            for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
                stFiberSlot& slot = fibers().Slot(i);
                if (!slot.isAlive()) continue;
                if (auto* const s = dynamic_cast<clSeqCarSelectThread*>(slot.object)) {
                    m_trace.carSelects.insert(s);
                    if (game()->m_car_kept) m_trace.keptSelectSeen = true;
                }
                if (auto* const s = dynamic_cast<clSeqStageSelectThread*>(slot.object)) {
                    if (firstStage == nullptr) firstStage = s;
                    m_trace.stageSelects.insert(s);
                }
                if (auto* const s = dynamic_cast<clSeqPinInputThread*>(slot.object)) {
                    m_trace.pinScreens.insert(s);
                    if (game()->m_pin_overlay && m_trace.digitsAtOpen < 0) m_trace.digitsAtOpen = s->GetCount();
                }
                if (auto* const s = dynamic_cast<clSeqCheckProfileThread*>(slot.object)) m_trace.profiles.insert(s);
            }
            for (stSeen* const seen : {&m_trace.carSelects, &m_trace.stageSelects, &m_trace.pinScreens, &m_trace.profiles}) {
                seen->EndFrame();
            }
            carChoice = game()->m_car_choice_open && game()->m_scene == 9;
            if (game()->m_pin_overlay && firstStage != nullptr) {
                for (int k = 0; k < clFiberManager::SLOT_COUNT; ++k) {
                    if (fibers().Slot(k).isAlive() && fibers().Slot(k).object == firstStage) m_trace.firstStageUnderPin = true;
                }
            }
            if (m_phase_frame < 0 && m_trace.overlayOpened < 0) {
                bool const shown = clGraphics::getInstance()->getFader()->getFade() == 1.0f;
                bool const due = (when == CAR_CHOICE && carChoice) || (when == COLOR_CHOICE && game()->m_scene == 10) ||
                                 (when == STAGE_SELECT && game()->m_scene == 11) ||
                                 (when == CAR_CHOICE_SHOWN && carChoice && shown);
                if (due) m_phase_frame = frame;
            }
            if (game()->m_pin_overlay && m_trace.overlayOpened < 0) {
                m_trace.overlayOpened = frame;
                if (host != nullptr) m_trace.pinDigit = host->GetPinDigit();
            }
            if (!game()->m_pin_overlay && m_trace.overlayOpened >= 0 && m_trace.overlayClosed < 0) {
                m_trace.overlayClosed = frame;
            }
            clCarDisp2 const* const car5 = host != nullptr ? host->BackGround().GetCar(CAR5_POSITION) : nullptr;
            if (car5 != nullptr && m_trace.carSelects.size() == 1) {
                stCarParts const parts = car5->GetParam().GetParts();
                if (parts.m_aero == 2 && parts.m_wing == 3 && parts.m_wheel == 2) m_trace.storedPartsShown = true;
            }
            if (m_extra) m_extra(frame);
        };
        script = [this, key, typePin, when](int frame) {
            stScreenInput in;
            bool const overlay = game()->m_pin_overlay;
            int const delay = when == CAR_CHOICE_SHOWN ? 10 : KEY_DELAY;
            int const due = m_phase_frame >= 0 ? m_phase_frame + delay : -1;
            int const again = m_trace.overlayClosed >= 0 ? m_trace.overlayClosed + 50 : -1;
            if (frame == due || frame == again) in.tenKey = key;
            int const open = m_trace.overlayOpened;
            if (typePin && overlay && open >= 0) {
                int const t = frame - open - 40;
                for (int d = 0; d < 4; ++d) {
                    if (t == d * 6) in.tenKey = PIN[static_cast<std::size_t>(d)];
                }
                if (t == 4 * 6) in.tenKey = ENTER;
            }
            bool const keyPending = when != NEVER && m_trace.overlayOpened < 0 &&
                                    (when == CAR_CHOICE || when == CAR_CHOICE_SHOWN || m_phase_frame >= 0);
            if (!overlay && !keyPending && frame % 25 == 0) in.pedal = true;
            return in;
        };
        return RunScreen(&SeqSelectMenu, budget);
    }
    int FirstCall(nsAudio::SNDRecord::emKind kind) const {
        for (auto const& call : sound.calls()) {
            if (call.kind == kind) return call.stamp;
        }
        return -1;
    }

    stHostTrace m_trace;
    std::function<void(int)> m_extra;  // called at the end of each frame's watch
    int m_phase_frame = -1;  // first frame of the phase in which the ten-key is pressed
};

TEST_F(SelectMenuHost, WithoutATenKeyCarSelectAndStageSelectRunOnceAndTheMusicStartsAfterReadying) {
    stRun const run = Run(-1, NEVER, false);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    EXPECT_EQ(std::vector<int>{Host::PATH_FIRST}, m_trace.paths);
    EXPECT_EQ(1u, m_trace.carSelects.size());
    EXPECT_EQ(1u, m_trace.stageSelects.size());
    EXPECT_TRUE(m_trace.profiles.empty());
    EXPECT_EQ(-1, m_trace.overlayOpened);
    int const ready = FirstCall(nsAudio::SNDRecord::STREAM_READY);
    EXPECT_GE(ready, Host::MUSIC_COUNTDOWN) << "readied after 101 drawn frames";
    EXPECT_GE(FirstCall(nsAudio::SNDRecord::STREAM_GO), 20) << "started once the invitation passed its frame";
}

// A fiber that waits until the select menu has ended; counts itself out once it saw that.
struct stBystanders {
    int launched = 0;
    int outlived = 0;
};
class clBystander : public clFiber {
public:
    void Draw() override {}
    void Run(void* argument) {
        while (SelectMenu::LiveScreen<clSeqSelectMenuThread>() != nullptr) Yield();
        ++static_cast<stBystanders*>(argument)->outlived;
    }
};

// The car select ends long before the menu does: its slot is freed during the stage select, and a
// fiber started then takes it. The menu's end leaves that fiber alone.
TEST_F(SelectMenuHost, AFiberStartedInTheEndedCarSelectsSlotDuringStageSelectOutlivesTheMenu) {
    int carSlot = -1;
    stBystanders bystanders;
    m_extra = [&](int) {
        for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
            stFiberSlot const& slot = fibers().Slot(i);
            if (slot.isAlive() && dynamic_cast<clSeqCarSelectThread*>(slot.object) != nullptr) carSlot = i;
        }
        if (bystanders.launched > 0 || carSlot < 0 || game()->m_scene != 11 ||
            fibers().Slot(carSlot).state != stFiberSlot::STATE_FREE) {
            return;
        }
        // New fibers take the first free slot: the ones below the car select's are filled too.
        while (fibers().Slot(carSlot).state == stFiberSlot::STATE_FREE &&
               fibers().Launch<clBystander>(&bystanders) != nullptr) {
            ++bystanders.launched;
        }
    };
    stRun const run = Run(-1, NEVER, false);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    ASSERT_GT(bystanders.launched, 0) << "the car select's slot was not freed during the stage select";
    EXPECT_EQ(bystanders.launched, bystanders.outlived) << "a fiber in a former child's slot was ended with the menu";
}

TEST_F(SelectMenuHost, APinPlayerAtTheStartGetsNoPinInputHisCarsAndMusicAtOnce) {
    StorePinPlayer();
    OwnPin();
    game()->m_use_pin = true;
    stRun const run = Run(3, CAR_CHOICE, false);
    EXPECT_FALSE(run.overran);
    EXPECT_TRUE(m_trace.pinScreens.empty()) << "no PIN screen is built";
    EXPECT_EQ(-1, m_trace.overlayOpened) << "the ten-key does nothing";
    EXPECT_EQ(std::vector<int>{Host::PATH_FIRST}, m_trace.paths);
    EXPECT_LE(FirstCall(nsAudio::SNDRecord::STREAM_READY), 1);
    EXPECT_TRUE(m_trace.storedPartsShown) << "the background shows the stored parts of car 5";
}

TEST_F(SelectMenuHost, BackOnTheTenKeyOpensPinInputEmptyAndATimeOutGivesCarSelectAgain) {
    stRun const run = Run(BACK, CAR_CHOICE, false);
    EXPECT_FALSE(run.overran);
    ASSERT_GE(m_trace.overlayOpened, 0);
    EXPECT_EQ(255, m_trace.pinDigit);
    EXPECT_EQ(0, m_trace.digitsAtOpen);
    EXPECT_EQ((std::vector<int>{Host::PATH_FIRST, Host::PATH_PIN, Host::PATH_CAR_AGAIN}), m_trace.paths);
    EXPECT_EQ(1u, m_trace.pinScreens.size()) << "a second ten-key press after PIN input does nothing";
    EXPECT_EQ(2u, m_trace.carSelects.size());
    EXPECT_EQ(2u, m_trace.stageSelects.size());
}

TEST_F(SelectMenuHost, AnAcceptedPinLeadsToTheProfileThenTheSecondPassAndTheStoredPartsOfTheChosenCar) {
    StorePinPlayer();
    stRun const run = Run(ENTER, CAR_CHOICE, true);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ((std::vector<int>{Host::PATH_FIRST, Host::PATH_PIN, Host::PATH_PROFILE, Host::PATH_PIN_PLAYER}),
              m_trace.paths);
    EXPECT_EQ(1u, m_trace.profiles.size());
    EXPECT_EQ(2u, m_trace.carSelects.size()) << "the first car select never resumes; a new one runs";
    // The second car select starts at the stored player's last car, 5, and the pedal keeps it.
    stGamePlayer const& own = ownEntry();
    ASSERT_EQ(5, clGame::GetStGamePlayerCarId(&own));
    stCarParts const parts = *clGame::GetStGamePlayerParts(&own);
    EXPECT_EQ(2, static_cast<int>(parts.m_aero));
    EXPECT_EQ(1, static_cast<int>(parts.m_fin));
    EXPECT_EQ(3, static_cast<int>(parts.m_wing));
    EXPECT_EQ(4, static_cast<int>(parts.m_bonnet));
    EXPECT_EQ(5, static_cast<int>(parts.m_vinyl));
    EXPECT_EQ(2, static_cast<int>(parts.m_wheel));
    EXPECT_EQ(STORED_PROGRESS, game()->m_dressup_progress);
    std::printf("[ RECORD   ] fiber slots held by the host and its children at most: %d of %d\n", m_trace.maxFibers,
                clFiberManager::SLOT_COUNT);
    EXPECT_LE(m_trace.maxFibers, clFiberManager::SLOT_COUNT - 4) << "room for the play cycle's own fibers";
}

TEST_F(SelectMenuHost, APinTimeOutDuringColourAndGearboxGivesTheKeptCarSelect) {
    stRun const run = Run(BACK, COLOR_CHOICE, false);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ((std::vector<int>{Host::PATH_FIRST, Host::PATH_PIN, Host::PATH_CAR_KEPT}), m_trace.paths);
    EXPECT_TRUE(m_trace.keptSelectSeen);
    EXPECT_FALSE(game()->m_car_kept) << "cleared after the pass";
}

TEST_F(SelectMenuHost, APinTimeOutDuringStageSelectKeepsTheFirstStageSelectUnderItThenANewOne) {
    stRun const run = Run(BACK, STAGE_SELECT, false);
    EXPECT_FALSE(run.overran);
    ASSERT_GE(m_trace.overlayOpened, 0);
    EXPECT_EQ((std::vector<int>{Host::PATH_FIRST, Host::PATH_PIN, Host::PATH_STAGE_AGAIN}), m_trace.paths);
    EXPECT_TRUE(m_trace.firstStageUnderPin);
    EXPECT_EQ(1u, m_trace.carSelects.size());
    EXPECT_EQ(2u, m_trace.stageSelects.size());
}

}  // namespace


namespace {

std::set<int> LiveImages() {
    std::set<int> live;
    clImageResourceManager const* const images = clImageResourceManager::getInstance();
    for (int id = 1; id < images->getFileCount(); ++id) {
        if (images->isLive(id)) live.insert(id);
    }
    return live;
}

TEST_F(SelectMenuHost, NoImageTheEntryMenusLoadStaysLoadedAndTheHostsGroupsAreAmongThem) {
    std::set<int> const before = LiveImages();
    std::set<int> seen;
    m_extra = [&](int) {
        for (int const id : LiveImages()) {
            if (before.count(id) == 0) seen.insert(id);
        }
    };
    // Car select, PIN input, then car select and stage select again.
    stRun const run = Run(BACK, CAR_CHOICE, false);
    EXPECT_FALSE(run.overran);
    std::set<int> const after = LiveImages();
    std::set<int> const groups(Host::IMAGE_GROUPS.begin(), Host::IMAGE_GROUPS.end());
    clImageResourceManager const* const images = clImageResourceManager::getInstance();
    std::set<int> hostGroupsSeen;
    for (int const id : seen) {
        int const group = static_cast<int>(images->getScene(id));
        if (groups.count(group) != 0) hostGroupsSeen.insert(group);
        EXPECT_EQ(0u, after.count(id)) << "image " << id << " of group " << group << " stays loaded";
    }
    // Car select's pictures (group 5) and PIN input's (group 6) are the host's to free.
    EXPECT_EQ(1u, hostGroupsSeen.count(5));
    EXPECT_EQ(1u, hostGroupsSeen.count(6));
}

}  // namespace


namespace {

// ---- the PIN input over the blur ----

// The host at the layer's full size, the sample's ring in view: the picture as the cabinet shows it.
class SelectMenuHostPicture : public SelectMenuHost {
protected:
    void SetUp() override { SetUpHostAt(LAYER_W, LAYER_H, true); }

    // Ends the run after this frame: every fiber but the harness's own is killed.
    static void EndScreens() {
        for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
            stFiberSlot& slot = fibers().Slot(i);
            if (slot.isAlive() && slot.object != clFiber::Current()) slot.object->Kill();
        }
    }
};

// The mean difference between horizontally neighbouring pixels (all three colours) inside a
// rectangle of the layer (y downward): how sharp what is drawn there is.
double Sharpness(RgbaImage const& picture, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x + 1 < x1; ++x) {
            stRGBA const a = picture.at(x, ScreenHarness::LAYER_H - 1 - y);
            stRGBA const b = picture.at(x + 1, ScreenHarness::LAYER_H - 1 - y);
            sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            ++n;
        }
    }
    return n > 0 ? sum / n : 0.0;
}

// Layer rows (y downward) of the band looked at for the blur, and the rectangle of PIN input's
// message (the sample's placeholder picture with its lettering).
constexpr int BAND_TOP = 288;
constexpr int BAND_BOTTOM = 480;
struct stRect {
    int x0, y0, x1, y1;
};
constexpr stRect MESSAGE{8, 8, 500, 60};

TEST_F(SelectMenuHostPicture, ThePinInputStandsSharpOverTheBlurredCarSelect) {
    constexpr int SETTLED = 30;  // frames after the overlay opened: PIN input has faded in
    int before = -1;             // the car select's last frame before the ten-key
    int over = -1;               // PIN input over the blur
    m_extra = [&](int frame) {
        if (m_phase_frame >= 0 && before < 0 && frame == m_phase_frame + KEY_DELAY - 1) {
            before = frame;
            CaptureFrame(frame);
        }
        if (m_trace.overlayOpened >= 0 && over < 0 && frame == m_trace.overlayOpened + SETTLED) {
            over = frame;
            CaptureFrame(frame);
        }
        if (over >= 0 && frame > over) EndScreens();
    };
    Run(BACK, CAR_CHOICE, false, 1000);
    ASSERT_GE(before, 0);
    ASSERT_GE(over, 0) << "PIN input never opened";
    ASSERT_TRUE(HasPicture(before));
    ASSERT_TRUE(HasPicture(over));
    SavePicture(before, "select_menu_car_select_sharp");
    SavePicture(over, "select_menu_pin_input_over_blur");

    // The floor and the car across the middle band, where PIN input draws nothing of its own:
    // sharp in car select, softened to a fraction under PIN input, and still there.
    double const sharpBand = Sharpness(Picture(before), 0, BAND_TOP, LAYER_W, BAND_BOTTOM);
    double const blurredBand = Sharpness(Picture(over), 0, BAND_TOP, LAYER_W, BAND_BOTTOM);
    EXPECT_GT(sharpBand, 4.0) << "the car select's floor pattern and car edges";
    EXPECT_LT(blurredBand, sharpBand / 4.0) << "the background under PIN input is blurred";
    EXPECT_GT(LitSamples(over, 0, BAND_TOP, LAYER_W, BAND_BOTTOM), 100) << "the blurred background shows";
    // PIN input's message at the top left stands over the blur sharp: its lettering keeps its edges.
    EXPECT_GT(Sharpness(Picture(over), MESSAGE.x0, MESSAGE.y0, MESSAGE.x1, MESSAGE.y1), 8.0);
    EXPECT_GT(LitSamples(over, MESSAGE.x0, MESSAGE.y0, MESSAGE.x1, MESSAGE.y1), 500) << "the message panel is drawn";
}

}  // namespace
