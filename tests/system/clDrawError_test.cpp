// The error screen's state: which lines each error shows, the wheel-board codes, the sway, and the
// test mode's warning lines. Its pictures are checked by clDrawError_gl_test.
#include "ApplicationFixture.h"

#include "common/ScreenSize.h"
#include "system/clHandleError.h"
#include "system/q7jvio/q7jvio.h"
#include "testmode/TestModeFont.h"

#include <string>
#include <vector>

namespace {

// Each wide character is cut down to one char on its own, with no encoding step. That is exact for
// plain ASCII, which is all the expected lines contain.
std::string Narrow(std::wstring const& text) {
    return std::string(text.begin(), text.end());
}

// The screen is a singleton, so every test creates it anew and destroys it afterwards. Without
// that, the type, the lines and the sway angle of one test would be the starting state of the
// next.
class ErrorScreen : public ::testing::Test {
protected:
    void SetUp() override { clDrawError::create(); }
    void TearDown() override { clDrawError::destroyInstance(); }
    static clDrawError& screen() { return *clDrawError::getInstance(); }
};

TEST_F(ErrorScreen, EachTypeShowsItsCodeAndDescription) {
    struct stCase {
        int type;
        char const* code;
        char const* text;
    };
    // Type 15 is absent because it has no screen. Type 19 splits one message over both lines, with
    // its second half in the code line. The two blanks in type 10's text are part of the expected
    // string.
    stCase const cases[] = {
        {1, "E10", "Overrun error"},       {2, "E11", "Framing error"},        {3, "E12", "Parity error"},
        {4, "E13", "RAM error"},           {5, "E14", "Volume error"},         {6, "E15", "Over current error"},
        {7, "E16", "Volume error"},        {8, "E17", "Over speed error"},     {9, "E18", "Motor current error"},
        {10, "E19", "Current Sensor  error"}, {11, "E20", "Power ON error"},   {12, "E21", "Link error"},
        {13, "E30", "Connection error"},   {14, "E50", "Camera error"},        {16, "E01", "Coin error"},
        {17, "E02", "Coin error"},         {18, "E03", "Coin error"},
        {19, "therefore, game is currently in EMERGENCY MODE.", "CAMERA POWER has been manually set to OFF,"},
    };
    for (stCase const& c : cases) {
        // Type 0 takes the screen down and empties both lines first, so a type that set nothing
        // could not pass on what the previous case left behind.
        screen().setError(0, 0);
        screen().setError(c.type, 0);
        EXPECT_TRUE(screen().m_show) << c.type;
        EXPECT_EQ(screen().getType(), static_cast<std::uint32_t>(c.type));
        EXPECT_EQ(Narrow(screen().getCode()), c.code) << c.type;
        EXPECT_EQ(Narrow(screen().getText()), c.text) << c.type;
    }
}

TEST_F(ErrorScreen, ATypeWithoutAScreenHidesItAndEmptiesBothLines) {
    // These are the "no error" type, the number just past the last type 19, and a negative one.
    // Type 13 goes up before each, so that hiding and emptying are real changes.
    for (int type : {0, 20, -1}) {
        screen().setError(13, 0);
        screen().setError(type, 0);
        EXPECT_FALSE(screen().m_show) << type;
        EXPECT_TRUE(screen().getCode().empty()) << type;
        EXPECT_TRUE(screen().getText().empty()) << type;
    }
}

// The board's numbering is not the one shown. "E10" from the board becomes type 7 and appears as
// "E16", while a shown "E10" is type 1, the board's "E02". Text after the third character is
// ignored, as "E05 motor" shows.
TEST_F(ErrorScreen, WheelBoardCodesMapByTheirFirstThreeCharacters) {
    struct stCase {
        char const* code;
        int type;
        char const* shownCode;
    };
    stCase const cases[] = {
        {"E02", 1, "E10"},  {"E03", 2, "E11"},  {"E04", 3, "E12"},  {"E05 motor", 4, "E13"}, {"E07", 5, "E14"},
        {"E08", 6, "E15"},  {"E10", 7, "E16"},  {"E11", 8, "E17"},  {"E12", 9, "E18"},       {"E13", 10, "E19"},
        {"E14", 11, "E20"}, {"E20", 12, "E21"}, {"E60", 13, "E30"},
    };
    for (stCase const& c : cases) {
        screen().setError(0, 0);
        EXPECT_EQ(screen().setError(c.code, 0), c.type) << c.code;
        EXPECT_TRUE(screen().m_show) << c.code;
        EXPECT_EQ(Narrow(screen().getCode()), c.shownCode) << c.code;
    }
}

TEST_F(ErrorScreen, ACodeTheTableDoesNotKnowIsRefusedAndTheScreenStaysAsItWas) {
    // The list covers a code missing from the table, the same with trailing text, two strings
    // shorter than three characters, an empty string and null.
    char const* const codes[] = {"E15", "E99 board", "E1", "\x01x", "", nullptr};
    for (char const* code : codes) {
        SCOPED_TRACE(code != nullptr ? code : "null");
        screen().setError(13, 0);
        ASSERT_TRUE(screen().m_show);
        EXPECT_EQ(screen().setError(code, 0), -1);
        // A refused code returns -1 and clears only the shown flag. The type and both lines still
        // belong to type 13, unlike type 15 below, which empties the code line too.
        EXPECT_FALSE(screen().m_show);
        EXPECT_EQ(screen().getType(), 13u);
        EXPECT_EQ(Narrow(screen().getCode()), "E30");
        EXPECT_EQ(Narrow(screen().getText()), "Connection error");
    }
    screen().setError(15, 0);
    EXPECT_FALSE(screen().m_show) << "type 15 has no screen";
    EXPECT_EQ(Narrow(screen().getCode()), "");
}

// The coin variant has its own flag, m_coin_shown, and leaves m_show false. Its texts also differ
// from those setError gives the same numbers: 16 is "COIN ERROR1" here and "Coin error" there.
TEST_F(ErrorScreen, TheCoinVariantHasItsOwnLinesAndABlankThirdLine) {
    screen().SetErrorCoin(16);
    EXPECT_TRUE(screen().m_coin_shown);
    EXPECT_FALSE(screen().m_show);
    EXPECT_EQ(Narrow(screen().getText()), "COIN ERROR1");
    EXPECT_EQ(Narrow(screen().getCode()), "E01");
    EXPECT_EQ(Narrow(screen().getCoinLine()), " ");
    screen().SetErrorCoin(17);
    EXPECT_EQ(Narrow(screen().getText()), "COIN ERROR2");
    EXPECT_EQ(Narrow(screen().getCode()), "E02");
    screen().setError(13, 0);
    EXPECT_EQ(Narrow(screen().getCode()), "E30");
    EXPECT_EQ(Narrow(screen().getCoinLine()), " ") << "line 3 keeps what it showed";
    // 18 has lines when passed to setError but is no coin variant, so here it takes the coin
    // screen down and empties the text.
    screen().SetErrorCoin(18);
    EXPECT_FALSE(screen().m_coin_shown);
    EXPECT_TRUE(screen().getText().empty());
}

TEST_F(ErrorScreen, TheFrameSwaysOnlyWhileAScreenIsUpAndItsSinglePrecisionAngleWrapsAfter35996Updates) {
    screen().update();
    EXPECT_EQ(screen().getAngle(), 0.0f);
    screen().m_show = true;
    screen().update();
    // Offsets of exactly 2 and 0 belong to angle zero, so the first update still places the frame
    // at the start of its sway.
    EXPECT_EQ(screen().getOffsetX(), 2.0f);
    EXPECT_EQ(screen().getOffsetY(), 0.0f);
    // One update came before the loop and 35994 run in it, which makes 35995. The angle is then
    // just under 360, and the next update, number 35996, brings it back to exactly 0.
    for (int i = 1; i < 35995; ++i) {
        screen().update();
    }
    EXPECT_GT(screen().getAngle(), 359.9f);
    screen().update();
    EXPECT_EQ(screen().getAngle(), 0.0f);
}

class TestModeWarnings : public ApplicationFixture {
protected:
    void SetUp() override {
        ApplicationFixture::SetUp();
        app()->m_test_mode = true;
        testMode()->m_in_test = true;
        nsTestMode::DrawnLines().clear();
    }
    // The coin status, the flag and the recorded lines are globals that the application fixture
    // does not own by itself, so they are put back here before later tests can see them.
    void TearDown() override {
        q7jvio[1].coin[0].status = 0;
        clSystemQ7::sm_jamma_flag = false;
        nsTestMode::DrawnLines().clear();
        ApplicationFixture::TearDown();
    }
    // The texts drawn by one frame of warnings.
    static std::vector<std::string> Frame() {
        // Emptying the record first leaves only this call's lines. Each call also moves the blink
        // on by one frame, so the number of calls matters to the tests.
        nsTestMode::DrawnLines().clear();
        drawError()->TestModeDrawError();
        std::vector<std::string> texts;
        for (nsTestMode::stDrawnLine const& line : nsTestMode::DrawnLines()) {
            texts.push_back(line.text);
        }
        return texts;
    }
};

TEST_F(TestModeWarnings, ACoinJamBlinksTwentyNineFramesInEverySixtyOne) {
    clSystemQ7::sm_jamma_flag = true;
    q7jvio[1].coin[0].status = 1;
    coin()->update();
    std::vector<int> shown;
    // 122 frames are two periods of 61. The warning is up in frames 1 to 29 and 62 to 90, which
    // gives 58 entries; index 28 is frame 29 and index 29 is frame 62.
    for (int frame = 1; frame <= 122; ++frame) {
        if (Frame() == std::vector<std::string>{"COIN ERROR 1"}) {
            shown.push_back(frame);
        }
    }
    ASSERT_EQ(shown.size(), 58u);
    EXPECT_EQ(shown.front(), 1);
    EXPECT_EQ(shown[28], 29);
    EXPECT_EQ(shown[29], 62);
    // This is frame 123, the first of the third period, so the line is lit and front() has
    // something to return.
    nsTestMode::stDrawnLine const line = (Frame(), nsTestMode::DrawnLines().front());
    EXPECT_EQ(line.colour, 0xFF0000FFu);
    EXPECT_EQ(line.pos.x, static_cast<float>(SCREEN_W / 2 + 550));
    EXPECT_EQ(line.pos.y, 50.0f);
}

TEST_F(TestModeWarnings, EachWarningHasItsCondition) {
    drawError()->m_io_error = true;
    testMode()->m_camera_flag = false;
    testMode()->m_camera_manual_flag = false;
    testMode()->m_deleted_coins = 3;
    EXPECT_EQ(Frame(), (std::vector<std::string>{"STOP CAMERA", "I/O ERROR", "DELETED COIN(S) 3: SERVICE(S) 0"}));
    EXPECT_EQ(nsTestMode::DrawnLines().back().colour, 0xFFFFFFFFu);
    EXPECT_EQ(nsTestMode::DrawnLines().back().pos.y, 600.0f);
    // With the frame above these make 41, so the next is frame 42 and falls in the dark stretch
    // from 30 to 61. Only the notice is left.
    for (int i = 0; i < 40; ++i) {
        Frame();
    }
    EXPECT_EQ(Frame(), (std::vector<std::string>{"DELETED COIN(S) 3: SERVICE(S) 0"})) << "the notice does not blink";

    testMode()->m_monitor_test = true;
    EXPECT_TRUE(Frame().empty()) << "nothing over the monitor test";
    // Cleared again so that the last check depends on the test mode flag alone.
    testMode()->m_monitor_test = false;
    app()->m_test_mode = false;
    EXPECT_TRUE(Frame().empty()) << "nothing outside the test mode";
}

TEST(WheelErrorLines, TheBoardsOwnNumberWithItsDescriptionOverTheFixedLine) {
    clHandleError lines;
    lines.setError(0);
    EXPECT_TRUE(lines.text(0).getString().empty());
    EXPECT_EQ(Narrow(lines.text(1).getString()), "Wheel error occurred");
    struct stCase {
        char const* code;
        char const* line;
    };
    // The line uses the board's own number without its leading zero, so "E02" gives "E2". "E99" is
    // unknown and falls back to the link error; it stands after "E60", so that result cannot be
    // left over from the row before.
    stCase const cases[] = {{"E02", "E2 Overrun error"},  {"E10", "E10 Volume error"}, {"E07", "E7 Volume error"},
                            {"E13", "E13 Current Sensor error"}, {"E60", "E60 Connection error"},
                            {"E99", "E20 Link error"},    {"E20", "E20 Link error"}};
    for (stCase const& c : cases) {
        lines.setError(c.code);
        EXPECT_EQ(Narrow(lines.text(0).getString()), c.line) << c.code;
    }
    lines.setError(0);
    EXPECT_EQ(Narrow(lines.text(0).getString()), "E20 Link error") << "another type keeps the line";
    EXPECT_EQ(lines.text(0).getX(), static_cast<float>(SCREEN_W / 2));
    EXPECT_EQ(lines.text(0).getY(), 400.0f);
    EXPECT_EQ(lines.text(1).getY(), 440.0f);
    EXPECT_EQ(lines.text(1).getModulateColor()[1], 0.5f);
}

}  // namespace
