// Pictures of the boot's check page over the generated sample data (its fonts), drawn at the
// game's 1360 x 768 into a frame buffer and read back: the wait text alone on the first power-on
// frame, then the steering line and hint, the link lines with the own cabinet's mark, the
// count-down and the duplicate notice, and each text as the font draws it alone, uncovered by the
// page's animation. With GL_TEST_PICTURES=DIR set the pictures are kept as DIR/boot_page_*.ppm.
#include "seq/boot/clSeqBootThread.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteFont.h"
#include "common/clSpriteManager.h"
#include "data/sprite/sprite_data.h"
#include "draw/clMMTEXCTRL.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "seq/boot/clSeqBootNetThread.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"
#include "testmode/clTestMode.h"

#include "support/SampleTreeGLTest.h"
#include "support/SpritePageServices.h"
#include "support/SpriteTestImages.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

class BootPagePicture : public SampleTreeGLTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleTreeGLTest::SetUp());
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
        SampleTreeGLTest::TearDown();
    }

    RgbaImage Render(std::string const& name, std::function<void()> const& draw) {
        clSpriteManager* const layer = clGraphics::getInstance()->getSpriteManager();
        glViewport(0, 0, WIDTH, HEIGHT);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        layer->begin();
        draw();
        layer->end();
        layer->draw(WIDTH, HEIGHT, WIDTH, HEIGHT);
        RgbaImage const image = m_target->Read();
        char const* const dir = std::getenv("GL_TEST_PICTURES");
        if (dir != nullptr && !name.empty()) {
            image.SavePPM(std::string(dir) + "/boot_page_" + name + ".ppm");
        }
        return image;
    }
    RgbaImage Shot(std::string const& name) {
        return Render(name, [this] { page->Draw(); });
    }

    // One of the page's texts, placed and coloured as the page places it; an anchor of -1 and no
    // colour leave the font's own.
    struct stText {
        char const* name;
        std::wstring text;
        float x, y;
        int anchor;
        bool coloured;
        float r, g, b;
    };
    // The box around the lit pixels, a few pixels wider on every side; empty when nothing is lit.
    static stArea LitBox(RgbaImage const& image) {
        constexpr int MARGIN = 3;
        int x0 = WIDTH, y0 = HEIGHT, x1 = -1, y1 = -1;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                stRGBA const p = At(image, x, y);
                if (p.r > 60 || p.g > 60 || p.b > 60) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
            }
        }
        if (x1 < 0) return stArea{0, 0, 0, 0};
        x0 = std::max(0, x0 - MARGIN), y0 = std::max(0, y0 - MARGIN);
        x1 = std::min(WIDTH - 1, x1 + MARGIN), y1 = std::min(HEIGHT - 1, y1 + MARGIN);
        return stArea{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    // A text drawn alone and the box around it.
    struct stAlone {
        RgbaImage picture;
        stArea box;
    };
    stAlone Alone(stText const& t) {
        RgbaImage picture = Render(std::string("text_") + t.name, [&t] {
            clSpriteFont font;
            font.setFontType(clSeqBootThread::FONT);
            if (t.anchor >= 0) font.setDatrums(t.anchor);
            font.setString(t.text, false);
            font.setPosition(t.x, t.y);
            if (t.coloured) font.setModulateColor(t.r, t.g, t.b, 1.0f);
            font.draw();
        });
        stArea const box = LitBox(picture);
        return stAlone{std::move(picture), box};
    }
    // The pixels of the text's box where the page's picture is not the text alone: whatever else
    // the page draws there hides or muddles the text.
    static int Covered(RgbaImage const& shot, stAlone const& alone) {
        int covered = 0;
        for (int y = alone.box.y; y < alone.box.y + alone.box.h; ++y) {
            for (int x = alone.box.x; x < alone.box.x + alone.box.w; ++x) {
                covered += PixelNear(At(shot, x, y), At(alone.picture, x, y), 8) ? 0 : 1;
            }
        }
        return covered;
    }
    // Draws the page for a second's frames (its animation advances one frame per draw) and expects
    // each text uncovered on every one.
    void ExpectUncovered(std::string const& name, std::vector<stText> const& texts) {
        std::vector<stAlone> alone;
        for (stText const& t : texts) {
            alone.push_back(Alone(t));
            ASSERT_GT(alone.back().box.w * alone.back().box.h, 0) << t.name << ": the text draws";
        }
        constexpr int FRAMES = 60;
        for (int frame = 0; frame < FRAMES; ++frame) {
            RgbaImage const shot = Shot(frame == 0 ? name : std::string());
            for (std::size_t i = 0; i < texts.size(); ++i) {
                stArea const& box = alone[i].box;
                EXPECT_EQ(0, Covered(shot, alone[i])) << texts[i].name << " on frame " << frame << " in the box ("
                                                      << box.x << ", " << box.y << ") " << box.w << " x " << box.h;
            }
            if (HasFailure()) return;
        }
    }
    static std::wstring LinkLine(int pcb, int state) {
        char line[64];
        std::snprintf(line, sizeof line, "PCB ID:%d %s   %s", pcb, clSeqBootThread::LinkStateText(state),
                      "           ");
        return std::wstring(line, line + std::char_traits<char>::length(line));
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

// The page animation plays over the page on every frame: wherever its pictures are, they leave
// each text as the font draws it alone (the own cabinet's mark is drawn over line 1 on purpose).
TEST_F(BootPagePicture, ThePageAnimationCoversNoneOfThePageTexts) {
    page->m_load_pending = false;
    page->m_steer_check = clSeqBootThread::CHECK_RUNNING;
    page->m_link_timer = 3599;
    page->m_link_state = {clSeqBootNetThread::LINK_OK, clSeqBootNetThread::LINK_CHECKING, 0, 0, 0, 0, 0, 0};
    ExpectUncovered("steering_checking_texts", {
        {"steering_label", L"STEERING CHECK", 112.0f, 90.0f, -1, false, 0, 0, 0},
        {"steering_result", L"CHECKING...", 380.0f, 90.0f, -1, false, 0, 0, 0},
        {"hint", L"Please don't touch a Steering.", 600.0f, 400.0f, DATRUMS_CENTER_TOP, true, 1.0f, 0.5f, 0.5f},
        {"link_header", L"              LINK                   ", 320.0f, 192.0f, DATRUMS_CENTER_TOP, false, 0, 0, 0},
        {"line_2", LinkLine(2, clSeqBootNetThread::LINK_CHECKING), 380.0f, 256.0f, DATRUMS_CENTER_TOP, true, 1, 1, 1},
        {"line_3", LinkLine(3, 0), 380.0f, 288.0f, DATRUMS_CENTER_TOP, true, 1, 1, 1},
        {"line_4", LinkLine(4, 0), 380.0f, 320.0f, DATRUMS_CENTER_TOP, true, 1, 1, 1},
        {"count_down", L"059:98", 1120.0f, 656.0f, -1, false, 0, 0, 0},
    });

    page->m_steer_check = clSeqBootThread::CHECK_PASSED;
    page->m_link_error = true;
    page->m_link_state.fill(clSeqBootNetThread::LINK_NG);
    ExpectUncovered("duplicate_texts", {
        {"steering_ok", L"OK", 380.0f, 90.0f, -1, false, 0, 0, 0},
        {"notice",
         L"\u3000\u3000\u3000\u3000Duplicate PCB-IDs found.\n"
         L"\u3000\u3000\u3000\u3000Correct this by going to TEST MODE,\n"
         L"\u3000\u3000\u3000\u3000select GAME OPTION and under PCB-ID,\n"
         L"\u3000\u3000\u3000\u3000TOTAL MACHINE settings change the value.",
         320.0f, 416.0f, DATRUMS_CENTER_TOP, false, 0, 0, 0},
    });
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
