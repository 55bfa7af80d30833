// Pictures of the boot's check page over the generated sample data (its fonts), drawn at the
// game's 1360 x 768 into a frame buffer and read back: the wait text alone on the first power-on
// frame, then the steering line and hint, the link lines with the own cabinet's mark, the
// count-down and the duplicate notice. With GL_TEST_PICTURES=DIR set the pictures are kept as
// DIR/boot_page_*.ppm.
#include "seq/boot/clSeqBootThread.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteManager.h"
#include "data/sprite/sprite_data.h"
#include "draw/clMMTEXCTRL.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "seq/boot/clSeqBootNetThread.h"
#include "system/ScreenSize.h"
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

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int WIDTH = 1360;
constexpr int HEIGHT = 768;

// Screen rectangles, y downwards.
struct stArea {
    int x, y, w, h;
};
constexpr stArea WAIT_TEXT{560, 636, 290, 40};
constexpr stArea STEER_LABEL{112, 90, 240, 30};
constexpr stArea STEER_RESULT{380, 90, 400, 30};
constexpr stArea HINT{300, 400, 600, 30};
constexpr stArea COUNT_DOWN{1120, 656, 120, 30};
constexpr stArea NOTICE{0, 440, WIDTH, 100};  // below the hint
stArea Line(int pcb) {  // pcb 1-4
    return stArea{0, 224 + 32 * (pcb - 1), WIDTH, 30};
}

class BootPagePicture : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::string const root = SampleTreeRoot();
        ASSERT_FALSE(root.empty());
        m_cwd = std::make_unique<ScopedWorkingDirectory>(root);
        m_services = std::make_unique<clSpritePageServices>(WIDTH, HEIGHT);
        new clTestMode();
        new clApplication();
        m_target = std::make_unique<clTestFrameBuffer>(WIDTH, HEIGHT);
        ASSERT_TRUE(m_target->ok());
        page = std::make_unique<clSeqBootThread>();
    }
    void TearDown() override {
        page.reset();
        m_target.reset();
        clApplication::destroyInstance();
        clTestMode::destroyInstance();
        m_services.reset();
        m_cwd.reset();
        GLTest::TearDown();
    }

    RgbaImage Shot(std::string const& name) {
        clSpriteManager* const layer = clGraphics::getInstance()->getSpriteManager();
        glViewport(0, 0, WIDTH, HEIGHT);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        layer->begin();
        page->Draw();
        layer->end();
        layer->draw(WIDTH, HEIGHT, WIDTH, HEIGHT);
        RgbaImage const image = m_target->Read();
        if (char const* const dir = std::getenv("GL_TEST_PICTURES")) {
            image.SavePPM(std::string(dir) + "/boot_page_" + name + ".ppm");
        }
        return image;
    }
    static stRGBA At(RgbaImage const& image, int x, int y) { return image.at(x, HEIGHT - 1 - y); }
    template <class tTest>
    static int Count(RgbaImage const& image, stArea area, tTest test) {
        int count = 0;
        for (int y = area.y; y < area.y + area.h; ++y) {
            for (int x = area.x; x < area.x + area.w; ++x) {
                count += test(At(image, x, y)) ? 1 : 0;
            }
        }
        return count;
    }
    static int White(RgbaImage const& image, stArea area) {
        return Count(image, area, [](stRGBA p) { return p.r > 160 && p.g > 160 && p.b > 160; });
    }
    // The own cabinet's mark (1, 1, 0.5): yellow-white, blue well below red and green.
    static int Mark(RgbaImage const& image, stArea area) {
        return Count(image, area,
                     [](stRGBA p) { return p.r > 160 && p.g > 160 && p.b < p.r * 3 / 4 && p.b > p.r / 4; });
    }
    // The hint's (1, 0.5, 0.5): red above green and blue, which stay alike.
    static int Pink(RgbaImage const& image, stArea area) {
        return Count(image, area, [](stRGBA p) { return p.r > 160 && p.g < p.r * 3 / 4 && p.b < p.r * 3 / 4; });
    }
    static int Lit(RgbaImage const& image, stArea area) {
        return Count(image, area, [](stRGBA p) { return p.r > 60 || p.g > 60 || p.b > 60; });
    }

    std::unique_ptr<clSeqBootThread> page;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
    std::unique_ptr<clSpritePageServices> m_services;
    std::unique_ptr<clTestFrameBuffer> m_target;
};

TEST_F(BootPagePicture, WhileTheStoreLoadsOnlyTheWaitTextIsShown) {
    ASSERT_TRUE(page->m_load_pending) << "a power-on boot";
    RgbaImage const shot = Shot("please_wait");
    EXPECT_GT(White(shot, WAIT_TEXT), 100) << "PLEASE WAIT... centred on (704, 656)";
    stArea const above{0, 0, WIDTH, 600};
    EXPECT_EQ(0, Lit(shot, above)) << "no steering or link lines";
}

TEST_F(BootPagePicture, TheSteeringCheckShowsItsHintAndTheLinkLinesMarkTheOwnCabinet) {
    page->m_load_pending = false;
    page->m_steer_check = clSeqBootThread::CHECK_RUNNING;
    page->m_link_timer = 3599;
    page->m_link_state = {clSeqBootNetThread::LINK_OK, clSeqBootNetThread::LINK_CHECKING, 0, 0, 0, 0, 0, 0};
    RgbaImage const checking = Shot("steering_checking");
    EXPECT_GT(White(checking, STEER_LABEL), 100) << "STEERING CHECK";
    EXPECT_GT(White(checking, STEER_RESULT), 100) << "CHECKING...";
    EXPECT_GT(Pink(checking, HINT), 100) << "Please don't touch a Steering.";
    EXPECT_GT(White(checking, COUNT_DOWN), 100) << "059:98";
    EXPECT_GT(Mark(checking, Line(1)), 50) << "PCB ID:1 in (1, 1, 0.5)";
    for (int pcb = 2; pcb <= 4; ++pcb) {
        EXPECT_EQ(0, Mark(checking, Line(pcb))) << "no mark on line " << pcb;
        EXPECT_GT(White(checking, Line(pcb)), 100) << "PCB ID:" << pcb;
    }
    EXPECT_EQ(0, Lit(checking, NOTICE));

    page->m_steer_check = clSeqBootThread::CHECK_PASSED;
    RgbaImage const passed = Shot("steering_ok");
    EXPECT_EQ(0, Pink(passed, HINT)) << "the hint goes with the check";
    EXPECT_GT(White(passed, STEER_RESULT), 20) << "OK";
    EXPECT_LT(White(passed, STEER_RESULT) * 2, White(checking, STEER_RESULT)) << "OK is much shorter";
}

TEST_F(BootPagePicture, ALinkErrorShowsTheDuplicateNoticeAndNoCountDown) {
    page->m_load_pending = false;
    page->m_steer_check = clSeqBootThread::CHECK_PASSED;  // the link check follows the steering check
    page->m_link_timer = 1200;
    page->m_link_error = true;
    page->m_link_state.fill(clSeqBootNetThread::LINK_NG);
    RgbaImage const shot = Shot("duplicate");
    EXPECT_GT(White(shot, NOTICE), 400) << "the notice's lines";
    EXPECT_EQ(0, Lit(shot, COUNT_DOWN));
    EXPECT_EQ(0, Pink(shot, HINT));
}

TEST_F(BootPagePicture, TheLinkStateAndSteeringTextsFollowTheirTables) {
    struct {
        int state;
        char const* text;
    } const links[] = {{0, "           "}, {1, "CHECKING..."}, {2, "LINK OK    "}, {3, "NG         "}, {9, "           "}};
    for (auto const& c : links) {
        EXPECT_STREQ(c.text, clSeqBootThread::LinkStateText(c.state)) << c.state;
    }
    struct {
        bool power;
        int check;
        char const* text;
    } const steering[] = {{true, 0, "NO CHECK"},   {true, 1, "CHECKING..."}, {true, 2, "ERROR"},
                          {true, 3, "OK"},         {false, 0, "Steering wheel Power OFF"},
                          {false, 2, "Steering wheel Power OFF"}};
    for (auto const& c : steering) {
        EXPECT_STREQ(c.text, clSeqBootThread::SteeringText(c.power, c.check)) << c.power << " " << c.check;
    }
}

}  // namespace
