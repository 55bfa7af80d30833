// The whole program's boot at power-on and after the test mode, set up as a PC runs it: the I/O
// board and the wheel board emulated on pseudo-terminals (the wheel's power on the I/O board's
// output), and a network namespace of its own holding the cabinet's address, as cabinet 1 of 1.
// The game writes every frame of each boot as it drew it (GAME_BOOT_PICTURES), and prints a line
// for each, so that the pictures line up with its other log lines frame for frame; the test reads
// each picture as it comes, deletes it, and compares the page's texts with the check page drawn
// here, in this process, in the same states. The game's window is the full 1360 x 768 of the
// sample configuration, so the page's layout positions are window pixels. With GL_TEST_PICTURES=DIR
// set, the frames looked at and the pages drawn here are kept as DIR/boot_through_boards_*.ppm.
#include "EmulatedBoards.h"
#include "RunningGame.h"
#include "SmallRunDirectory.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteManager.h"
#include "data/sprite/sprite_data.h"
#include "draw/clMMTEXCTRL.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "network/NetCabinet.h"
#include "seq/boot/clSeqBootNetThread.h"
#include "seq/boot/clSeqBootThread.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"
#include "testmode/clTestMode.h"

#include "support/GLTestWindow.h"
#include "support/SampleTree.h"
#include "support/SpritePageServices.h"
#include "support/SpriteTestImages.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nsRunningGame::clEmulatedBoards;
using nsRunningGame::clRunningGame;

constexpr int WIDTH = 1360;
constexpr int HEIGHT = 768;

constexpr char BOOT_LINE[] = "[SEQ] boot";
constexpr char STORE_LOADED_PREFIX[] = "[BOOT] player store loaded:";
constexpr char ATTRACT_LINE[] = "[SEQ] attract: close the window, press Escape or q, or Ctrl-C to quit";
constexpr char TEST_MODE_LINE[] = "[SEQ] test mode";
constexpr char PICTURE_PREFIX[] = "[PICTURE] ";
constexpr std::chrono::seconds LIMIT(300);

// Screen rectangles, y downwards, clear of the page animation's box (upper right, from x 1088 down
// to y 144) and of the merge screen's columns (from x 480).
struct stArea {
    char const* name;
    int x, y, w, h;
};
constexpr stArea WAIT_TEXT{"PLEASE WAIT...", 560, 636, 290, 40};
constexpr stArea STEER_RESULT{"steering result", 370, 86, 420, 36};
constexpr stArea HINT{"steering hint", 300, 396, 600, 36};
constexpr stArea COUNT_DOWN{"count-down", 1110, 650, 150, 40};
constexpr stArea OWN_LINE{"PCB ID:1 line", 100, 220, 340, 36};
constexpr stArea WHOLE{"whole window", 0, 0, WIDTH, HEIGHT};

stRGBA At(RgbaImage const& image, int x, int y) {
    return image.at(x, HEIGHT - 1 - y);
}

template <class tTest>
int Count(RgbaImage const& image, stArea const& area, tTest test) {
    int count = 0;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            count += test(At(image, x, y)) ? 1 : 0;
        }
    }
    return count;
}

int Lit(RgbaImage const& image, stArea const& area) {
    return Count(image, area, [](stRGBA p) { return p.r > 60 || p.g > 60 || p.b > 60; });
}

// The own cabinet's mark (1, 1, 0.5): yellow-white, blue well below red and green.
int Mark(RgbaImage const& image, stArea const& area) {
    return Count(image, area, [](stRGBA p) { return p.r > 160 && p.g > 160 && p.b < p.r * 3 / 4 && p.b > p.r / 4; });
}

// Whether an area of the game's frame shows what the page drawn here shows: the pixels that differ
// by more than a soft edge's rounding, against the pixels the text lights, which any other text
// (one digit more or less) would change by many more.
struct stMatch {
    int differing = 0;
    int lit = 0;
    bool same() const { return lit > 0 && differing * 20 <= lit; }
};

stMatch Compare(RgbaImage const& frame, RgbaImage const& page, stArea const& area) {
    stMatch match;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            stRGBA const a = At(frame, x, y);
            stRGBA const b = At(page, x, y);
            match.lit += b.r > 60 || b.g > 60 || b.b > 60 ? 1 : 0;
            match.differing += std::abs(a.r - b.r) > 48 || std::abs(a.g - b.g) > 48 || std::abs(a.b - b.b) > 48 ? 1 : 0;
        }
    }
    return match;
}

std::string Describe(stMatch const& match) {
    return std::to_string(match.differing) + " pixels differ of " + std::to_string(match.lit) + " lit";
}

// A 24-bit bottom-up BMP as the game's frame pictures are written; false on any malformed header
// or a file shorter than its pixels.
bool LoadBmp(std::string const& path, RgbaImage& out) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr std::size_t HEADER = 26;
    if (bytes.size() < HEADER || bytes[0] != 'B' || bytes[1] != 'M') return false;
    auto const u16 = [&](std::size_t at) { return static_cast<int>(bytes[at] | bytes[at + 1] << 8); };
    std::size_t const offset = static_cast<std::size_t>(u16(10)) | static_cast<std::size_t>(u16(12)) << 16;
    int const width = u16(18);
    int const height = u16(20);
    if (u16(14) != 12 || u16(24) != 24 || width < 1 || height < 1) return false;
    std::size_t const row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    if (offset < HEADER || bytes.size() < offset + row * static_cast<std::size_t>(height)) return false;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::size_t const from = offset + row * static_cast<std::size_t>(y) + static_cast<std::size_t>(x) * 3;
            std::size_t const to = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
            out.pixels[to] = bytes[from + 2];
            out.pixels[to + 1] = bytes[from + 1];
            out.pixels[to + 2] = bytes[from];
        }
    }
    return true;
}

// The index of the last frame line before the first `wanted` line after index `from`; 0 when
// either is missing.
std::size_t LastPictureBefore(std::vector<std::string> const& lines, std::string const& wanted, std::size_t from) {
    std::size_t last = 0;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i] == wanted) return last;
        if (lines[i].rfind(PICTURE_PREFIX, 0) == 0) last = i;
    }
    return 0;
}

void Keep(RgbaImage const& image, std::string const& name) {
    if (char const* const dir = std::getenv("GL_TEST_PICTURES")) {
        image.SavePPM(std::string(dir) + "/boot_through_boards_" + name + ".ppm");
    }
}

// The check page states the boot goes through, as the page of this process draws them.
struct stPageState {
    char const* name;
    bool loadPending;
    int steerCheck;
    int linkTimer;
    int ownLink;
    int otherLinks;
};
constexpr int NOT_TRIED = 0;
stPageState const WAITING{"please_wait", true, clSeqBootThread::CHECK_RUNNING, 0, NOT_TRIED, NOT_TRIED};
stPageState const STEERING{"steering_checking", false, clSeqBootThread::CHECK_RUNNING, 0, NOT_TRIED, NOT_TRIED};
stPageState const STEERING_OK{"steering_ok", false, clSeqBootThread::CHECK_PASSED, 0, NOT_TRIED, NOT_TRIED};
// One frame after the link check started: 3599 frames left.
stPageState const LINK_STARTED{"link_started", false, clSeqBootThread::CHECK_PASSED, 3599,
                               clSeqBootNetThread::LINK_CHECKING, NOT_TRIED};
// The frames on either side of it, which the comparison must tell apart from it ("060:00", "059:96").
stPageState const LINK_SET{"link_set", false, clSeqBootThread::CHECK_PASSED, 3600, clSeqBootNetThread::LINK_CHECKING,
                           NOT_TRIED};
stPageState const LINK_LATER{"link_later", false, clSeqBootThread::CHECK_PASSED, 3598,
                             clSeqBootNetThread::LINK_CHECKING, NOT_TRIED};
// The check over for the cabinet alone, its own line linked and the others failed.
stPageState const LINKED{"linked", false, clSeqBootThread::CHECK_PASSED, 0, clSeqBootNetThread::LINK_OK,
                         clSeqBootNetThread::LINK_NG};

// The check page drawn in this process over the sample tree's fonts, at the game's 1360 x 768.
class clReferencePages {
public:
    explicit clReferencePages(std::string const& sample) : m_cwd(sample), m_services(WIDTH, HEIGHT) {
        new clTestMode();
        new clApplication();
        m_target = std::make_unique<clTestFrameBuffer>(WIDTH, HEIGHT);
    }
    ~clReferencePages() {
        m_target.reset();
        clApplication::destroyInstance();
        clTestMode::destroyInstance();
    }
    clReferencePages(clReferencePages const&) = delete;
    clReferencePages& operator=(clReferencePages const&) = delete;

    bool ok() const { return m_target->ok(); }

    RgbaImage Draw(stPageState const& state) {
        clSeqBootThread page;
        page.m_load_pending = state.loadPending;
        page.m_steer_check = state.steerCheck;
        page.m_link_timer = state.linkTimer;
        page.m_link_state.fill(state.otherLinks);
        page.m_link_state[0] = state.ownLink;
        for (std::size_t merge = 4; merge < page.m_link_state.size(); ++merge) page.m_link_state[merge] = 0;
        clSpriteManager* const layer = clGraphics::getInstance()->getSpriteManager();
        glViewport(0, 0, WIDTH, HEIGHT);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        layer->begin();
        page.Draw();
        layer->end();
        layer->draw(WIDTH, HEIGHT, WIDTH, HEIGHT);
        RgbaImage const image = m_target->Read();
        Keep(image, std::string("expected_") + state.name);
        return image;
    }

private:
    ScopedWorkingDirectory m_cwd;
    clSpritePageServices m_services;
    std::unique_ptr<clTestFrameBuffer> m_target;
};

// What the frames of one boot showed, in the order they came; each frame by its number (from 1).
struct stBootSeen {
    int frames = 0;
    std::size_t firstLine = 0;  // the index of the first frame's line in the game's log
    std::size_t secondLine = 0;
    std::size_t lastLine = 0;
    int waitTextFrames = 0;  // frames with anything lit where "PLEASE WAIT..." stands
    std::optional<RgbaImage> first;
    std::optional<int> steeringFrom, steeringOkFrom, countDownFrom, linkedFrom;
    std::map<std::string, RgbaImage> kept;  // the frames looked at, by what they show
};

class BootThroughTheBoards : public GLTest {
protected:
    // Reads the game's lines until `until` has come `count` times, and looks at each boot frame as
    // its line arrives, then deletes it.
    bool Follow(std::string const& until, std::size_t count) {
        auto const deadline = std::chrono::steady_clock::now() + LIMIT;
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<std::string> const& lines = game->lines();
            for (; m_read < lines.size(); ++m_read) {
                if (lines[m_read].rfind(PICTURE_PREFIX, 0) == 0) {
                    LookAt(lines[m_read].substr(sizeof PICTURE_PREFIX - 1), m_read);
                }
            }
            if (game->countOf(until) >= count) return true;
            if (!game->readFor(std::chrono::milliseconds(20))) return false;
        }
        return false;
    }

    void LookAt(std::string const& path, std::size_t line) {
        std::string const name = fs::path(path).filename().string();  // boot<b>_<n>.bmp
        int const boot = std::atoi(name.c_str() + 4);
        int const frame = std::atoi(name.c_str() + name.find('_') + 1);
        RgbaImage image;
        bool const loaded = LoadBmp(path, image);
        fs::remove(path);
        ASSERT_TRUE(loaded) << path;
        ASSERT_EQ(WIDTH, image.width);
        ASSERT_EQ(HEIGHT, image.height);
        stBootSeen& seen = boots[boot];
        ++seen.frames;
        EXPECT_EQ(seen.frames, frame) << "every frame of the boot is written, in order";
        if (frame == 1) seen.firstLine = line;
        if (frame == 2) seen.secondLine = line;
        seen.lastLine = line;
        if (frame == 1) {
            seen.first = image;
            Keep(image, "boot" + std::to_string(boot) + "_first");
            return;
        }
        seen.waitTextFrames += Lit(image, WAIT_TEXT) > 0 ? 1 : 0;
        auto const note = [&](std::optional<int>& from, char const* what) {
            if (!from) {
                from = frame;
                seen.kept[what] = image;
                Keep(image, "boot" + std::to_string(boot) + "_" + what);
            }
        };
        if (Compare(image, steering, STEER_RESULT).same() && Compare(image, steering, HINT).same()) {
            note(seen.steeringFrom, "steering_checking");
        }
        if (Compare(image, steeringOk, STEER_RESULT).same() && Lit(image, HINT) == 0) {
            note(seen.steeringOkFrom, "steering_ok");
        }
        if (Lit(image, COUNT_DOWN) > 0) note(seen.countDownFrom, "count_down");
        if (Compare(image, linked, OWN_LINE).same()) note(seen.linkedFrom, "linked");
    }

    std::unique_ptr<clRunningGame> game;
    std::map<int, stBootSeen> boots;
    RgbaImage waiting, steering, steeringOk, linkStarted, linkSet, linkLater, linked;

private:
    std::size_t m_read = 0;
};

TEST_F(BootThroughTheBoards, APowerOnBootWaitsForTheStoreThenChecksTheWheelAndTheLinkAndAReturnFromTheTestModeLoadsNothing) {
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    {
        clReferencePages pages(sample);
        ASSERT_TRUE(pages.ok());
        waiting = pages.Draw(WAITING);
        steering = pages.Draw(STEERING);
        steeringOk = pages.Draw(STEERING_OK);
        linkStarted = pages.Draw(LINK_STARTED);
        linkSet = pages.Draw(LINK_SET);
        linkLater = pages.Draw(LINK_LATER);
        linked = pages.Draw(LINKED);
    }
    ASSERT_GT(Lit(waiting, WAIT_TEXT), 100) << "the page drawn here";

    // Cabinet 1 of 1 at its address, in a namespace of its own.
    constexpr int PCB = 0;
    constexpr int TOTAL = 1;
    constexpr int GROUP = 1;
    std::uint32_t const address = nsNetTest::CabinetAddress(GROUP, PCB, TOTAL);
    nsNetTest::clTestLan lan({address});
    if (!lan.failure().empty()) {
        GTEST_SKIP() << "NOT TESTED: no network namespaces here (" << lan.failure() << ")";
    }
    clEmulatedBoards boards;
    ASSERT_TRUE(boards.isOpen());
    TempDir run;
    TempDir pictures;
    // No boot run (minutes of courses under the software renderer) and no camera (none on a PC);
    // otherwise the sample configuration, whose window is the full 1360 x 768.
    nsRunningGame::MakeRunDirectory(sample, run.path(), {{"USE_BOOT_RUN", "FALSE"}, {"USE_CAMERA_DEVICE", "FALSE"}});
    nsNetTest::MakeSaveTree(run.path());
    std::ofstream(run.path() + "/save0/ifconfig.txt") << nsNetTest::InterfaceText(address, PCB);
    std::vector<std::string> environment = boards.environment();
    for (std::string const& variable : {std::string("GAME_LINK_ISOLATED=1"), std::string("GAME_PCB_ID=1"),
                                        std::string("GAME_TOTAL_MACHINES=1"), std::string("GAME_NET_GROUP=1"),
                                        "GAME_BOOT_PICTURES=" + pictures.path()}) {
        environment.push_back(variable);
    }
    lan.at(PCB).run([&] { game = std::make_unique<clRunningGame>(run.path(), "", environment); });
    ASSERT_TRUE(game->started());

    ASSERT_TRUE(Follow(ATTRACT_LINE, 1)) << testing::PrintToString(game->lines());
    // The test switch: into the test mode and, released, through a boot back to the attract loop.
    boards.jvs().setTestSwitch(true);
    ASSERT_TRUE(Follow(TEST_MODE_LINE, 1)) << testing::PrintToString(game->lines());
    boards.jvs().setTestSwitch(false);
    ASSERT_TRUE(Follow(ATTRACT_LINE, 2)) << testing::PrintToString(game->lines());
    game->signal(SIGTERM);
    EXPECT_EQ(0, game->waitForEnd(std::chrono::seconds(60)));
    std::vector<std::string> const& lines = game->lines();

    ASSERT_EQ(2u, boots.size()) << "the power-on boot and the boot after the test mode";
    stBootSeen const& power = boots[1];
    stBootSeen const& again = boots[2];
    ASSERT_TRUE(power.first.has_value());
    ASSERT_TRUE(again.first.has_value());

    // The power-on boot's first frame is the wait text alone, and the store loads while it stands:
    // its line comes after that frame and before the next.
    stMatch const wait = Compare(*power.first, waiting, WHOLE);
    EXPECT_TRUE(wait.same()) << "the first frame shows only PLEASE WAIT... at (704, 656): " << Describe(wait);
    EXPECT_GT(Lit(*power.first, WAIT_TEXT), 100);
    std::vector<std::size_t> loaded;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(STORE_LOADED_PREFIX, 0) == 0) loaded.push_back(i);
    }
    ASSERT_FALSE(loaded.empty()) << testing::PrintToString(lines);
    EXPECT_EQ(1u, loaded.size()) << "the store loads once, at power-on";
    EXPECT_EQ(BOOT_LINE, lines.at(power.firstLine - 1)) << "the boot's first frame";
    EXPECT_GT(loaded[0], power.firstLine);
    EXPECT_LT(loaded[0], power.secondLine) << "the store is loaded in the frame that shows the wait";
    EXPECT_EQ(0, power.waitTextFrames) << "the wait text goes with that frame";

    // Then the steering check, checking and then passed; the link check's count-down from 59.98 s
    // in its first frame, with the own line checking and marked; the own line linked; and the play
    // cycle after the boot's last frame.
    ASSERT_TRUE(power.steeringFrom.has_value()) << "STEERING CHECK  CHECKING... with the hint";
    ASSERT_TRUE(power.steeringOkFrom.has_value()) << "STEERING CHECK  OK";
    ASSERT_TRUE(power.countDownFrom.has_value()) << "the link count-down";
    ASSERT_TRUE(power.linkedFrom.has_value()) << "PCB ID:1 LINK OK";
    EXPECT_EQ(2, *power.steeringFrom) << "the check page follows the wait at once";
    EXPECT_LT(*power.steeringFrom, *power.steeringOkFrom);
    EXPECT_LT(*power.steeringOkFrom, *power.countDownFrom) << "the link check follows the steering check";
    EXPECT_LT(*power.countDownFrom, *power.linkedFrom);
    RgbaImage const& started = power.kept.at("count_down");
    stMatch const countDown = Compare(started, linkStarted, COUNT_DOWN);
    EXPECT_TRUE(countDown.same()) << "059:98 one frame after the check starts: " << Describe(countDown);
    for (RgbaImage const* other : {&linkSet, &linkLater}) {
        stMatch const near = Compare(started, *other, COUNT_DOWN);
        EXPECT_FALSE(near.same()) << "told apart from the frame before or after: " << Describe(near);
    }
    stMatch const checking = Compare(started, linkStarted, OWN_LINE);
    EXPECT_TRUE(checking.same()) << "PCB ID:1 CHECKING...: " << Describe(checking);
    RgbaImage const& link = power.kept.at("linked");
    EXPECT_GT(Mark(link, OWN_LINE), 50) << "the own cabinet's mark in (1, 1, 0.5)";
    EXPECT_GT(Mark(started, OWN_LINE), 50);
    EXPECT_EQ(power.lastLine, LastPictureBefore(lines, ATTRACT_LINE, power.firstLine))
        << "the play cycle follows the boot's last frame";

    // After the test mode: no load, and no wait text in any frame; the check page from the first.
    EXPECT_EQ(0, Lit(*again.first, WAIT_TEXT));
    EXPECT_EQ(0, again.waitTextFrames);
    stMatch const againSteering = Compare(*again.first, steering, STEER_RESULT);
    EXPECT_TRUE(againSteering.same()) << "the first frame is the check page: " << Describe(againSteering);
    ASSERT_TRUE(again.linkedFrom.has_value());
    EXPECT_EQ(again.lastLine, LastPictureBefore(lines, ATTRACT_LINE, again.firstLine));
}

}  // namespace
