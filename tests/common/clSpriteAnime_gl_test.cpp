// The animation player: play modes frame by frame, ranges, refused files, what each element
// enters into the sprite manager, image swaps and the objects that take an element's place.
#include "common/clFileCacheManager.h"
#include "common/clFileSizeManager.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "common/clSpriteAnimeCluster.h"
#include "common/clSpriteAnimeDummyBox.h"
#include "common/clSpriteFont.h"
#include "common/clSpriteManager.h"
#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_uv_data.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"

#include "support/GLTestWindow.h"
#include "support/SpriteTestImages.h"
#include "toolkit/AnmWriter.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using nsToolkit::AnmPlace;
using nsToolkit::stAnmElement;
using nsToolkit::stAnmFrame;

namespace {

constexpr int FIRST_LABEL = 100;  // frame i of a labelled animation shows image 100 + i
constexpr int CAUTION = 7;        // animation numbers whose files the tests write
constexpr int FINISH = 8;

// Gives each test an empty directory for animation files, images 100 to 119 of 8 x 8 pixels, and a
// sprite manager whose packets can be read back without drawing to the window.
class AnimeTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
        clAppSystem::create();
        images = std::make_unique<SpriteTestImages>();
        for (int i = 0; i < 20; ++i) {
            images->size(FIRST_LABEL + i, 8, 8);
        }
        sprites = std::make_unique<clSpriteManager>(64);
    }
    void TearDown() override {
        // Released in the reverse of the order in SetUp, so the sprite manager goes before the
        // images and the application system.
        sprites.reset();
        images.reset();
        clAppSystem::destroy();
        m_cwd.reset();
        GLTest::TearDown();
    }

    // The path comes from the game's own table and is relative, so the file lands in the test's
    // directory. It has to be written before the setAnime that loads it; writing again replaces
    // the earlier content.
    void Write(int number, std::string const& bytes) {
        boost::filesystem::path const path(sprite_anime_data_file[number]);
        boost::filesystem::create_directories(path.parent_path());
        std::ofstream(path.string(), std::ios::binary) << bytes;
    }

    // n frames, frame i showing image 100 + i at (i, 0).
    void WriteLabelled(int number, int n) {
        std::vector<stAnmFrame> frames(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            frames[static_cast<size_t>(i)].elements.push_back(AnmPlace(FIRST_LABEL + i, static_cast<float>(i), 0));
        }
        Write(number, nsToolkit::WriteAnm(frames));
    }

    // The packets one draw of the animation enters.
    std::vector<clSpriteManager::stPacket> Drawn(clSpriteAnime& anime) {
        // Drawing does not advance the animation, so repeated calls without an update show the
        // same frame. The packets are returned by value and stay valid after the next begin.
        sprites->begin();
        anime.draw();
        sprites->end();
        return sprites->getPackets();
    }

    // The frame shown after the draw: -1 when nothing is entered.
    int Shown(clSpriteAnime& anime) {
        auto const packets = Drawn(anime);
        // Looking at the first packet is enough for labelled files, which hold one element in each
        // frame.
        return packets.empty() ? -1 : packets[0].image - FIRST_LABEL;
    }

    TempDir m_dir;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
    std::unique_ptr<SpriteTestImages> images;
    std::unique_ptr<clSpriteManager> sprites;
};

TEST_F(AnimeTest, EveryPlayModeShowsItsFramesUpdateByUpdate) {
    WriteLabelled(CAUTION, 10);
    struct stCase {
        char const* name;
        int mode;
        int start;
        int count;
        int wait;
        int frameRate;
        std::vector<int> shown;  // after each update; -1 hidden
        int boundFrom;           // the update (1 first) from which isBound holds; 0 never
    };
    // A count of 0 means up to the end of the file: start 7 of 10 plays 7, 8, 9. Adding 128 to the
    // mode plays the range from its end, so start 4 with count 3 runs 6, 5, 4. The bound update is
    // frames times wait: 3 * 3 = 9 for the vanishing case, which is also the update that hides it,
    // so frame 9 shows for two updates instead of three. At 30 frames a second an update moves two
    // frames, and 10 / 2 = 5.
    std::vector<stCase> const cases = {
        {"hold", 4, 0, 0, 1, 60, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}, 10},
        {"vanish", 5, 0, 0, 1, 60, {0, 1, 2, 3, 4, 5, 6, 7, 8, -1, -1}, 10},
        {"vanish, wait 3", 5, 7, 0, 3, 60, {7, 7, 7, 8, 8, 8, 9, 9, -1, -1}, 9},
        {"loop", 6, 2, 4, 1, 60, {2, 3, 4, 5, 2, 3, 4, 5, 2}, 4},
        {"ping-pong", 7, 0, 4, 1, 60, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3}, 4},
        {"hold backward", 132, 4, 3, 1, 60, {6, 5, 4, 4, 4}, 3},
        {"return backward", 131, 4, 3, 1, 60, {6, 5, 4, 6, 6, 6}, 3},
        {"still frame", 1, 3, 1, 1, 60, {3, 3, 3}, 1},
        {"hidden from the start", 2, 0, 3, 1, 60, {-1, -1, -1, -1}, 3},
        {"hold at 30 frames a second", 4, 0, 0, 1, 30, {0, 2, 4, 6, 8, 9, 9}, 5},
    };
    for (stCase const& c : cases) {
        // The rate lives in the shared application system, so it is set for each case; otherwise
        // the value of the case before would carry over.
        clAppSystem::getInstance()->setFrameRate(c.frameRate);
        clSpriteAnime anime(sprites.get());
        anime.setAnime(CAUTION, c.mode, c.start, c.count, c.wait);
        ASSERT_TRUE(static_cast<bool>(anime)) << c.name;
        std::vector<int> shown;
        int boundFrom = 0;
        // The first update after setAnime still shows the start frame, so the first entry of each
        // list belongs to update 1.
        for (std::size_t u = 1; u <= c.shown.size(); ++u) {
            anime.update();
            shown.push_back(Shown(anime));
            if (boundFrom == 0 && anime.isBound()) {
                boundFrom = static_cast<int>(u);
            }
        }
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(boundFrom, c.boundFrom) << c.name;
    }
}

TEST_F(AnimeTest, ARangeThatDoesNotFitTheFileStopsTheAnimationUntilAFileIsLoadedAgain) {
    WriteLabelled(CAUTION, 10);
    clSpriteAnime anime(sprites.get());
    // With 10 frames numbered 0 to 9, these are a start just past the end, a count one too long, a
    // negative start, and a range whose second frame would be 10.
    for (auto const& range : {std::pair<int, int>{10, 0}, {0, 11}, {-1, 1}, {9, 2}}) {
        anime.setAnime(CAUTION, 4, range.first, range.second, 1);
        EXPECT_FALSE(static_cast<bool>(anime)) << range.first << "," << range.second;
        EXPECT_EQ(anime.getFrames(), 0);
    }
    // This form takes mode, start, count and wait but no animation number, so it needs a file
    // already held, and the refused range above has left none.
    anime.setAnime(4, 0, 0, 1);  // the restart form is refused
    EXPECT_FALSE(static_cast<bool>(anime));
    anime.update();
    EXPECT_EQ(Shown(anime), -1);
    // Mode 1 with a bad range is bound at once, so that nobody waits for its end.
    anime.setAnime(CAUTION, 1, 10, 0, 1);
    EXPECT_TRUE(anime.isBound());
    anime.setAnime(CAUTION, 4, 2, 0, 1);
    ASSERT_TRUE(static_cast<bool>(anime));
    // This is the length of the file, not the 8 frames that play from start 2.
    EXPECT_EQ(anime.getFrames(), 10);
    anime.setAnime(6, 5, 2, 1);  // restart on the file held
    // No update has run, so the restart itself must have moved the animation to frame 5.
    EXPECT_EQ(Shown(anime), 5);
}

// A scene's cache key freed while one of its animations still plays a cached file leaves the
// entry to its last user; that animation loading a file again (the same one or another) must not
// read the bytes its own letting go has just freed.
TEST_F(AnimeTest, LoadingAgainAfterTheCacheKeyWasFreedUnderTheAnimationReadsWholeFrames) {
    constexpr int SCENE_KEY = 5;
    WriteLabelled(CAUTION, 10);
    WriteLabelled(FINISH, 4);
    new clFileSizeManager();
    new clFileCacheManager();
    // Destroys both managers when the test is left, also when a failed ASSERT returns early. The
    // animations are local to the loop and so are gone by then, and the file cache goes before the
    // size manager that was created ahead of it.
    struct stCaches {
        ~stCaches() {
            clFileCacheManager::destroyInstance();
            clFileSizeManager::destroyInstance();
        }
    } const caches;
    clFileCacheManager& cache = *clFileCacheManager::getInstance();
    struct stCase {
        char const* name;
        int next;    // the animation loaded after the key was freed
        int frames;  // its frame count
    };
    stCase const cases[] = {{"the same file", CAUTION, 10}, {"another file", FINISH, 4}};
    for (stCase const& c : cases) {
        // Each pass enters the file anew, which depends on the pass before having left no entry
        // behind.
        ASSERT_EQ(cache.entry(sprite_anime_data_file[CAUTION], SCENE_KEY), 0) << c.name;
        cache.loadWait(SCENE_KEY);
        cache.startLoad(clFileCacheManager::SPLIT_NONE);
        // The load finishes outside this thread, so it is polled for; the deadline turns a load
        // that never ends into a failed check instead of a hanging test.
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!cache.isLoad(sprite_anime_data_file[CAUTION]) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(cache.isLoad(sprite_anime_data_file[CAUTION])) << c.name;
        clSpriteAnime anime(sprites.get());
        anime.setAnime(CAUTION, 4, 0, 0, 1);
        ASSERT_TRUE(static_cast<bool>(anime)) << c.name;
        cache.freeKey(SCENE_KEY);
        EXPECT_TRUE(cache.isEntry(sprite_anime_data_file[CAUTION])) << c.name << ": the animation still holds it";
        // Start frame 2 exists in both files, the shorter of which has frames 0 to 3, and shows
        // the same image number in each.
        anime.setAnime(c.next, 4, 2, 0, 1);
        ASSERT_TRUE(static_cast<bool>(anime)) << c.name;
        EXPECT_EQ(anime.getFrames(), c.frames) << c.name;
        EXPECT_EQ(Shown(anime), 2) << c.name;
        // This holds for the same file too: the entry is gone while the animation goes on playing,
        // so its frames no longer depend on the cache.
        EXPECT_FALSE(cache.isEntry(sprite_anime_data_file[CAUTION])) << c.name << ": freed with its last user";
    }
}

TEST_F(AnimeTest, MissingShortAndMalformedFilesLeaveTheAnimationWithoutDataAndSaySo) {
    clSpriteAnime anime(sprites.get());
    anime.setAnime(0, 4, 0, 0, 1);  // row 0: the empty path
    EXPECT_FALSE(static_cast<bool>(anime));
    anime.setAnime(CAUTION, 4, 0, 0, 1);  // no file
    EXPECT_FALSE(static_cast<bool>(anime));

    struct stCase {
        char const* name;
        std::string bytes;
        char const* logged;
    };
    // A header that promises one frame, with neither a frame table nor element records behind it.
    // This case asks for no log text.
    std::string const eight = nsToolkit::WriteAnmRaw(1, {}, {});
    // A frame entry is a first record and a count, so {3, 1} points at record 3 of a file that
    // holds just record 0. In the two count cases the log has to name the count itself, not the
    // frame table, which is far too short for 65536 frames.
    std::vector<stCase> const cases = {
        {"eight bytes", eight, nullptr},
        {"no frames", nsToolkit::WriteAnmRaw(0, {{0, 1}}, {AnmPlace(2, 0, 0)}), "frame count 0"},
        {"65536 frames", nsToolkit::WriteAnmRaw(65536, {{0, 1}}, {AnmPlace(2, 0, 0)}), "frame count 65536"},
        {"records outside", nsToolkit::WriteAnmRaw(1, {{3, 1}}, {AnmPlace(2, 0, 0)}), "element records"},
    };
    for (stCase const& c : cases) {
        Write(CAUTION, c.bytes);
        // The capture covers the load alone and has to be ended before the next pass starts
        // another.
        testing::internal::CaptureStderr();
        anime.setAnime(CAUTION, 4, 0, 0, 1);
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(static_cast<bool>(anime)) << c.name;
        // Updating and drawing an animation without data must do nothing rather than read frames.
        anime.update();
        EXPECT_EQ(Shown(anime), -1) << c.name;
        if (c.logged != nullptr) {
            EXPECT_NE(log.find(std::string(sprite_anime_data_file[CAUTION]) + ": refused"), std::string::npos) << log;
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
    }
    // A number outside the table leaves the file held alone.
    WriteLabelled(CAUTION, 3);
    anime.setAnime(CAUTION, 4, 0, 0, 1);
    ASSERT_TRUE(static_cast<bool>(anime));
    anime.setAnime(120, 4, 0, 0, 1);
    EXPECT_FALSE(static_cast<bool>(anime));
    // The refused number is not taken over, so the animation still reports the file it holds
    // although it has stopped.
    EXPECT_EQ(anime.getAnimeNumber(), CAUTION);
}

TEST_F(AnimeTest, ABlendCodeOutsideTheToolsRangeDrawsWithNormalBlending) {
    std::vector<stAnmElement> elements;
    for (std::int32_t code : {255, 15, -1, 0}) {
        // The elements stand 10 apart, at x = 0, 10, 20 and 30.
        stAnmElement e = AnmPlace(FIRST_LABEL, 10.0f * static_cast<float>(elements.size()), 0);
        e.blend = code;
        elements.push_back(e);
    }
    Write(CAUTION, nsToolkit::WriteAnm(std::vector<stAnmFrame>{stAnmFrame{elements}}));
    clSpriteAnime anime(sprites.get());
    anime.setAnime(CAUTION, 4, 0, 0, 1);
    ASSERT_TRUE(static_cast<bool>(anime)) << "the file is played";
    auto const packets = Drawn(anime);
    // A strange blend code must cost neither the file nor the element, so as many packets are
    // expected as there were elements.
    ASSERT_EQ(packets.size(), elements.size());
    // Code 0 is the tool's normal blending: every other code draws the same way.
    for (clSpriteManager::stPacket const& packet : packets) {
        EXPECT_EQ(packet.blend, nsSprite::BLEND_NORMAL);
    }
}

TEST_F(AnimeTest, ElementsEnterImagesAndAtlasRectanglesPlacedByTheAnimation) {
    // A negative number names a row of ImageUVList: -2 takes the image and rectangle of row 2.
    // Blend code 8 comes out as BLEND_ADD and code 9, used below, as BLEND_SUB.
    stAnmElement uv = AnmPlace(-2, 4, 6);
    uv.blend = 8;
    stAnmElement plain = AnmPlace(FIRST_LABEL, 10, 20);
    plain.a = 2.0f;
    plain.d = 3.0f;
    plain.mul = {256, 128, 256, 512};
    plain.add = {0, 0, 64, 0};
    plain.blend = 9;
    // The first five elements must enter nothing: 0, 1 and 1619 give no image, and -1 and -384
    // give no atlas rectangle. That leaves two packets out of seven elements.
    std::vector<stAnmFrame> const frames = {
        {{AnmPlace(0, 0, 0), AnmPlace(1, 0, 0), AnmPlace(1619, 0, 0), AnmPlace(-1, 0, 0), AnmPlace(-384, 0, 0), uv, plain}}};
    Write(CAUTION, nsToolkit::WriteAnm(frames));
    // The rectangles are fractions of the atlas, so its size is needed to turn them into pixels.
    images->size(ImageUVList[2].imageId, 1024, 1024);
    clSpriteAnime anime(sprites.get());
    anime.setAnime(CAUTION, 4, 0, 0, 1);
    anime.setPosition(100, 50, 5);
    // These factors multiply those of the element: red is 256/256 * 128/256 = 0.5, green 128/256 *
    // 1 = 0.5, and alpha 512/256 = 2, which is not cut back to 1. The red offset of 10 comes from
    // here, the blue one of 64/256 from the element.
    anime.setColorTransform(128, 256, 256, 256, 10, 0, 0, 0);
    auto const packets = Drawn(anime);
    ASSERT_EQ(packets.size(), 2u);
    clSpriteManager::stPacket const& atlas = packets[1];  // depth 0 sorts after depth 5
    EXPECT_EQ(atlas.image, ImageUVList[2].imageId);
    // The atlas element does not take the depth of 5 given to setPosition, whereas the plain image
    // does. This is why the two packets come out in the reverse of their order in the frame.
    EXPECT_EQ(atlas.depth, 0.0f);
    EXPECT_EQ(atlas.blend, nsSprite::BLEND_ADD);
    EXPECT_FLOAT_EQ(atlas.uv[0].x, ImageUVList[2].left);
    EXPECT_FLOAT_EQ(atlas.uv[2].y, ImageUVList[2].bottom);
    // The position of the animation is added to that of the element: 100 + 4 and 50 + 6.
    EXPECT_NEAR(atlas.vertex[0].x, 104.0f, 1e-3f);
    EXPECT_NEAR(atlas.vertex[2].x, 104.0f + 1024.0f * ImageUVList[2].width, 1e-3f);
    EXPECT_NEAR(atlas.vertex[2].y, 56.0f + 1024.0f * ImageUVList[2].height, 1e-3f);

    clSpriteManager::stPacket const& image = packets[0];
    EXPECT_EQ(image.image, FIRST_LABEL);
    EXPECT_EQ(image.depth, 5.0f);
    EXPECT_EQ(image.blend, nsSprite::BLEND_SUB);
    EXPECT_NEAR(image.vertex[2].x, 110.0f + 16.0f, 1e-3f);  // 8 x 8 image scaled 2 x 3
    EXPECT_NEAR(image.vertex[2].y, 70.0f + 24.0f, 1e-3f);
    // Multipliers scale (256 = 1.0), offsets add (1/256 of a channel).
    EXPECT_FLOAT_EQ(image.modulate[0], 0.5f);
    EXPECT_FLOAT_EQ(image.modulate[1], 0.5f);
    EXPECT_FLOAT_EQ(image.modulate[3], 2.0f);
    EXPECT_FLOAT_EQ(image.offset[0], 10.0f / 256.0f);
    EXPECT_FLOAT_EQ(image.offset[2], 0.25f);

    // Turned a quarter and scaled by 2 about the animation's position.
    anime.setScale(2, 2);
    anime.setRotate(1.57079632679f);
    auto const turned = Drawn(anime);
    // The element's offset (10, 20) is scaled to (20, 40), and the quarter turn maps (x, y) to
    // (-y, x), giving (-40, 20) from the position.
    EXPECT_NEAR(turned[0].vertex[0].x, 100.0f - 40.0f, 1e-3f);
    EXPECT_NEAR(turned[0].vertex[0].y, 50.0f + 20.0f, 1e-3f);
}

TEST_F(AnimeTest, ReplacementsSwapImagesAndHandElementsToObjects) {
    // Frame 0 holds images 100 and 101, and frame 1 holds image 100 alone, so that the second
    // element can be seen to disappear.
    std::vector<stAnmFrame> const frames = {
        {{AnmPlace(FIRST_LABEL, 0, 0), [] {
              stAnmElement box = AnmPlace(FIRST_LABEL + 1, 10, 20);
              box.a = 2.0f;
              box.d = 3.0f;
              return box;
          }()}},
        {{AnmPlace(FIRST_LABEL, 0, 0)}},
    };
    Write(CAUTION, nsToolkit::WriteAnm(frames));
    clSpriteAnime anime(sprites.get());
    anime.setAnime(CAUTION, 6, 0, 0, 1);
    anime.setPosition(100, 50);

    anime.setImageReplace(FIRST_LABEL, FIRST_LABEL + 5);
    EXPECT_EQ(Drawn(anime).at(0).image, FIRST_LABEL + 5);
    anime.setImageReplace(FIRST_LABEL, 1);  // 1 hides every element of the image
    EXPECT_EQ(Drawn(anime).size(), 1u);
    // A later replacement for the same image takes the place of the earlier one, so this result
    // comes from the row number and not from the hiding above.
    anime.setImageReplaceUV(FIRST_LABEL, 384);  // a UV row outside the table: nothing
    EXPECT_EQ(Drawn(anime).size(), 1u);
    // Replacing with 0 removes the replacement, and both elements are drawn again.
    anime.setImageReplace(FIRST_LABEL, 0);
    EXPECT_EQ(Drawn(anime).size(), 2u);

    clSpriteAnimeDummyBox box;
    // The animation keeps the pointer and writes to the object on each draw, so the object must
    // outlive the draws that follow.
    anime.setImageReplace(FIRST_LABEL + 1, &box);
    auto const drawn = Drawn(anime);
    ASSERT_EQ(drawn.size(), 1u);  // the box's element enters no sprite
    // The box receives the element's place with the position added, 100 + 10 and 50 + 20, and its
    // scales from a and d.
    EXPECT_EQ(box.m_x, 110.0f);
    EXPECT_EQ(box.m_y, 70.0f);
    EXPECT_EQ(box.m_scale_x, 2.0f);
    EXPECT_EQ(box.m_scale_y, 3.0f);
    EXPECT_EQ(box.m_color[0], 256);
    anime.setAnime(6, 1, 1, 1);  // frame 1 lacks the element
    Drawn(anime);
    // When the frame shown has no element for the object, its scale is set to 0 while its place
    // keeps the last value. The replacement itself survives the restart.
    EXPECT_EQ(box.m_scale_x, 0.0f);
    EXPECT_EQ(box.m_scale_y, 0.0f);
    EXPECT_EQ(box.m_x, 110.0f);

    // A text takes the element's diagonal as its scale; an object is replaced by a later image swap.
    clSpriteFont text(sprites.get());
    anime.setImageReplace(FIRST_LABEL, &text);
    Drawn(anime);
    EXPECT_EQ(text.getX(), 100.0f);
    EXPECT_EQ(text.getScaleX(), 1.0f);
    anime.setImageReplace(FIRST_LABEL, FIRST_LABEL + 2);
    EXPECT_EQ(Drawn(anime).at(0).image, FIRST_LABEL + 2);
}

TEST_F(AnimeTest, ImageReferencesCountEveryElementOccurrence) {
    // Two frames share the records of image 102; the UV element takes its atlas.
    Write(CAUTION, nsToolkit::WriteAnmRaw(2, {{0, 2}, {0, 1}}, {AnmPlace(FIRST_LABEL + 2, 0, 0), AnmPlace(-2, 0, 0)}));
    // Frame 0 uses records 0 and 1 and frame 1 uses record 0 again, so image 102 occurs twice and
    // the atlas once.
    clImageResourceManager const& ir = *clImageResourceManager::getInstance();
    int const atlas = ImageUVList[2].imageId;
    images->solid(FIRST_LABEL + 2, 4, 4, {255, 255, 255, 255});
    images->solid(atlas, 4, 4, {255, 255, 255, 255});
    clSpriteAnime anime(sprites.get());
    anime.setAnime(CAUTION, 6, 0, 0, 1);
    anime.loadSprite();
    EXPECT_EQ(ir.control(FIRST_LABEL + 2).users, 2);
    EXPECT_EQ(ir.control(atlas).users, 1);
    // Freeing has to give back exactly what loadSprite took; a count per distinct image would
    // leave one user behind on image 102.
    anime.freeSprite();
    EXPECT_EQ(ir.control(FIRST_LABEL + 2).users, 0);
    EXPECT_EQ(ir.control(atlas).users, 0);
}

TEST_F(AnimeTest, AClusterPlaysItsAnimationsInNumberOrder) {
    WriteLabelled(CAUTION, 4);
    clSpriteAnimeCluster cluster;
    // Number 3 is set up before number 1, so playing in the order of creation would give the
    // packets the other way round.
    cluster[3].setSpriteManager(sprites.get());
    cluster[1].setSpriteManager(sprites.get());
    cluster[3].setAnime(CAUTION, 6, 2, 0, 1);
    cluster[1].setAnime(CAUTION, 6, 0, 0, 1);
    // Without sorting the packets stay in the order they were entered, which is the order in which
    // the cluster drew.
    sprites->setSort(false);
    sprites->begin();
    cluster.update();
    cluster.draw();
    sprites->end();
    auto const packets = sprites->getPackets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].image, FIRST_LABEL);
    EXPECT_EQ(packets[1].image, FIRST_LABEL + 2);
    // Clearing removes the animation with that number and leaves number 3 in place.
    cluster.clear(1);
    EXPECT_EQ(cluster.size(), 1);
}

TEST_F(AnimeTest, AReplacedElementShowsTheReplacementAtItsPlace) {
    // The screen size is global, so it is saved here and put back at the end. The checks in
    // between are EXPECTs, which do not leave the test early and skip that.
    int const SCREEN[2] = {SCREEN_W, SCREEN_H};
    SCREEN_W = GLTestWindow::WIDTH;
    SCREEN_H = GLTestWindow::HEIGHT;
    EnsureSpriteShaders();
    images->solid(FIRST_LABEL, 16, 16, {255, 0, 0, 255});      // the placeholder: red
    images->solid(FIRST_LABEL + 1, 16, 16, {0, 255, 0, 255});  // the content: green
    Write(CAUTION, nsToolkit::WriteAnm({{{AnmPlace(FIRST_LABEL, 20, 30)}}}));
    Write(FINISH, nsToolkit::WriteAnm({{{AnmPlace(FIRST_LABEL + 1, 0, 0)}}}));
    clSpriteAnime screen(sprites.get());
    clSpriteAnime content(sprites.get());
    screen.setAnime(CAUTION, 6, 0, 0, 1);
    content.setAnime(FINISH, 6, 0, 0, 1);
    // One animation can stand in for an element of another: the outer one hands over the place,
    // and the inner one enters its own sprites there.
    screen.setImageReplace(FIRST_LABEL, &content);
    ClearWindow(0, 0, 0, 1);
    sprites->begin();
    // The outer animation has to draw first, since its draw is what gives the inner one its place
    // for this frame.
    screen.draw();
    content.draw();
    sprites->end();
    sprites->draw(0, 0, 0, 0);
    RgbaImage const shot = ReadPixels(0, 0, 128, 128);
    // The square covers 20 to 35 across and 30 to 45 down, so (28, 38) is near its centre. Rows
    // are read from the bottom, hence 127 - 38. Red here would mean that the placeholder had been
    // drawn too.
    EXPECT_TRUE(PixelNear(shot.at(28, 127 - 38), {0, 255, 0, 255}, 2));
    // The content file puts its square at (0, 0), so green at (8, 8) would mean that it had not
    // been moved.
    EXPECT_TRUE(PixelNear(shot.at(8, 127 - 8), {0, 0, 0, 255}, 2));
    SCREEN_W = SCREEN[0];
    SCREEN_H = SCREEN[1];
}

}  // namespace
