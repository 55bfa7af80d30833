// The widget base: its starting state, where a widget's sprites go (the sequence layer, or its
// private manager for the own-batch kind) and what deleting a widget through the base releases.
#include "seq/util/menu/cl2DAnimeBase.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "common/clSpriteManager.h"
#include "data/anime/sprite_anime_data.h"
#include "system/clAppSystem.h"

#include "support/SpriteLayerTest.h"
#include "support/TempDir.h"
#include "toolkit/AnmWriter.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

namespace {

constexpr int ANIME = 38;   // an animation number whose file the test writes
constexpr int PICTURE = 120;  // the image every frame's one element shows
constexpr int FRAMES = 3;     // the player takes the image once per element

// A widget written the way every widget is: its segment set and sprites loaded in the
// constructor, released in its own destructor.
class clProbeWidget : public cl2DAnimeBase {
public:
    // The animation number has to be set before loadSprite, which takes the images of that
    // animation. The own batch is attached only when asked for, so one class covers both kinds of
    // widget.
    explicit clProbeWidget(bool ownBatch) : m_own_batch(ownBatch) {
        m_anime->setAnime(ANIME, 4, 0, 0, 1);
        m_anime->loadSprite();
        if (m_own_batch) {
            AttachOwnBatch();
        }
    }
    // Runs before the base destructor, while m_anime still exists, and gives back the images taken
    // in the constructor.
    ~clProbeWidget() override { m_anime->freeSprite(); }
    void Update() override { m_anime->update(); }
    void Draw() override {
        if (m_own_batch) {
            DrawOwnBatch(false);
        } else {
            m_anime->draw();
        }
    }

private:
    bool m_own_batch;
};

class WidgetBaseTest : public SpriteLayerTest {
protected:
    void SetUp() override {
        SpriteLayerTest::SetUp();
        // Entered before the animation is written, because the path in the table is relative and
        // must end up inside the temporary directory.
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
        clAppSystem::create();
        images->solid(PICTURE, 16, 16, {255, 0, 0, 255});
        boost::filesystem::path const path(sprite_anime_data_file[ANIME]);
        boost::filesystem::create_directories(path.parent_path());
        // Three frames with one element each make three uses of the picture, the number by which
        // the release test expects its user count to rise.
        std::vector<nsToolkit::stAnmFrame> frames(FRAMES);
        for (auto& frame : frames) {
            frame.elements.push_back(nsToolkit::AnmPlace(PICTURE, 10, 20));
        }
        std::ofstream(path.string(), std::ios::binary) << nsToolkit::WriteAnm(frames);
    }
    void TearDown() override {
        clAppSystem::destroy();
        // The temporary directory is left here, before m_dir is destroyed and removes it.
        m_cwd.reset();
        SpriteLayerTest::TearDown();
    }
    static int Users(int id) { return clImageResourceManager::getInstance()->control(id).users; }
    // Closes the layer so that its packets can be counted, then opens it again for the next draw.
    // The count covers what was drawn since the last begin: the own-batch case expects 0 although
    // the case before it left 1.
    static std::size_t LayerPackets() {
        layer()->end();
        std::size_t const n = layer()->getPackets().size();
        layer()->begin();
        return n;
    }

    TempDir m_dir;
    // A pointer, because the change of directory takes effect on construction and has to wait for
    // SetUp. Declared after m_dir, it is also destroyed before it.
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
};

TEST_F(WidgetBaseTest, AFreshWidgetIsUnconfirmedAtStateOneWithAnUntouchedDummyBox) {
    cl2DAnimeBase const base;
    EXPECT_FALSE(base.m_is_change);
    EXPECT_FALSE(base.m_is_decide);
    EXPECT_FALSE(base.m_is_appear);
    EXPECT_EQ(1, base.m_state);
    EXPECT_FLOAT_EQ(1.0f, base.m_dummy_box.m_scale_x);
    EXPECT_FLOAT_EQ(1.0f, base.m_dummy_box.m_scale_y);
    EXPECT_FLOAT_EQ(0.0f, base.m_dummy_box.m_x);
    ASSERT_NE(nullptr, base.getAnime());
    EXPECT_EQ(layer(), base.getAnime()->getSpriteManager());
    // Even a widget that attached no own batch has a private manager; its animation simply does
    // not use it.
    EXPECT_NE(layer(), base.getSpriteManager());
}

TEST_F(WidgetBaseTest, AWidgetDrawsIntoTheSequenceLayerAndAnOwnBatchWidgetIntoItsPrivateManager) {
    struct stCase {
        char const* name;
        bool own_batch;
        std::size_t layer_packets;
        std::size_t private_packets;
    };
    // Both counts are checked in each case, so a widget that drew into both places, or into the
    // wrong one, fails.
    for (stCase const c : {stCase{"sequence layer", false, 1, 0}, stCase{"own batch", true, 0, 1}}) {
        clProbeWidget widget(c.own_batch);
        widget.Update();
        widget.Draw();
        EXPECT_EQ(c.layer_packets, LayerPackets()) << c.name;
        EXPECT_EQ(c.private_packets, widget.getSpriteManager()->getPackets().size()) << c.name;
    }
}

TEST_F(WidgetBaseTest, DeletingAWidgetThroughTheBaseReleasesTheImagesItsAnimationTook) {
    for (bool const ownBatch : {false, true}) {
        int const before = Users(PICTURE);
        // Held by a base pointer so that reset() deletes through the base: freeSprite is reached
        // only because the destructor is virtual.
        std::unique_ptr<cl2DAnimeBase> widget = std::make_unique<clProbeWidget>(ownBatch);
        // Checks that the images were really taken; without this, a widget that loaded nothing
        // would pass the release check below.
        EXPECT_EQ(before + FRAMES, Users(PICTURE)) << ownBatch;
        widget->Draw();
        widget.reset();
        EXPECT_EQ(before, Users(PICTURE)) << ownBatch;
    }
}

}  // namespace
