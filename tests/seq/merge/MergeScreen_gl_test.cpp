// Pictures of the boot merge screen over the generated sample data (its fonts), drawn at the
// game's 1360 x 768 into a frame buffer and read back: the title, the cabinet rows, the warning in
// its red and the time left, then the count rows of the transfer. With GL_TEST_PICTURES=DIR set
// the pictures are kept as DIR/merge_screen_*.ppm.
#include "seq/merge/clSeqGhostMergeThread.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteManager.h"
#include "data/sprite/sprite_data.h"
#include "draw/clMMTEXCTRL.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"
#include "system/clGraphics.h"

#include "support/SampleTreeGLTest.h"
#include "support/SpritePageServices.h"
#include "support/SpriteTestImages.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using M = clSeqGhostMergeThread;

constexpr int WIDTH = 1360;
constexpr int HEIGHT = 768;

// Screen rectangles, y downwards.
struct stArea {
    int x, y, w, h;
};
constexpr stArea TITLE{480, 192, 120, 30};
constexpr stArea LEFT_OF_TITLE{380, 192, 95, 30};
constexpr stArea TIME{1120, 656, 120, 30};
constexpr stArea LEFT_OF_TIME{1000, 656, 115, 30};
constexpr stArea MESSAGE_UPPER{300, 352, 760, 32};
constexpr stArea MESSAGE_LOWER{300, 384, 760, 32};
constexpr stArea MESSAGE_BAND{0, 330, WIDTH, 110};
stArea Row(int pcb) {
    return stArea{480, 224 + 32 * pcb, 400, 30};
}

class MergeScreenPicture : public SampleTreeGLTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleTreeGLTest::SetUp());
        m_services = std::make_unique<clSpritePageServices>(WIDTH, HEIGHT);

        m_target = std::make_unique<clTestFrameBuffer>(WIDTH, HEIGHT);
        ASSERT_TRUE(m_target->ok());

        // A boot merge after its party decision: two members, one cabinet out, one still checked.
        fiber.m_mode = M::MODE_BOOT;
        fiber.m_is_start = true;
        fiber.m_step = M::STEP_PRE_DATA;
        fiber.m_party_disp = {M::DISP_MEMBER, M::DISP_MEMBER, M::DISP_NOT_MEMBER, M::DISP_BLANK};
        fiber.m_party = {true, true, false, false};
        fiber.m_message = M::MESSAGE_POWER;
        fiber.m_disp_time = 17998.0f;
    }
    void TearDown() override {
        m_target.reset();
        m_services.reset();
        SampleTreeGLTest::TearDown();
    }

    // The fiber's drawing alone over black, read back; the sprites it entered into *entered.
    RgbaImage Shot(std::string const& name, int* entered = nullptr) {
        clSpriteManager* const layer = clGraphics::getInstance()->getSpriteManager();
        glViewport(0, 0, WIDTH, HEIGHT);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        layer->begin();
        fiber.Draw();
        layer->end();
        if (entered != nullptr) {
            *entered = layer->getCount();
        }
        layer->draw(WIDTH, HEIGHT, WIDTH, HEIGHT);
        RgbaImage const image = m_target->Read();
        if (char const* const dir = std::getenv("GL_TEST_PICTURES")) {
            image.SavePPM(std::string(dir) + "/merge_screen_" + name + ".ppm");
        }
        return image;
    }
    static stRGBA At(RgbaImage const& image, int x, int y) { return image.at(x, HEIGHT - 1 - y); }
    // Pixels of the area bright in every channel: white text.
    static int White(RgbaImage const& image, stArea area) {
        return Count(image, area, [](stRGBA p) { return p.r > 160 && p.g > 160 && p.b > 160; });
    }
    // Pixels of the area in the warning's red (1, 0.3, 0.3): red well above green and blue.
    static int Red(RgbaImage const& image, stArea area) {
        return Count(image, area, [](stRGBA p) { return p.r > 120 && p.g < p.r / 2 && p.b < p.r / 2; });
    }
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
    // The mean x of the red pixels of an area.
    static double RedCentre(RgbaImage const& image, stArea area) {
        double sum = 0.0;
        int count = 0;
        for (int y = area.y; y < area.y + area.h; ++y) {
            for (int x = area.x; x < area.x + area.w; ++x) {
                stRGBA const p = At(image, x, y);
                if (p.r > 120 && p.g < p.r / 2 && p.b < p.r / 2) {
                    sum += x;
                    ++count;
                }
            }
        }
        return count > 0 ? sum / count : -1.0;
    }

    M fiber;
    std::unique_ptr<clSpritePageServices> m_services;
    std::unique_ptr<clTestFrameBuffer> m_target;
};

TEST_F(MergeScreenPicture, TitleRowsWarningAndTimeStandWhereTheScreenPutsThem) {
    RgbaImage const shot = Shot("party");
    EXPECT_GT(White(shot, TITLE), 100) << "MERGE";
    EXPECT_EQ(0, White(shot, LEFT_OF_TITLE)) << "the title starts at x 480";
    for (int pcb = 0; pcb < 3; ++pcb) {
        EXPECT_GT(White(shot, Row(pcb)), 150) << "row " << pcb;
    }
    EXPECT_EQ(0, White(shot, Row(3))) << "a blank row";
    // "MERGE NG" and "MERGE OK" differ in their last two letters only.
    stArea const tail0{480 + 16 * 6, Row(0).y, 40, 30};
    stArea const tail2{480 + 16 * 6, Row(2).y, 40, 30};
    EXPECT_NE(White(shot, tail0), White(shot, tail2));

    // Two lines of warning, centred on the screen's middle column around y 384, in red only.
    EXPECT_GT(Red(shot, MESSAGE_UPPER), 200) << "Data merging, TEST MODE unavailable.";
    EXPECT_GT(Red(shot, MESSAGE_LOWER), 200) << "Please do not turn off the power.";
    EXPECT_EQ(0, White(shot, MESSAGE_BAND)) << "the warning has no white";
    EXPECT_NEAR(WIDTH / 2.0, RedCentre(shot, MESSAGE_BAND), 24.0);

    EXPECT_GT(White(shot, TIME), 100) << "299:96";
    EXPECT_EQ(0, White(shot, LEFT_OF_TIME)) << "the time starts at x 1120";
}

TEST_F(MergeScreenPicture, DuringTheTransferOnlyTheMembersRowsShowTheirCounts) {
    RgbaImage const party = Shot("before_transfer");
    fiber.m_step = M::STEP_TRANSFER;
    fiber.m_total_pin = 1000;
    fiber.m_total_npl = 800;
    RgbaImage const transfer = Shot("transfer");
    for (int pcb = 0; pcb < 2; ++pcb) {
        stArea const row = Row(pcb);
        stArea const far{row.x + 200, row.y, 400, row.h};
        EXPECT_GT(White(transfer, far), 100) << "the long counts row " << pcb;
        EXPECT_EQ(0, White(party, far)) << "the short party row " << pcb;
    }
    EXPECT_EQ(0, White(transfer, Row(2))) << "not a member";
}

TEST_F(MergeScreenPicture, AnAttractMergeAndAnUnstartedOrFinishedFiberDrawNothing) {
    struct stCase {
        char const* name;
        int mode;
        bool start;
        bool finish;
    };
    for (stCase const& c : {stCase{"attract", M::MODE_ATTRACT, true, false}, stCase{"unstarted", M::MODE_BOOT, false, false},
                            stCase{"finished", M::MODE_BOOT, true, true}, stCase{"mode 0", M::MODE_NONE, true, false}}) {
        SCOPED_TRACE(c.name);
        fiber.m_mode = c.mode;
        fiber.m_is_start = c.start;
        fiber.m_is_finish = c.finish;
        int entered = -1;
        Shot(std::string("none_") + (c.mode == M::MODE_NONE ? "mode0" : c.name), &entered);
        EXPECT_EQ(c.mode == M::MODE_NONE ? 1 : 0, entered > 0 ? 1 : 0) << "mode 0 draws as the boot does";
    }
}

}  // namespace
