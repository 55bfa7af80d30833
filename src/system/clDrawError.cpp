/*
 * Turns an error type or wheel-board code into text lines placed in one animated frame, and
 * separately draws the test mode's warnings. The ordinary errors and the coin variant share the
 * frame and its lines, so the setter called last decides the text, while each has its own flag and
 * either flag keeps update() and draw() working. TestModeDrawError() uses neither flag: it reads
 * the devices and the test mode directly and keeps its own blink counter.
 */
#include "system/clDrawError.h"

#include "common/clConfig.h"
#include "game/clGame.h"
#include "common/ScreenSize.h"
#include "system/clApplication.h"
#include "system/clCameraDeviceManager.h"
#include "system/clCoin.h"
#include "system/q7jvio/q7jvio.h"
#include "testmode/TestModeFont.h"
#include "testmode/clTestMode.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int FONT_LINE = FONT_28;
constexpr int FONT_EMERGENCY = FONT_20;
constexpr int JOIN_STATE_TEST_MODE = 30;
// The counter is raised before it is tested, so it runs from 1 to 61: warnings show for counts 1
// to 29, stay hidden for 30 to 61, and the cycle lasts 61 frames.
constexpr int WARNING_FRAMES = 30;  // warnings show while the blink counter is below this
constexpr int BLINK_PERIOD = 60;    // the counter restarts once it exceeds this
constexpr std::uint32_t RED = 0xFF0000FFu;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;

// The emergency entry uses both lines for one sentence, which starts in description and ends in
// code.
struct stErrorText {
    int type;
    char const* code;         // line 2
    char const* description;  // line 1
};

// Type 15 has no entry, so setError hides the screen for it. Types 16 to 18 are used by setError;
// SetErrorCoin has its own texts.
constexpr stErrorText ERROR_TEXTS[] = {
    {1, "E10", "Overrun error"},
    {2, "E11", "Framing error"},
    {3, "E12", "Parity error"},
    {4, "E13", "RAM error"},
    {5, "E14", "Volume error"},
    {6, "E15", "Over current error"},
    {7, "E16", "Volume error"},
    {8, "E17", "Over speed error"},
    {9, "E18", "Motor current error"},
    {10, "E19", "Current Sensor  error"},
    {11, "E20", "Power ON error"},
    {12, "E21", "Link error"},
    {13, "E30", "Connection error"},
    {14, "E50", "Camera error"},
    {16, "E01", "Coin error"},
    {17, "E02", "Coin error"},
    {18, "E03", "Coin error"},
    {clDrawError::ERROR_EMERGENCY, "therefore, game is currently in EMERGENCY MODE.",
     "CAMERA POWER has been manually set to OFF,"},
};

// Wheel-board codes in the order they are compared; the position gives the type (1 to 13).
constexpr char const* WHEEL_CODES[] = {"E02", "E03", "E04", "E05", "E07", "E08", "E10",
                                       "E11", "E12", "E13", "E14", "E20", "E60"};

stErrorText const* FindText(int type) {
    for (stErrorText const& text : ERROR_TEXTS) {
        if (text.type == type) {
            return &text;
        }
    }
    return nullptr;
}

// Takes a pointer to member so that one test serves every bool setting. With no configuration at
// all the device also counts as used.
bool ConfigUses(bool clConfig::*key) {
    clConfig const* const config = clConfig::getInstance();
    return config == nullptr || config->*key;  // a missing row counts as true
}

}  // namespace

clDrawError* clDrawError::create(clSpriteManager* manager) {
    if (sm_instance == nullptr) {
        new clDrawError(manager);
    }
    return sm_instance;
}

// The frame is given pointers to the three member lines, one for each placeholder.
clDrawError::clDrawError(clSpriteManager* manager)
    : m_frame(manager), m_font_text(manager), m_font_code(manager), m_font_coin(manager) {
    sm_instance = this;
    for (clSpriteFont* line : {&m_font_text, &m_font_code, &m_font_coin}) {
        line->setFontType(FONT_LINE);
        line->setDatrums(DATRUMS_CENTER_MIDDLE);
    }
    m_frame.setImageReplace(IMAGE_TEXT, &m_font_text);
    m_frame.setImageReplace(IMAGE_CODE, &m_font_code);
    m_frame.setImageReplace(IMAGE_COIN, &m_font_coin);
    m_frame.setAnime(ANIME_FRAME, ANM_LOOP, 0, 0, 1);
}

clDrawError::~clDrawError() = default;

// Font, text and placeholder are renewed together on each call, so the emergency font does not
// linger when an ordinary error follows.
void clDrawError::SetLine(clSpriteFont& line, int image, int font, std::string const& text) {
    line.setFontType(font);
    line.setString(text, false);
    line.setDatrums(DATRUMS_CENTER_MIDDLE);
    m_frame.setImageReplace(image, &line);
}

// The code reported by the wheel board is not the code on screen. "E20" is at position 11, which
// gives type 12, and that entry shows "E21" with "Link error".
int clDrawError::setError(char const* code, int ignored) {
    if (code != nullptr) {
        for (int i = 0; i < static_cast<int>(std::size(WHEEL_CODES)); ++i) {
            if (std::strncmp(code, WHEEL_CODES[i], 3) == 0) {
                setError(i + 1, ignored);
                return i + 1;
            }
        }
    }
    // Reached for null as well as for an unknown code; m_type keeps its previous value.
    m_show = false;
    return -1;
}

void clDrawError::setError(int type, int) {
    // The type is stored before it is looked up, so getType() returns it even when no screen
    // exists for it.
    m_type = static_cast<std::uint32_t>(type);
    stErrorText const* const text = type >= 1 && type <= ERROR_COUNT ? FindText(type) : nullptr;
    std::string description;
    std::string code;
    if (text != nullptr) {
        m_show = true;
        description = text->description;
        code = text->code;
    } else {
        m_show = false;
    }
    m_frame.setAnime(ANM_LOOP, 0, 0, 1);
    int const font = type == ERROR_EMERGENCY ? FONT_EMERGENCY : FONT_LINE;
    SetLine(m_font_text, IMAGE_TEXT, font, description);
    SetLine(m_font_code, IMAGE_CODE, font, code);
}

// Leaves m_show alone, so hiding the coin variant does not take down an ordinary error screen that
// is up.
void clDrawError::SetErrorCoin(int type) {
    m_type = static_cast<std::uint32_t>(type);
    std::string description;
    std::string code;
    if (type == 16 || type == 17) {
        m_coin_shown = true;
        description = type == 16 ? "COIN ERROR1" : "COIN ERROR2";
        code = type == 16 ? "E01" : "E02";
    } else {
        m_coin_shown = false;
    }
    m_frame.setAnime(ANM_ONCE, 1, 0, 1);
    SetLine(m_font_text, IMAGE_TEXT, FONT_LINE, description);
    SetLine(m_font_code, IMAGE_CODE, FONT_LINE, code);
    SetLine(m_font_coin, IMAGE_COIN, FONT_LINE, " ");
}

void clDrawError::update() {
    if (!m_show && !m_coin_shown) {
        return;
    }
    // The sway starts at offset (2, 0) and follows an ellipse 4 pixels wide and 8 high. At 0.01
    // radians per update, one round takes about 628 updates.
    m_offset_x = 2.0f * std::cos(m_angle);
    m_offset_y = 4.0f * std::sin(m_angle);
    m_frame.setPosition(m_offset_x, m_offset_y, 0.0f);
    float const next = m_angle + 0.01f;
    m_angle = next > 360.0f ? 0.0f : next;
}

void clDrawError::draw() {
    if (!m_show && !m_coin_shown) {
        return;
    }
    m_frame.setZ(-1.0f);
    m_font_text.setZ(-1.0f);
    m_font_code.setZ(-1.0f);
    m_font_coin.setZ(-1.0f);
    m_frame.draw();
    m_font_text.draw();
    m_font_code.draw();
    m_font_coin.draw();
}

void clDrawError::TestModeDrawError() {
    clApplication const* const application = clApplication::getInstance();
    clTestMode* const testMode = clTestMode::getInstance();
    // Outside the test mode, and during its monitor test, nothing is drawn and the blink counter
    // stands still.
    if (application == nullptr || !application->m_test_mode || testMode == nullptr || !testMode->m_in_test ||
        testMode->m_monitor_test) {
        return;
    }
    m_count += 1;
    clCameraDeviceManager const* const camera = clCameraDeviceManager::getInstance();
    bool const cameraError = camera != nullptr && camera->IsError();
    clGame const* const game = clGame::getInstance();
    if (game != nullptr && game->m_scene == JOIN_STATE_TEST_MODE) {
        // m_camera_ok makes this fire once per failure. If the overlay flag is lowered elsewhere
        // while the error lasts, it is not raised again until the camera has recovered and failed
        // anew. The check runs only in the test mode's own play state.
        if (cameraError && m_camera_ok) {
            testMode->m_error_overlay = true;
            m_camera_ok = false;
        }
        if (!cameraError) {
            m_camera_ok = true;
        }
    }
    if (m_count < WARNING_FRAMES) {
        // Each warning has a fixed row, so it keeps its place whichever others are showing.
        float const x = static_cast<float>(SCREEN_W / 2 + 550);
        clCoin const* const coin = clCoin::getInstance();
        if (coin != nullptr && coin->getError(0) == clCoin::ERROR_JAM) {
            nsTestMode::DrawFontNum(RED, clPoint2f(x, 50.0f), DATRUMS_CENTER_MIDDLE, "COIN ERROR 1");
        }
        if (q7JvioGetServiceError()) {
            nsTestMode::DrawFontNum(RED, clPoint2f(x, 80.0f), DATRUMS_CENTER_MIDDLE, "COIN ERROR 2");
        }
        if (ConfigUses(&clConfig::USE_CAMERA_DEVICE)) {
            // With both camera flags off the line shows even without a device error; otherwise it
            // needs an error that was seen and still holds.
            bool const poweredOff = !testMode->m_camera_flag && !testMode->m_camera_manual_flag;
            // A camera start-up that the emergency page gave up on counts as seen in error.
            bool const errorSeen = testMode->m_error_overlay || testMode->m_camera_error;
            if (poweredOff || (errorSeen && cameraError)) {
                nsTestMode::DrawFontNum(RED, clPoint2f(x, 140.0f), DATRUMS_CENTER_MIDDLE, "STOP CAMERA");
            }
        }
        if (ConfigUses(&clConfig::USE_JAMMA_DEVICE) && m_io_error) {
            nsTestMode::DrawFontNum(RED, clPoint2f(x, 110.0f), DATRUMS_CENTER_MIDDLE, "I/O ERROR");
        }
    }
    if (m_count > BLINK_PERIOD) {
        m_count = 0;
    }
    // Stands outside the blink test, so this notice is steady for as long as either count is above
    // 0.
    if (testMode->m_deleted_coins > 0 || testMode->m_deleted_services > 0) {
        nsTestMode::DrawFontNum(WHITE, clPoint2f(static_cast<float>(SCREEN_W / 2), 600.0f), DATRUMS_CENTER_MIDDLE,
                                "DELETED COIN(S) %d: SERVICE(S) %d", testMode->m_deleted_coins,
                                testMode->m_deleted_services);
    }
}
