// The boot run over a directory without scenery: each course fiber steps over every tenth record
// with its turning views, keeps everything black but its loading texts, shows the dots and the
// percentage by its frame counter, and copes with missing, empty, short and impossible files; the
// boot-run fiber runs the four courses in order, records the course it reached, goes on from there
// after a boot cut short, pauses while it is stopped and shows "COMPLETED!" for ten frames. The
// object warm-up steps each model of its list through its 75 views and restores the material mask.
// GL_TEST_PICTURES=DIR keeps a picture of the loading screen.
#include "seq/boot/clSeqBootObjs.h"
#include "seq/boot/clSeqBootRunThread.h"
#include "seq/boot/clSeqBootThread.h"
#include "seq/boot/clSeqRaceRunBoot.h"

#include "common/MathUtil.h"
#include "common/clConfig.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawObject.h"
#include "seq/boot/BootObjsList.h"
#include "support/CourseTreeFiles.h"
#include "common/SpriteFontData.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteManager.h"
#include "effects/clCarResourceManager.h"
#include "game/clCarManager.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "seq/util/clRaceScene.h"
#include "support/SpriteTestImages.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"

#include "seq/util/RaceSceneFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using nsBoot::nsRun::stLogger;
using nsRaceSceneTest::clSceneWorld;

constexpr int VIRTUAL_W = 1360;
constexpr int VIRTUAL_H = 768;

// A record of a recorded drive: the car at (k, 0, 0) heading +z, the camera 20 units behind.
stLogger Record(int k) {
    stLogger record;
    record.disp.bVisible = 1;
    record.disp.mBody[12] = static_cast<float>(k);
    CreateLookAtMatrix(&record.camera, static_cast<float>(k), 5.0f, -20.0f, static_cast<float>(k), 0.0f, 0.0f, 0.0f,
                       1.0f, 0.0f);
    return record;
}

std::string Drive(int records) {
    std::vector<stLogger> drive;
    for (int k = 0; k < records; ++k) drive.push_back(Record(k));
    return nsBoot::nsRun::WriteRunFile(drive);
}

std::string Count(std::uint32_t n) {
    std::string bytes(4, '\0');
    for (int k = 0; k < 4; ++k) bytes[static_cast<std::size_t>(k)] = static_cast<char>((n >> (8 * k)) & 0xff);
    return bytes;
}

// Frames a course of `records` records shows on a map without areas: a step per tenth record and
// five turning views at every multiple of 120.
int CourseFrames(int records) {
    int frames = 0;
    for (int i = 0; i < records; i += 10) frames += i % 120 == 0 ? 6 : 1;
    return frames;
}

class BootRun : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        clAppSystem::create();
        clAppSystem::getInstance()->setFrameRate(60);
        m_world = std::make_unique<clSceneWorld>(m_dir.path());
        m_saved = {SCREEN_W, SCREEN_H};
        SCREEN_W = VIRTUAL_W;
        SCREEN_H = VIRTUAL_H;
        EnsureSpriteShaders();
        m_images = std::make_unique<SpriteTestImages>();
        m_images->solid(clFader::BLACK_MASK_IMAGE, 8, 8, {0, 0, 0, 255});
        stFontTable const& font = font_table[clSeqRaceRunBoot::FONT_TYPE];
        int const images = (font.glyphs + font.cells_per_image - 1) / font.cells_per_image;
        for (int k = 0; k < images; ++k) {
            stImageFileData const& row = m_images->row(font.image_list[k]);
            m_images->solid(font.image_list[k], static_cast<int>(row.realSize[0]), static_cast<int>(row.realSize[1]),
                            {255, 255, 255, 255});
            clImageResourceManager::getInstance()->load(font.image_list[k]);  // the game keeps its fonts loaded
        }
        new clGraphics();
        new clApplication();
        clGame& game = *clGame::getInstance();
        game.ClearAll(enGameMode_Single, enGameCourseId_Chicago);
        game.m_own_pcb = 0;
        game.ClearEntryCar(true);
        l_boot_run_course = 1;
    }
    void TearDown() override {
        clApplication::getInstance()->m_fibers.KillAll();
        for (int pass = 0; pass < 3; ++pass) Fibers().Run();
        if (clFrameBufferObjectManager::getInstance() != nullptr) clFrameBufferObjectManager::destroyInstance();
        clApplication::destroyInstance();
        clGraphics::destroyInstance();
        m_images.reset();
        SCREEN_W = m_saved[0];
        SCREEN_H = m_saved[1];
        m_world.reset();
        clAppSystem::destroy();
        GLTest::TearDown();
    }

    void WriteCourse(int course, std::string const& bytes) {
        std::string const path = m_dir.file(nsBoot::nsRun::RunFile(course));
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static clFiberManager& Fibers() { return clApplication::getInstance()->m_fibers; }

    // One frame as the frame loop runs it: every fiber's turn, then the owner's drawing into the
    // 2-D layer over a sky-blue window; the picture when `picture` is set.
    static RgbaImage Frame(clFiber& owner, bool picture) {
        Fibers().Run();
        glClearColor(0.5f, 0.7f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        clSpriteManager* const layer = clGraphics::getInstance()->getSpriteManager();
        layer->begin();
        if (!owner.IsKilled()) owner.Draw();
        layer->end();
        layer->draw(GLTestWindow::WIDTH, GLTestWindow::HEIGHT, VIRTUAL_W, VIRTUAL_H);
        if (!picture) return RgbaImage();
        return ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    }

    static bool Red(stRGBA p) { return p.r > 150 && p.g < 90 && p.b < 90; }
    static bool Black(stRGBA p) { return p.r < 12 && p.g < 12 && p.b < 12; }

    // Window rows (from the bottom) of the texts at virtual rows 700 and 730.
    static int WindowRow(int virtualRow) { return GLTestWindow::HEIGHT - 1 - virtualRow * GLTestWindow::HEIGHT / VIRTUAL_H; }
    static int WindowColumn(int virtualColumn) { return virtualColumn * GLTestWindow::WIDTH / VIRTUAL_W; }

    // Pixels that are neither black nor the texts' red: anything of the scene or the window.
    static int Uncovered(RgbaImage const& shot) {
        int count = 0;
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                stRGBA const p = shot.at(x, y);
                count += Black(p) || p.r > p.b + 40 ? 0 : 1;
            }
        }
        return count;
    }
    static int CountWhite(RgbaImage const& shot) {
        int count = 0;
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                stRGBA const p = shot.at(x, y);
                count += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
            }
        }
        return count;
    }
    static int RedPixels(RgbaImage const& shot, int x0, int x1, int y0, int y1) {
        int count = 0;
        for (int y = std::max(0, y0); y <= std::min(shot.height - 1, y1); ++y) {
            for (int x = std::max(0, x0); x <= std::min(shot.width - 1, x1); ++x) count += Red(shot.at(x, y)) ? 1 : 0;
        }
        return count;
    }

    TempDir m_dir;
    std::unique_ptr<clSceneWorld> m_world;
    std::unique_ptr<SpriteTestImages> m_images;
    std::array<int, 2> m_saved{};
};

TEST_F(BootRun, ACourseStepsOverEveryTenthRecordWithFiveTurningViewsAtEveryMultipleOf120) {
    WriteCourse(1, Drive(250));
    clFiber* const fiber = CreateSeqRaceRunBootThread(1);
    ASSERT_NE(fiber, nullptr);
    auto& course = *static_cast<clSeqRaceRunBoot*>(fiber);
    ASSERT_EQ(course.GetRecords().size(), 250u);
    std::vector<int> indices;
    int turns = 0;
    while (!fiber->IsKilled() && turns < 200) {
        Frame(course, false);
        ++turns;
        if (!fiber->IsKilled()) indices.push_back(course.GetRecordIndex());
    }
    // 25 steps; five turning frames each after the steps of records 0, 120 and 240.
    EXPECT_EQ(course.GetCounter(), 25 + 3 * 5);
    EXPECT_EQ(course.GetCounter(), CourseFrames(250));
    ASSERT_EQ(indices.size(), 40u);
    std::vector<int> expected;
    for (int i = 0; i < 250; i += 10) {
        expected.push_back(i);
        if (i % 120 == 0) expected.insert(expected.end(), 5, i);
    }
    EXPECT_EQ(indices, expected);
}

TEST_F(BootRun, TheCameraIsMoved15UnitsBackAndTurnsInPlaceAt72DegreeSteps) {
    WriteCourse(1, Drive(30));
    auto& course = *static_cast<clSeqRaceRunBoot*>(CreateSeqRaceRunBootThread(1));
    Frame(course, false);
    clMatrix44f const back = nsBoot::nsRun::MoveBack(Record(0).camera, 15.0f);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(course.GetScene().GetViewMatrix()[i], back[i], 1e-4f) << i;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(course.GetCamera().mView[i], back[i], 1e-4f) << i;
    for (int k = 0; k < 5; ++k) {
        Frame(course, false);
        clMatrix44f const turned = nsBoot::nsRun::TurnInPlace(back, 72.0f * static_cast<float>(k));
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(course.GetScene().GetViewMatrix()[i], turned[i], 1e-4f) << k;
    }
    SInfoCarDisp disp;
    ASSERT_TRUE(clGame::getInstance()->m_car_param.GetSInfoCarDisp(enGameEntry(0), &disp));
    EXPECT_FLOAT_EQ(disp.mBody[12], 0.0f) << "record 0 is in the game's car records";
    Frame(course, false);
    ASSERT_TRUE(clGame::getInstance()->m_car_param.GetSInfoCarDisp(enGameEntry(0), &disp));
    EXPECT_FLOAT_EQ(disp.mBody[12], 10.0f) << "then record 10";
}

TEST_F(BootRun, EveryFrameIsBlackButTheRedLoadingTextsWithDotsAndPercentageByTheCounter) {
    WriteCourse(2, Drive(300));
    auto& course = *static_cast<clSeqRaceRunBoot*>(CreateSeqRaceRunBootThread(2));
    int const estimate = nsBoot::nsRun::EstimateFrames(300, 0, 2);
    int frame = 0;
    while (!course.IsKilled() && frame < 60) {
        RgbaImage const shot = Frame(course, true);
        ++frame;
        if (course.IsKilled()) break;
        EXPECT_EQ(course.GetCounter(), frame);
        EXPECT_EQ(Uncovered(shot), 0) << "frame " << frame << ": only black and the red texts";
        int const labelRow = WindowRow(700);
        int const labelLeft = WindowColumn(VIRTUAL_W / 2 - 160);
        EXPECT_GT(RedPixels(shot, labelLeft, labelLeft + 20, labelRow - 3, labelRow + 3), 5) << "label, frame " << frame;
        EXPECT_EQ(RedPixels(shot, 0, labelLeft - 2, labelRow - 3, labelRow + 3), 0) << "nothing left of the label";
        EXPECT_GT(RedPixels(shot, WindowColumn(VIRTUAL_W / 2 - 60), WindowColumn(VIRTUAL_W / 2 + 60),
                            WindowRow(730) - 3, WindowRow(730) + 3), 3)
            << "percentage, frame " << frame;
        EXPECT_EQ(course.GetDotFont().getString(), nsBoot::nsRun::DotText(frame));
        EXPECT_EQ(course.GetPercentFont().getString(),
                  std::wstring(L"") + [&] {
                      std::string const text = nsBoot::nsRun::PercentText(nsBoot::nsRun::LoadingPercent(2, frame, estimate));
                      return std::wstring(text.begin(), text.end());
                  }());
        if (frame == 1 && std::getenv("GL_TEST_PICTURES")) shot.SavePPM(std::string(std::getenv("GL_TEST_PICTURES")) + "/boot_run_first.ppm");
        if (frame == 22) {
            if (char const* const dir = std::getenv("GL_TEST_PICTURES")) shot.SavePPM(std::string(dir) + "/boot_run_loading.ppm");
            int const dotLeft = WindowColumn(VIRTUAL_W / 2 + 110);
            EXPECT_GT(RedPixels(shot, dotLeft + 2, dotLeft + 12, labelRow - 3, labelRow + 3), 0) << "four dots at 22";
        }
        if (frame == 3) {
            int const dotLeft = WindowColumn(VIRTUAL_W / 2 + 110);
            EXPECT_EQ(RedPixels(shot, dotLeft + 2, dotLeft + 12, labelRow - 3, labelRow + 3), 0) << "a space at 3";
        }
    }
    EXPECT_EQ(course.GetLabelFont().getString(), L"GAME DATA LOADING");
    EXPECT_GE(frame, 25);
}

TEST_F(BootRun, WithoutTheLoadingTextTheMaskStillCoversEverything) {
    WriteCourse(1, Drive(30));
    clFiber* const fiber = CreateSeqRaceRunBootThread(1);
    SetSeqRaceRunBootDrawFont(fiber, false);
    SetSeqRaceRunBootDrawFont(nullptr, true);
    RgbaImage const shot = Frame(*fiber, true);
    EXPECT_EQ(Uncovered(shot), 0);
    EXPECT_EQ(RedPixels(shot, 0, GLTestWindow::WIDTH - 1, 0, GLTestWindow::HEIGHT - 1), 0);
}

struct stFileCase {
    char const* name;
    bool present;
    std::string bytes;
    std::size_t records;
    int frames;  // the counter when the fiber ends
};

TEST_F(BootRun, FileCases) {
    std::string const two = Drive(2);
    stFileCase const cases[] = {
        {"missing file", false, "", 0, 0},
        {"no records", true, Count(0), 0, 0},
        {"count of 2^31", true, Count(0x80000000u) + two.substr(4), 0, 0},
        {"count past the records held", true, Count(12) + two.substr(4), 0, 0},
        {"last record without its display record", true, Count(2) + two.substr(4, 664 + 64), 2, 6},
        {"whole file", true, Drive(25), 25, CourseFrames(25)},
    };
    for (stFileCase const& c : cases) {
        std::filesystem::remove(m_dir.file(nsBoot::nsRun::RunFile(3)));
        if (c.present) WriteCourse(3, c.bytes);
        auto& course = *static_cast<clSeqRaceRunBoot*>(CreateSeqRaceRunBootThread(3));
        EXPECT_EQ(course.GetRecords().size(), c.records) << c.name;
        int turns = 0;
        while (!course.IsKilled() && turns < 100) {
            Frame(course, false);
            ++turns;
            if (c.records == 0) {
                EXPECT_TRUE(course.GetPercentFont().getString().empty()) << c.name << ": no percentage";
            }
        }
        EXPECT_EQ(course.GetCounter(), c.frames) << c.name;
        EXPECT_EQ(turns, c.frames + 1) << c.name << ": the fiber ends in the turn after its last frame";
        for (int pass = 0; pass < 2; ++pass) Fibers().Run();
    }
}

TEST_F(BootRun, AFileOf610RecordsNeverSwitchesTheCarEffectsOn) {
    WriteCourse(4, Drive(610));
    auto& course = *static_cast<clSeqRaceRunBoot*>(CreateSeqRaceRunBootThread(4));
    int effects = 0;
    int steps = 0;
    int last = -1;
    while (!course.IsKilled()) {
        Frame(course, false);
        SInfoCarEffect effect;
        if (course.GetRecordIndex() != last && clGame::getInstance()->m_car_param.GetSInfoCarEffect(enGameEntry(0), &effect)) {
            ++steps;
            effects += effect.fSmoke[0] > 0.0f || effect.bAfterFire || effect.bAid || effect.bNitro ? 1 : 0;
            EXPECT_FLOAT_EQ(effect.fStartAid, 1.0f);
        }
        last = course.GetRecordIndex();
    }
    EXPECT_EQ(steps, 61);
    EXPECT_EQ(effects, 0);
    EXPECT_EQ(last, 600);
}

// Runs the boot-run fiber to its end, noting per frame the course fiber's course and
// l_boot_run_course; the frames it took.
struct stRunLog {
    std::vector<int> courses;      // each course fiber's course, in the order they ran
    std::vector<int> reached;      // l_boot_run_course whenever it changed
    std::vector<std::string> percents;
    int completed = 0;
    int frames = 0;
};

TEST_F(BootRun, TheBootRunPlaysTheFourCoursesInOrderThenShowsCompletedForTenFrames) {
    for (int course = 1; course <= 4; ++course) WriteCourse(course, Drive(20 + 10 * course));
    clSeqBootRunThread* const run = Fibers().Launch<clSeqBootRunThread>();
    ASSERT_NE(run, nullptr);
    ASSERT_NE(clCarResourceManager::getInstance(), nullptr) << "the run makes the car displays";
    stRunLog log;
    log.reached.push_back(l_boot_run_course);
    clFiber* lastFiber = nullptr;
    while (!run->IsKilled() && log.frames < 400) {
        RgbaImage const shot = Frame(*run, log.frames % 7 == 0);
        ++log.frames;
        if (l_boot_run_course != log.reached.back()) log.reached.push_back(l_boot_run_course);
        // A course fiber may take the slot (and address) of the one before it.
        auto* const course = static_cast<clSeqRaceRunBoot*>(run->GetCourseFiber());
        if (course != nullptr && (lastFiber == nullptr || log.courses.back() != course->GetCourse())) {
            log.courses.push_back(course->GetCourse());
        }
        lastFiber = course;
        if (course != nullptr && !course->IsKilled() && course->GetCounter() > 0) {
            std::wstring const text = course->GetPercentFont().getString();
            std::string const narrow(text.begin(), text.end());
            if (log.percents.empty() || log.percents.back() != narrow) log.percents.push_back(narrow);
        }
        if (shot.width > 0 && course != nullptr) {
            EXPECT_EQ(Uncovered(shot), 0) << "frame " << log.frames;
        }
    }
    EXPECT_TRUE(run->IsKilled());
    EXPECT_EQ(log.courses, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(log.reached, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(run->GetCompletedFrames(), 10) << "drawn once per frame";
    EXPECT_TRUE(IsFinishBootRun());
    ASSERT_FALSE(log.percents.empty());
    EXPECT_EQ(log.percents.back(), "100.0%");
    for (std::size_t k = 0; k + 1 < log.percents.size(); ++k) {
        EXPECT_NE(log.percents[k], "100.0%") << "100.0% only at the end of New York";
        EXPECT_LT(std::stof(log.percents[k]), std::stof(log.percents[k + 1])) << "the percentage only rises";
    }
    for (int pass = 0; pass < 3; ++pass) Fibers().Run();
    EXPECT_EQ(clCarResourceManager::getInstance(), nullptr) << "the run's car displays go with it";
    EXPECT_EQ(Fibers().GetMember(), 0) << "no fiber slot is left taken";
}

TEST_F(BootRun, ABootCutShortWhileCourse3RunsLeaves3AndTheNextBootRunsCourses3And4Only) {
    clConfig::getInstance()->USE_BOOT_RUN = true;
    for (int course = 1; course <= 4; ++course) WriteCourse(course, Drive(30));
    clSeqBootRunThread* run = Fibers().Launch<clSeqBootRunThread>();
    int frames = 0;
    while (frames < 300) {
        Frame(*run, false);
        ++frames;
        auto const* const course = static_cast<clSeqRaceRunBoot const*>(run->GetCourseFiber());
        if (course != nullptr && course->GetCourse() == 3 && course->GetCounter() > 2) break;
    }
    ASSERT_EQ(l_boot_run_course, 3);
    EXPECT_FALSE(IsFinishBootRun());
    clFiber* const course3 = run->GetCourseFiber();
    run->Kill();  // the test switch ends the boot
    for (int pass = 0; pass < 3; ++pass) Fibers().Run();
    EXPECT_TRUE(course3->IsKilled()) << "the course fiber ends with the boot run";
    EXPECT_EQ(Fibers().GetMember(), 0);
    EXPECT_EQ(l_boot_run_course, 3);

    run = Fibers().Launch<clSeqBootRunThread>();
    std::vector<int> courses;
    clFiber const* last = nullptr;
    for (frames = 0; !run->IsKilled() && frames < 300; ++frames) {
        auto const* const course = static_cast<clSeqRaceRunBoot const*>(run->GetCourseFiber());
        if (course != nullptr && (last == nullptr || courses.back() != course->GetCourse())) {
            courses.push_back(course->GetCourse());
        }
        last = course;
        Frame(*run, false);
    }
    EXPECT_EQ(courses, (std::vector<int>{3, 4}));
    EXPECT_EQ(l_boot_run_course, 5);
    EXPECT_TRUE(IsFinishBootRun());
}

// The boot with its boot run, on a cabinet without boards, camera or link: the run drives from
// the boot's first frame behind the page with its loading text hidden, shows the text once the
// link check is over, and the boot ends when the run has ended.
TEST_F(BootRun, InsideTheBootTheRunDrivesHiddenUntilTheLinkCheckIsOverAndTheBootEndsWithIt) {
    clConfig& config = *clConfig::getInstance();
    config.USE_BOOT_RUN = true;
    config.USE_JAMMA_DEVICE = false;
    config.USE_CAMERA_DEVICE = false;
    for (int course = 1; course <= 4; ++course) WriteCourse(course, Drive(30));
    clSeqBootThread* const boot = Fibers().Launch<clSeqBootThread>();
    ASSERT_NE(boot, nullptr);
    clSeqBootRunThread* const run = boot->GetBootRun();
    ASSERT_NE(run, nullptr) << "a boot whose boot run is not complete has one";
    EXPECT_FALSE(run->IsDrawFont());
    ASSERT_NE(run->GetCourseFiber(), nullptr);
    EXPECT_FALSE(static_cast<clSeqRaceRunBoot const*>(run->GetCourseFiber())->IsDrawFont());

    int countedBeforeText = 0;  // course frames driven while the text was hidden
    bool textShown = false;
    std::vector<int> steps;
    int frames = 0;
    for (; !boot->IsKilled() && frames < 400; ++frames) {
        if (steps.empty() || steps.back() != boot->m_step) steps.push_back(boot->m_step);
        clSeqBootRunThread const* const current = boot->GetBootRun();
        auto const* const course =
            current != nullptr ? static_cast<clSeqRaceRunBoot const*>(current->GetCourseFiber()) : nullptr;
        if (course != nullptr && !course->IsKilled()) {
            if (course->IsDrawFont()) {
                textShown = true;
                EXPECT_EQ(boot->m_step, clSeqBootThread::STEP_BOOT_RUN) << "shown only after the link check";
            } else {
                EXPECT_FALSE(textShown) << "a course after the link check shows its text too";
                countedBeforeText = std::max(countedBeforeText, course->GetCounter());
            }
        }
        Frame(*run, false);
    }
    EXPECT_TRUE(boot->IsKilled()) << "the boot ends after its boot run";
    EXPECT_GT(countedBeforeText, 0) << "the run drives while the checks run";
    EXPECT_TRUE(textShown);
    EXPECT_EQ(steps, (std::vector<int>{clSeqBootThread::STEP_NONE, clSeqBootThread::STEP_STEER,
                                       clSeqBootThread::STEP_CAMERA, clSeqBootThread::STEP_NET,
                                       clSeqBootThread::STEP_BOOT_RUN}));
    EXPECT_EQ(l_boot_run_course, 5);
    EXPECT_TRUE(IsFinishBootRun());
    for (int pass = 0; pass < 3; ++pass) Fibers().Run();
    EXPECT_EQ(Fibers().GetMember(), 0) << "no fiber slot is left taken";

    // The next boot has nothing left to drive.
    clSeqBootThread* const next = Fibers().Launch<clSeqBootThread>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetBootRun(), nullptr);
    next->Kill();
}

TEST_F(BootRun, AStoppedBootRunHoldsItsCourseUntilItIsStartedAgain) {
    WriteCourse(1, Drive(200));
    clSeqBootRunThread* const run = Fibers().Launch<clSeqBootRunThread>();
    for (int frame = 0; frame < 4; ++frame) Frame(*run, false);
    auto const& course = *static_cast<clSeqRaceRunBoot const*>(run->GetCourseFiber());
    int const counter = course.GetCounter();
    EXPECT_GT(counter, 0);
    run->Stop();
    EXPECT_FALSE(run->IsRunning());
    for (int frame = 0; frame < 5; ++frame) Frame(*run, false);
    EXPECT_EQ(course.GetCounter(), counter) << "the merge runs meanwhile";
    run->Start();
    for (int frame = 0; frame < 3; ++frame) Frame(*run, false);
    EXPECT_EQ(course.GetCounter(), counter + 3);
}

// The boot stops the run when its merge starts, which may be the frame after a course ended: the
// ended course (its scene gone, its slot reaped two frames later) is neither drawn nor kept.
TEST_F(BootRun, StoppedInTheFrameAfterACourseEndedTheRunDrawsNoEndedCourseAndGoesOnAfterItsStart) {
    for (int course = 1; course <= 4; ++course) WriteCourse(course, Drive(20));
    clSeqBootRunThread* const run = Fibers().Launch<clSeqBootRunThread>();
    ASSERT_NE(run, nullptr);
    clFiber const* const first = run->GetCourseFiber();
    ASSERT_NE(first, nullptr);
    int frames = 0;
    while (!first->IsKilled() && frames < 200) {
        Frame(*run, false);
        ++frames;
    }
    ASSERT_TRUE(first->IsKilled());
    run->Stop();
    EXPECT_EQ(run->GetCourseFiber(), nullptr) << "the ended course is let go";
    for (int frame = 0; frame < 5; ++frame) {
        RgbaImage const shot = Frame(*run, frame == 4);
        EXPECT_EQ(run->GetCompletedFrames(), 0) << "no completion text between two courses";
    }
    EXPECT_EQ(l_boot_run_course, 1) << "the run stands while it is stopped";
    run->Start();
    for (frames = 0; !run->IsKilled() && frames < 300; ++frames) Frame(*run, false);
    EXPECT_TRUE(run->IsKilled());
    EXPECT_EQ(l_boot_run_course, 5);
    EXPECT_EQ(run->GetCompletedFrames(), 10);
}

TEST_F(BootRun, BuildingTheNextCourseInsideTheDrawLeavesTheDrawStateAsItWas) {
    WriteCourse(1, Drive(10));
    WriteCourse(2, Drive(10));
    // With frame buffers the scene's effect manager makes and binds its own while it is built.
    new clFrameBufferObjectManager();  // TearDown destroys it once the fibers are gone
    clSeqBootRunThread* const run = Fibers().Launch<clSeqBootRunThread>();
    clMatrixStack& matrices = *clMatrixStack::getInstance();
    clRenderState& state = *clRenderState::getInstance();
    bool checked = false;
    for (int frame = 0; frame < 40 && !checked; ++frame) {
        clFiber const* const before = run->GetCourseFiber();
        Fibers().Run();
        if (run->GetCourseFiber() != nullptr || before == nullptr) {
            clSpriteManager* const layer = clGraphics::getInstance()->getSpriteManager();
            layer->begin();
            run->Draw();
            layer->end();
            continue;
        }
        // This frame's Draw builds course 2.
        matrices.PushMatrix(MATRIX_VIEW);
        matrices.LoadMatrix(MATRIX_VIEW, nsBoot::nsRun::MoveBack(clMatrix44f::Identity(), 3.0f));
        int counts[clMatrixStack::TYPE_COUNT];
        for (int t = 0; t < clMatrixStack::TYPE_COUNT; ++t) counts[t] = matrices.GetEntryCount(emMatrixTypeID(t));
        clMatrix44f const view = matrices.GetMatrix(MATRIX_VIEW);
        stRenderState const wanted = state.GetRenderState();
        int const depth = state.GetPushDepth();
        // The frame draws into the sequence layer's frame buffer at this point.
        GLuint layerBuffer = 0;
        glGenFramebuffersEXT(1, &layerBuffer);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, layerBuffer);
        glViewport(3, 4, 50, 60);
        GLint framebuffer = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        ASSERT_TRUE(run->StartFollowingCourse());
        ASSERT_NE(run->GetCourseFiber(), nullptr) << "course 2 was built";
        for (int t = 0; t < clMatrixStack::TYPE_COUNT; ++t) {
            EXPECT_EQ(matrices.GetEntryCount(emMatrixTypeID(t)), counts[t]) << "matrix kind " << t;
        }
        EXPECT_EQ(matrices.GetMatrix(MATRIX_VIEW).m, view.m);
        EXPECT_EQ(std::memcmp(&state.GetRenderState(), &wanted, sizeof wanted), 0) << "the wanted render state";
        EXPECT_EQ(state.GetPushDepth(), depth);
        GLint after = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &after);
        EXPECT_EQ(after, framebuffer);
        GLint viewportAfter[4];
        glGetIntegerv(GL_VIEWPORT, viewportAfter);
        EXPECT_EQ(std::memcmp(viewport, viewportAfter, sizeof viewport), 0);
        matrices.PopMatrix(MATRIX_VIEW);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glDeleteFramebuffersEXT(1, &layerBuffer);
        glViewport(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
        checked = true;
    }
    EXPECT_TRUE(checked);
}

}  // namespace

namespace {

// The object warm-up over the sample tree's models, from a late row of the list on.
class BootObjs : public BootRun {
protected:
    void SetUp() override {
        BootRun::SetUp();
        for (char const* step : {"boot_objs", "models", "models_animated", "vehicle_models", "vehicle_traffic"}) {
            ASSERT_TRUE(nsCourseTree::RunStep(m_dir.path(), step)) << step;
        }
        m_saved_first = clSeqBootObjs::sm_first_row;
    }
    void TearDown() override {
        clSeqBootObjs::sm_first_row = m_saved_first;
        BootRun::TearDown();
    }
    int m_saved_first = 0;
};

TEST_F(BootObjs, RowsWithoutMotionTake76FramesAndTheProgressCountsToTheListsTotal) {
    clSeqBootObjs::sm_first_row = 216;
    std::uint32_t const saved = SetMaterialMask(0xFFFFFFF0u);
    testing::internal::CaptureStdout();
    clSeqBootObjs* const objs = Fibers().Launch<clSeqBootObjs>();
    ASSERT_NE(objs, nullptr);
    std::vector<int> rowFrames;
    int frames = 0;
    int row = -1;
    std::string lastProgress;
    bool masked = true;
    while (!objs->IsKilled() && frames < 400) {
        RgbaImage const shot = Frame(*objs, frames % 40 == 1);
        ++frames;
        if (objs->IsKilled()) break;
        if (objs->GetObjectIndex() != row) {
            row = objs->GetObjectIndex();
            rowFrames.push_back(0);
        }
        ++rowFrames.back();
        if (objs->GetViewCount() > 0) masked = masked && GetMaterialMask() == nsBoot::nsObj::VIEW_MATERIAL_MASK;
        std::wstring const progress = objs->GetProgressFont().getString();
        lastProgress.assign(progress.begin(), progress.end());
        char expected[64];
        std::snprintf(expected, sizeof expected, "%d / 16425", objs->GetViewCount() + row * 75);
        EXPECT_EQ(lastProgress, expected) << "frame " << frames;
        if (shot.width > 0) {
            EXPECT_EQ(Uncovered(shot), CountWhite(shot)) << "only the white lines show over black, frame " << frames;
            if (frames == 42 && std::getenv("GL_TEST_PICTURES")) {
                shot.SavePPM(std::string(std::getenv("GL_TEST_PICTURES")) + "/boot_objs.ppm");
            }
        }
    }
    std::string const out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(objs->IsKilled());
    EXPECT_EQ(rowFrames, (std::vector<int>{76, 76, 76}));
    EXPECT_EQ(lastProgress, "16425 / 16425");
    EXPECT_TRUE(masked) << "the views draw with bits 10 to 12 masked";
    EXPECT_EQ(GetMaterialMask(), 0xFFFFFFF0u) << "the saved mask is back after the pass";
    EXPECT_EQ(out.find("refused"), std::string::npos) << out;
    SetMaterialMask(saved);
}

TEST_F(BootObjs, EveryModelAndMotionOfTheListLoadsWithoutAnErrorLine) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int loaded = 0;
    int motions = 0;
    for (nsBoot::nsObj::stObj const& row : nsBoot::nsObj::OBJS_LIST) {
        clDrawObject object(row.model, true, false, true, static_cast<enCourseId>(0));
        loaded += object.isLoaded() ? 1 : 0;
        if (row.motion != nullptr) {
            std::unique_ptr<clDrawMotion> const motion(object.createMotion(row.motion, 0.0f, 0.0f));
            motions += motion != nullptr && motion->isLoaded() ? 1 : 0;
        }
    }
    std::string const out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded, nsBoot::nsObj::OBJS_COUNT);
    EXPECT_EQ(motions, 11);
    EXPECT_EQ(out.find("refused"), std::string::npos) << out.substr(0, 2000);
}

}  // namespace

namespace {

TEST_F(BootObjs, ARowWithAMotionPlaysItThroughAtEachOfItsViews) {
    constexpr int ROW = 101;  // the menu smoke, interval 6
    ASSERT_NE(nsBoot::nsObj::OBJS_LIST[ROW].motion, nullptr);
    clSeqBootObjs::sm_first_row = ROW;
    clSeqBootObjs* const objs = Fibers().Launch<clSeqBootObjs>();
    int frames = 0;
    int steps = -1;
    while (!objs->IsKilled() && (frames == 0 || objs->GetObjectIndex() == ROW) && frames < 5000) {
        Frame(*objs, false);
        ++frames;
        if (steps < 0 && objs->GetMotion() != nullptr) {
            clDrawMotion const& motion = *objs->GetMotion();
            ASSERT_GT(motion.getEndFrame(), motion.getStartFrame()) << "the motion has frames to play";
            steps = static_cast<int>(std::ceil((motion.getEndFrame() - motion.getStartFrame()) / 6.0f));
        }
    }
    ASSERT_GT(steps, 0);
    EXPECT_EQ(objs->GetObjectIndex(), ROW + 1);
    // The load frame, then per view the frames the motion needs to reach its end and the view's own;
    // each frame steps the motion, so the view's own frame is the first step of the next play-through
    // and only the first view (its motion just made) takes one frame more. The last counted frame
    // is the next row's.
    EXPECT_EQ(frames - 1, 1 + (steps + 1) + 74 * steps);
}

}  // namespace

namespace {

TEST_F(BootRun, TheStandAloneLauncherRunsTheFourCoursesAsWholeSequencesAndCleansUp) {
    for (int course = 1; course <= 4; ++course) WriteCourse(course, Drive(20));
    clAppSystem::getInstance()->setFrameControl(true);
    testing::internal::CaptureStdout();
    EXPECT_EQ(SeqRaceRunBoot(), 0);
    std::string const out = testing::internal::GetCapturedStdout();
    std::size_t at = 0;
    for (int course = 1; course <= 4; ++course) {
        std::string const line = "[BOOT] course " + std::to_string(course) + ": " + std::to_string(CourseFrames(20)) + " frames";
        std::size_t const found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in\n" << out;
        at = found;
    }
    EXPECT_EQ(clCarResourceManager::getInstance(), nullptr) << "the launcher's car displays go with it";
    EXPECT_TRUE(clAppSystem::getInstance()->isFrameControl()) << "frame pacing is back";
    EXPECT_FLOAT_EQ(clGraphics::getInstance()->getFader()->getFade(), 1.0f) << "the screen's fader is clear";
    EXPECT_EQ(Fibers().GetMember(), 0);
}

}  // namespace

namespace {

// A course of the generated laps over the generated city: behind the mask, the recorded camera
// moved back shows the car in the middle of the picture.
TEST_F(BootRun, OnTheGeneratedChicagoLapTheCameraShowsTheCarInTheMiddle) {
    for (char const* step : {"tracks", "models_animated", "tracks_map", "tracks_scenery", "tracks_display",
                             "vehicle_sheets", "vehicle_models", "vehicle_textures", "vehicle_traffic", "boot_run"}) {
        ASSERT_TRUE(nsCourseTree::RunStep(m_dir.path(), step)) << step;
    }
    auto& course = *static_cast<clSeqRaceRunBoot*>(CreateSeqRaceRunBootThread(1));
    ASSERT_GT(course.GetRecords().size(), 3000u);
    for (int frame = 0; frame < 8; ++frame) Frame(course, false);  // the first step and its turning views
    ASSERT_EQ(course.GetRecordIndex(), 10);
    clRaceScene& scene = course.GetScene();
    auto const picture = [&scene] {
        glClearColor(0.5f, 0.7f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene.Draw();
        return ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    };
    picture();  // the scene's first draw after its construction
    RgbaImage const with = picture();
    int const own = clGame::getInstance()->OwnEntry();
    SInfoCarDisp hidden = course.GetRecords()[10].disp;
    hidden.bVisible = 0;
    for (int entry = 0; entry < clGame::ENTRY_COUNT; ++entry) scene.SetCarParam(entry, hidden, SInfoCarEffect());
    scene.GetCarManager().Update();
    RgbaImage const without = picture();
    if (char const* const dir = std::getenv("GL_TEST_PICTURES")) {
        with.SavePPM(std::string(dir) + "/boot_run_chicago_unmasked.ppm");
        without.SavePPM(std::string(dir) + "/boot_run_chicago_no_car.ppm");
    }
    int changed = 0;
    for (int y = GLTestWindow::HEIGHT / 3; y < 2 * GLTestWindow::HEIGHT / 3; ++y) {
        for (int x = GLTestWindow::WIDTH / 3; x < 2 * GLTestWindow::WIDTH / 3; ++x) {
            changed += PixelNear(with.at(x, y), without.at(x, y), 8) ? 0 : 1;
        }
    }
    EXPECT_GT(changed, 40) << "the own car (entry " << own << ") covers the middle third";
}

}  // namespace
