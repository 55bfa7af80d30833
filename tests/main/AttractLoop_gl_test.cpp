// The whole program's attract loop after the boot, set up as a PC runs it (a network namespace of
// its own holding the cabinet's address) and linked to a second cabinet, a net_cabinet process in
// a namespace of its own that watches what the game publishes: the pages in their order with the
// hold times of the sample configuration's 55 frames a second, the join states the observer sees
// in turn, the title's city picture alternating from San Francisco to London, and the link mark,
// drawn while player data moves and only then. The screen is read from a display of the test's
// own, where the game's window is the only one, at the origin.
#include "EmulatedBoards.h"
#include "RunningGame.h"
#include "ScreenGrab.h"
#include "SmallRunDirectory.h"
#include "data/sprite/stImageFileData.h"
#include "data/sprite/sprite_data.h"
#include "datagen/SpriteWords.h"
#include "network/CabinetProcesses.h"
#include "support/SampleTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using nsRunningGame::clEmulatedBoards;
using nsRunningGame::clOwnDisplay;
using nsRunningGame::clRunningGame;
using nsRunningGame::GrabScreen;

using Rgb = std::array<int, 3>;

constexpr char ATTRACT_LINE[] = "[SEQ] attract: close the window, press Escape or q, or Ctrl-C to quit";
constexpr char NOTICE_HELD[] = "[SEQ] logo: notice held 109 frames";
constexpr char TITLE_SHOWN[] = "[SEQ] title: shown 220 frames after its fade-in";
// The lines each attract page starts with.
constexpr std::array<char const*, 5> PAGE_LINES = {"[SEQ] logo", "[SEQ] maker logo", "[SEQ] live camera",
                                                   "[SEQ] attract demo", "[SEQ] title"};

// Join states of the attract pages.
constexpr int JOIN_LOGO = 1;
constexpr int JOIN_MAKER_LOGO = 2;
constexpr int JOIN_TITLE = 4;

// The game is cabinet 0 of two, the observer cabinet 1.
constexpr int TOTAL = 2;
constexpr int GAME_PCB = 0;
constexpr int OBSERVER_PCB = 1;
// The PIN player the observer sends to the game during the first title.
constexpr int SENT_SERIAL = 7;

// The sample configuration's 55 frames a second, paced; a small window and no boot run.
std::vector<std::pair<std::string, std::string>> const SMALL_WITHOUT_BOOT_RUN = {
    {"USE_BOOT_RUN", "FALSE"}, {"VIDEO_XSIZE", "320"},     {"RENDER_3D_XSIZE", "320"}, {"MAIN_XSIZE", "320"},
    {"VIDEO_YSIZE", "180"},    {"RENDER_3D_YSIZE", "180"}, {"MAIN_YSIZE", "180"},      {"MAP_MESH_FAR_CLIP", "3000.0"}};

// The small window shows the top left of the pages' 1360 x 768 layout, pixel for pixel.
constexpr int WINDOW_W = 320;
constexpr int WINDOW_H = 180;

// The title's backgrounds in the image table.
constexpr int LONDON_IMAGE = 707;
constexpr int SAN_FRANCISCO_IMAGE = 360;
// The link mark's picture and where its animation puts it (layout pixels).
constexpr int LINK_MARK_IMAGE = 553;
constexpr int LINK_MARK_X = 16;
constexpr int LINK_MARK_Y = 16;

Rgb const BLACK = {0, 0, 0};

// The panel colour of a picture of the sample tree, as drawn over the black screen.
Rgb PlaceholderColour(int id) {
    nsToolkit::Rgba const colour = nsDataGen::SpritePanelColour(id);
    int const a = colour[3];
    return {colour[0] * a / 255, colour[1] * a / 255, colour[2] * a / 255};
}

bool Near(Rgb const& a, Rgb const& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 24;
}

// A pixel of a picture of the screen, counted from its top left (the pictures keep their rows
// from the bottom).
Rgb PixelAt(RgbaImage const& picture, int x, int y) {
    stRGBA const p = picture.at(x, picture.height - 1 - y);
    return {p.r, p.g, p.b};
}

bool InMark(int x, int y) {
    int const w = static_cast<int>(ImageFileList[LINK_MARK_IMAGE].size[0]);
    int const h = static_cast<int>(ImageFileList[LINK_MARK_IMAGE].size[1]);
    return x >= LINK_MARK_X && x < LINK_MARK_X + w && y >= LINK_MARK_Y && y < LINK_MARK_Y + h;
}

// What a picture shows of a page whose plain colour is `page` (black for the logo pages, the city
// for the title): how much of the window outside the mark's place shows that colour, and how many
// pixels of the mark's place show neither it nor the black ink of the pictures' labels.
struct stLook {
    int plain = 0;
    int plainOf = 0;
    int mark = 0;

    // The page stands in full: most of the window outside the mark's place shows its colour.
    bool clear() const { return 2 * plain > plainOf; }
    // The mark covers its place: most of the 256 x 128 picture differs from the page.
    bool marked() const { return mark > 8000; }
};

stLook Look(RgbaImage const& picture, Rgb const& page) {
    stLook look;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            Rgb const pixel = PixelAt(picture, x, y);
            if (InMark(x, y)) {
                look.mark += !Near(pixel, page) && pixel[0] + pixel[1] + pixel[2] > 90 ? 1 : 0;
            } else {
                ++look.plainOf;
                look.plain += Near(pixel, page) ? 1 : 0;
            }
        }
    }
    return look;
}

// What the screen showed while one page ran.
struct stPageSeen {
    std::string page;        // its start line
    int pictures = 0;
    int clearPictures = 0;   // pictures in which the page stood in full
    int markedPictures = 0;  // clear pictures with the link mark
    RgbaImage clear;   // the first clear picture
    RgbaImage marked;  // the first marked one
};

// Where pictures go when GL_TEST_PICTURES names a directory; empty otherwise.
std::string PictureDirectory() {
    char const* const dir = std::getenv("GL_TEST_PICTURES");
    return dir != nullptr ? dir : "";
}

// The run directory of the game as cabinet pcb of TOTAL on the test's LAN, and the address its
// namespace holds in save0/ifconfig.txt (what the address script prints on a cabinet).
void MakeLinkedRunDirectory(std::string const& root, int pcb) {
    nsNetTest::MakeSaveTree(root);
    std::ofstream(root + "/save0/ifconfig.txt")
        << nsNetTest::InterfaceText(nsNetTest::CabinetAddress(nsNetTest::GROUP, pcb, TOTAL), pcb);
}

// The game, linked to the observer, and the screen it draws on.
class AttractLoop : public ::testing::Test {
protected:
    // Looks at the screen until `count` lines equal to `until` have arrived, and keeps what each page
    // showed in `seen`, by the index of its start line. `onPage` is called once with each page's
    // start line as it is first seen.
    template <typename OnPage>
    void Watch(std::string const& until, std::size_t count, OnPage&& onPage) {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(900);
        while (game->countOf(until) < count && std::chrono::steady_clock::now() < deadline) {
            std::vector<std::string> const& lines = game->lines();
            auto const start = std::find_if(lines.rbegin(), lines.rend(), [](std::string const& line) {
                return std::find(PAGE_LINES.begin(), PAGE_LINES.end(), line) != PAGE_LINES.end();
            });
            if (start != lines.rend()) {
                std::size_t const index = static_cast<std::size_t>(lines.rend() - start) - 1;
                bool const first = seen.count(index) == 0;
                stPageSeen& page = seen[index];
                page.page = *start;
                if (first) {
                    onPage(page.page);
                }
                Record(page);
            }
            if (!game->readFor(std::chrono::milliseconds(30))) {
                break;
            }
        }
    }

    // The pages seen with that start line, in order.
    std::vector<stPageSeen> Pages(std::string const& line) const {
        std::vector<stPageSeen> pages;
        for (auto const& [index, page] : seen) {
            if (page.page == line) pages.push_back(page);
        }
        return pages;
    }

    // In this order, so that the game goes before its display.
    std::unique_ptr<clOwnDisplay> display;
    std::unique_ptr<clRunningGame> game;
    std::map<std::size_t, stPageSeen> seen;

private:
    // A title stands in full in one of its two cities; the logo pages are black where the small
    // window looks (their pictures lie in the middle of the layout).
    void Record(stPageSeen& page) {
        RgbaImage const picture = GrabScreen(display->name(), WINDOW_W, WINDOW_H);
        if (picture.pixels.empty()) {
            return;
        }
        ++page.pictures;
        std::vector<Rgb> plains = {BLACK};
        if (page.page == "[SEQ] title") {
            plains = {PlaceholderColour(SAN_FRANCISCO_IMAGE), PlaceholderColour(LONDON_IMAGE)};
        }
        for (Rgb const& plain : plains) {
            stLook const look = Look(picture, plain);
            if (!look.clear()) {
                continue;
            }
            if (page.clearPictures++ == 0) {
                page.clear = picture;
            }
            if (look.marked() && page.markedPictures++ == 0) {
                page.marked = picture;
            }
        }
    }
};

TEST_F(AttractLoop, AfterTheBootTheLinkedGameShowsItsPagesInTurnWithTheirHoldsCitiesAndTheLinkMarkOnlyWhilePlayerDataMoves) {
    std::string const sample = SampleTreeRoot();
    ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
    nsNetTest::clTestLan lan({nsNetTest::CabinetAddress(nsNetTest::GROUP, GAME_PCB, TOTAL),
                              nsNetTest::CabinetAddress(nsNetTest::GROUP, OBSERVER_PCB, TOTAL)});
    if (!lan.failure().empty()) {
        GTEST_SKIP() << "NOT TESTED: no network namespaces here (" << lan.failure() << ")";
    }
    display = std::make_unique<clOwnDisplay>();
    ASSERT_FALSE(display->name().empty()) << "no display of the test's own";
    clEmulatedBoards boards;
    ASSERT_TRUE(boards.isOpen());

    // The observer boots as a cabinet does: it takes part in the boot merge, then only watches. Its
    // link keeps the game's pace, as a second cabinet of the installation does: the game draws with
    // software here, at a fraction of its frames on a loaded machine, and a partner at a cabinet's
    // 60 link frames a second would take it for gone between its keep-alives.
    TempDir observerRoot;
    MakeLinkedRunDirectory(observerRoot.path(), OBSERVER_PCB);
    nsNetTest::clCabinetProcess observer(lan.at(OBSERVER_PCB), observerRoot.path(), OBSERVER_PCB, 10, TOTAL,
                                         {"follow=" + std::to_string(GAME_PCB)});
    ASSERT_TRUE(observer.started());
    observer.send("merge 1");

    TempDir run;
    nsRunningGame::MakeRunDirectory(sample, run.path(), SMALL_WITHOUT_BOOT_RUN);
    MakeLinkedRunDirectory(run.path(), GAME_PCB);
    std::vector<std::string> environment = boards.environment();
    for (char const* variable : {"GAME_LINK_ISOLATED=1", "GAME_PCB_ID=1", "GAME_TOTAL_MACHINES=2", "GAME_NET_GROUP=1"}) {
        environment.emplace_back(variable);
    }
    // The demo's replays (whole race scenes) drawn in one frame of eight and without anisotropic
    // filtering, a loop over each pixel's texel footprint in Mesa's software renderer: the pages
    // looked at are the logos and the titles.
    environment.emplace_back("GAME_SCENE_DRAW_EVERY=8");
    environment.emplace_back("MESA_EXTENSION_OVERRIDE=-GL_EXT_texture_filter_anisotropic -GL_ARB_texture_filter_anisotropic");
    // Started from the namespace's thread, the game lives on that namespace's network.
    lan.at(GAME_PCB).run([&] { game = std::make_unique<clRunningGame>(run.path(), display->name(), environment); });
    ASSERT_TRUE(game->started());
    ASSERT_TRUE(game->waitForLine(ATTRACT_LINE, std::chrono::seconds(300))) << testing::PrintToString(game->lines());
    // A player of the observer's own, sent to the game once the first title has begun.
    observer.send("store " + std::to_string(SENT_SERIAL) + " 4000 4000");

    bool sent = false;
    Watch("[SEQ] maker logo", 3, [&](std::string const& page) {
        if (page == "[SEQ] title" && !sent) {
            observer.send("send " + std::to_string(SENT_SERIAL) + " " + std::to_string(1 << GAME_PCB) + " 0 0 0");
            sent = true;
        }
    });
    std::vector<std::array<int, 4>> const states = observer.stateChanges();
    game->signal(SIGTERM);
    EXPECT_EQ(0, game->waitForEnd(std::chrono::seconds(60))) << testing::PrintToString(game->lines());

    // The pages in their order, with the notice's and the title's frames, up to the third maker
    // logo. The stop was asked for once the test had read that page's line; on a loaded machine the
    // test reads late, and the game may have gone on to the next page before the signal reached it.
    std::vector<std::string> shown;
    int makerLogos = 0;
    for (std::string const& line : game->lines()) {
        bool const page = std::find(PAGE_LINES.begin(), PAGE_LINES.end(), line) != PAGE_LINES.end();
        if (page || line.rfind("[SEQ] logo:", 0) == 0 || line.rfind("[SEQ] title:", 0) == 0) shown.push_back(line);
        if (line == "[SEQ] maker logo" && ++makerLogos == 3) break;
    }
    std::vector<std::string> const pages = {"[SEQ] logo",       NOTICE_HELD,          "[SEQ] maker logo",
                                            "[SEQ] live camera", "[SEQ] attract demo", "[SEQ] title",
                                            TITLE_SHOWN,         "[SEQ] maker logo",   "[SEQ] live camera",
                                            "[SEQ] attract demo", "[SEQ] title",        TITLE_SHOWN,
                                            "[SEQ] maker logo"};
    EXPECT_EQ(pages, shown) << testing::PrintToString(game->lines());

    // The observer saw the game's join states 1, 2 and 4 in turn after its boot, linked throughout.
    std::vector<int> published;
    for (std::array<int, 4> const& change : states) {
        if (published.empty() || published.back() != change[GAME_PCB]) published.push_back(change[GAME_PCB]);
    }
    auto const logo = std::find(published.begin(), published.end(), JOIN_LOGO);
    auto const maker = std::find(logo, published.end(), JOIN_MAKER_LOGO);
    auto const title = std::find(maker, published.end(), JOIN_TITLE);
    EXPECT_TRUE(title != published.end()) << "join states seen: " << testing::PrintToString(published);
    EXPECT_TRUE(std::find(logo, title, 0) == title) << "the link held from the logo to the title: "
                                                    << testing::PrintToString(published);

    // The first title shows San Francisco, the next London.
    std::vector<stPageSeen> const titles = Pages("[SEQ] title");
    ASSERT_EQ(2u, titles.size());
    Rgb const sanFrancisco = PlaceholderColour(SAN_FRANCISCO_IMAGE);
    Rgb const london = PlaceholderColour(LONDON_IMAGE);
    ASSERT_FALSE(titles[0].clear.pixels.empty()) << "the first title was never seen in full";
    ASSERT_FALSE(titles[1].clear.pixels.empty()) << "the second title was never seen in full";
    EXPECT_TRUE(Look(titles[0].clear, sanFrancisco).clear()) << "the first title shows San Francisco";
    EXPECT_FALSE(Look(titles[0].clear, london).clear());
    EXPECT_TRUE(Look(titles[1].clear, london).clear()) << "the next title shows London";
    EXPECT_FALSE(Look(titles[1].clear, sanFrancisco).clear());

    // The link mark: never on the logo pages, before anything moved; on the first title while the
    // observer's player arrives and waits to be stored; no longer on the second, the player stored
    // between the pages.
    std::vector<stPageSeen> logoPages = Pages("[SEQ] logo");
    for (stPageSeen const& page : Pages("[SEQ] maker logo")) logoPages.push_back(page);
    int logoPictures = 0;
    for (stPageSeen const& page : logoPages) {
        logoPictures += page.clearPictures;
        EXPECT_EQ(0, page.markedPictures) << page.page << ": no player data moves yet";
    }
    EXPECT_GT(logoPictures, 0) << "the logo pages were never seen";
    EXPECT_GT(titles[0].markedPictures, 0) << "the mark shows while the observer's player arrives";
    EXPECT_EQ(0, titles[1].markedPictures) << "the player is stored: nothing moves";
    EXPECT_GT(titles[1].clearPictures, 0);

    std::string const dir = PictureDirectory();
    if (!dir.empty()) {
        titles[0].clear.SavePPM(dir + "/attract_loop_first_title.ppm");
        if (!titles[0].marked.pixels.empty()) titles[0].marked.SavePPM(dir + "/attract_loop_first_title_link_mark.ppm");
        titles[1].clear.SavePPM(dir + "/attract_loop_second_title.ppm");
        if (!logoPages.empty() && !logoPages.front().clear.pixels.empty()) {
            logoPages.front().clear.SavePPM(dir + "/attract_loop_logo.ppm");
        }
    }
}

}  // namespace
