/*
 * Shows the cabinet inputs live on one screen until UP and ENTER are held together. On each pass
 * Run calls Frame, which stores coins, steering, gas and brake, already scaled, in the shared
 * stPimpl; Draw paints those stored values but reads buttons, keypad and shifter itself at drawing
 * time. The scaling and decoding functions are static and depend on their arguments alone.
 * Constructor and destructor form a pair around the coin counter: the first lets it credit coins
 * for the page, the second takes them back and restores the counter's test mode.
 */
#include "testmode/clSeqTestModeSwitchTestThread.h"

#include "common/clConfig.h"
#include "common/clPoint2f.h"
#include "system/SeqLaunch.h"
#include "common/ScreenSize.h"
#include "system/clApplication.h"
#include "system/clCoin.h"
#include "system/clInputDevice.h"
#include "system/clInputDeviceJamma.h"
#include "system/clInputDevicePinKey.h"
#include "system/q7jvio/q7jvio.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModeMenu.h"
#include "testmode/TestModePage.h"
#include "testmode/clTestMode.h"
#include "testmode/clTestModeInputAssist.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

using Page = clSeqTestModeSwitchTestThread;
using ID = clInputDevice;

// Index 0 is gear 1. Gear scans in this order, and Draw pairs each entry with the offset of the
// same index in SHIFT_BIT_DX, so both arrays must keep the same order.
constexpr std::array<int, 4> SHIFT_BUTTONS = {ID::BUTTON_SHIFT_1, ID::BUTTON_SHIFT_2, ID::BUTTON_SHIFT_3,
                                              ID::BUTTON_SHIFT_4};
constexpr std::array<float, 4> SHIFT_BIT_DX = {430.0f, 450.0f, 470.0f, 490.0f};
constexpr int TEN_KEY_DIGITS = 10;
// Bits 0 to 9 of the keypad mask are the digits; star and hash take the next two.
constexpr std::uint32_t TEN_KEY_STAR = 1u << 10;
constexpr std::uint32_t TEN_KEY_HASH = 1u << 11;
// Taking the page's credits back ends at the latest after this many steps (the coin counter holds
// at most 9999).
constexpr int TAKE_BACK_LIMIT = 10000;


// Zero prints as "+0", and a negative value brings its own sign. The longest int, "-2147483648",
// needs 12 bytes with its terminator, so the buffer is large enough.
std::string Signed(int value) {
    char text[16];
    std::snprintf(text, sizeof text, value >= 0 ? "+%d" : "%d", value);
    return text;
}

clConfig const* Config() {
    return clConfig::getInstance();
}

// Without a configuration the brake counts as analog. Frame and Draw both ask here, so the stored
// value and the way it is shown follow the same setting.
bool BrakeDigital() {
    clConfig const* const config = Config();
    return config != nullptr && config->STR_BRAKE_DIGITAL;
}

}  // namespace

// Written by Frame and read by Draw and the getters. The numbers start at zero, so a draw before
// the first Frame shows defined values.
struct clSeqTestModeSwitchTestThread::stPimpl {
    std::array<std::uint32_t, ROW_COUNT> rowColours{};
    int coinCount = 0;
    int steering = 0;
    int gas = 0;
    int brake = 0;
    nsTestMode::clTestModePowerClock power;
};

clSeqTestModeSwitchTestThread::clSeqTestModeSwitchTestThread() : m_pimpl(std::make_unique<stPimpl>()) {
    m_pimpl->rowColours.fill(nsTestMode::WHITE);
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        testMode->m_if_init_done = 0;
    }
    if (clCoin* const coin = clCoin::getInstance()) {
        // Coins are credited (silently, unbooked) so that the page can show them.
        coin->setSoundTestMode(true);
        // The main menu passes true here to take the coins over; the destructor passes true again,
        // so the counter returns to the menu's setting.
        coin->setTestMode(false, 0, true);
    }
}

clSeqTestModeSwitchTestThread::~clSeqTestModeSwitchTestThread() {
    clCoin* const coin = clCoin::getInstance();
    if (coin == nullptr) {
        return;
    }
    // Every credit the page counted goes back. Service credits cannot be taken back this way, so
    // the loop also ends when a step takes nothing; the test mode's reset below clears them.
    for (int step = 0; step < TAKE_BACK_LIMIT; ++step) {
        // Reading the count before each step shows whether the step took anything. With 3 credits
        // the loop sees 2, 1 and 0 and stops; if the count sticks at 2, the next step finds 2
        // again and stops as well.
        int const before = coin->getCoin(0);
        coin->addCoin(0, -1);
        if (coin->getCoin(0) <= 0 || coin->getCoin(0) >= before) {
            break;
        }
    }
    coin->setSoundTestMode(false);
    coin->setTestMode(true, 0, true);
    coin->clear();
}

int clSeqTestModeSwitchTestThread::SteeringValue(int raw, int center, int leftMax, int rightMax, float margin) {
    float d = static_cast<float>(raw - center);
    float const left = static_cast<float>(center - leftMax) * (1.0f - margin);
    float const right = static_cast<float>(rightMax - center) * (1.0f - margin);
    if (d < 0.0f) {
        d = left > 0.0f ? d / left : 0.0f;
    } else if (d > 0.0f) {
        d = right > 0.0f ? d / right : 0.0f;
    }
    return std::clamp(static_cast<int>(d * static_cast<float>(STEERING_FULL)), -STEERING_FULL, STEERING_FULL);
}

// Works like one side of the steering. With center 100, max 500 and margin 0.25 the range is 400 -
// 100 = 300, so raw 250 reads 500 and raw 400 or more reads 1000. Readings below center clamp to
// 0.
int clSeqTestModeSwitchTestThread::GasValue(int raw, int center, int max, float margin) {
    int range = static_cast<int>(static_cast<float>(center) + (1.0f - margin) * static_cast<float>(max - center)) -
                center;
    // The divisor must stay positive, or the division below could be by zero or flip the sign.
    if (range <= 0) {
        range = 1;
    }
    // Widened before the multiplication, so that a large raw difference times GAS_FULL cannot
    // overflow an int.
    long long const scaled = static_cast<long long>(raw - center) * GAS_FULL / range;
    return static_cast<int>(std::clamp<long long>(scaled, 0, GAS_FULL));
}

// Bit n stands for digit n. A mask of 0x22 has bits 1 and 5 set and gives "1", as the scan stops
// at the first hit.
std::string clSeqTestModeSwitchTestThread::KeypadText(std::uint32_t held) {
    for (int digit = 0; digit < TEN_KEY_DIGITS; ++digit) {
        if ((held & (1u << digit)) != 0) {
            return std::to_string(digit);
        }
    }
    if ((held & TEN_KEY_STAR) != 0) {
        return "*";
    }
    if ((held & TEN_KEY_HASH) != 0) {
        return "#";
    }
    return "N";
}

int clSeqTestModeSwitchTestThread::Gear(std::uint32_t buttons) {
    for (std::size_t i = 0; i < SHIFT_BUTTONS.size(); ++i) {
        if ((buttons & static_cast<std::uint32_t>(SHIFT_BUTTONS[i])) != 0) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// Leaving is checked before Frame, so no further sample is taken once both switches are down. The
// quit path returns without choosing a next sequence; the normal exit sets SEQ_ID_NONE.
void clSeqTestModeSwitchTestThread::Run(void*) {
    clApplication* const application = clApplication::getInstance();
    for (;;) {
        if (nsTestMode::QuitRequested()) {
            return;
        }
        if (nsTestMode::ButtonHeld(ID::BUTTON_SELECT_UP) && nsTestMode::ButtonHeld(ID::BUTTON_ENTER)) {
            break;
        }
        Frame();
        m_pimpl->power.Tick();
        Yield();
    }
    application->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqTestModeSwitchTestThread::Frame() {
    stPimpl& p = *m_pimpl;
    if (clCoin* const coin = clCoin::getInstance()) {
        p.coinCount = coin->getCoin(0);
        // 999 is still shown; 1000 clears the counter itself and restarts the display at 0, so the
        // shown number and the real credits stay in step.
        if (p.coinCount > COIN_LIMIT) {
            p.coinCount = 0;
            coin->clear();
        }
    }
    clConfig const* const config = Config();
    float const steeringMargin = config != nullptr ? config->STR_STEERING_MARGIN : 0.0f;
    float const accelMargin = config != nullptr ? config->STR_ACCEL_MARGIN : 0.0f;
    Q7JVIO_PUB const& node = q7jvio[1];
    p.steering = SteeringValue(node.analogue_in[0], clInputDeviceJamma::sm_handle_center,
                               clInputDeviceJamma::sm_handle_left_max, clInputDeviceJamma::sm_handle_right_max,
                               steeringMargin);
    p.gas = GasValue(node.analogue_in[1], clInputDeviceJamma::sm_accel_center, clInputDeviceJamma::sm_accel_max,
                     accelMargin);
    clInputDevice const* const input = clInputDevice::getInstance();
    float const brake = input != nullptr ? input->getBrake() : 0.0f;
    // A digital brake is cut to a whole number, so anything under 1.0 counts as released. An
    // analog one is scaled first: 0.5 becomes 500.
    p.brake = BrakeDigital() ? static_cast<int>(brake)
                             : std::clamp(static_cast<int>(brake * static_cast<float>(BRAKE_FULL)), 0, BRAKE_FULL);
}

// The row indexes SwTMenu unchecked, so the ROW_ constants must match the order of that table.
void clSeqTestModeSwitchTestThread::DrawValue(int row, std::uint32_t colour, std::string const& text, float dx) const {
    stTestModeMenuItem const& item = SwTMenu[static_cast<std::size_t>(row)];
    nsTestMode::DrawFont(clPoint2f(item.x + dx, item.y), text.c_str(), colour, DATRUMS_LEFT_MIDDLE, FONT_20);
}

void clSeqTestModeSwitchTestThread::Draw() {
    using nsTestMode::GREEN;
    using nsTestMode::RED;
    using nsTestMode::WHITE;
    stPimpl const& p = *m_pimpl;
    float const half = static_cast<float>(SCREEN_W / 2);
    nsTestMode::DrawHeading(TITLE);
    nsTestMode::DrawFont(clPoint2f(half, 70.0f), "[ON:   ]", WHITE, DATRUMS_CENTER_MIDDLE, FONT_20);
    // Printed over the line above at the same center. The leading blanks push the word into the
    // gap between the brackets, provided blanks and letters are equally wide, so both strings must
    // change together.
    nsTestMode::DrawFont(clPoint2f(half, 70.0f), "   RED", RED, DATRUMS_CENTER_MIDDLE, FONT_20);
    // The literal is split before EXIT because E is a hex digit and would otherwise be read as
    // part of the escape in front of it.
    nsTestMode::DrawFont(clPoint2f(half, 700.0f), "UP SELECT SW \xEF\xBC\x8B ENTER SW\xEF\xBC\x9A" "EXIT", WHITE,
                         DATRUMS_CENTER_MIDDLE, FONT_20);
    nsTestMode::DrawRows(SwTMenu.data(), SwTMenu.size(), p.rowColours.data());

    auto const onOff = [this](int row, int bits) {
        bool const on = nsTestMode::ButtonHeld(bits);
        DrawValue(row, on ? RED : WHITE, on ? "ON" : "OFF");
    };
    DrawValue(ROW_COIN, WHITE, std::to_string(p.coinCount));
    onOff(ROW_SERVICE, ID::BUTTON_SERVICE);
    onOff(ROW_TEST, ID::BUTTON_TEST);
    if (nsTestMode::ButtonHeld(ID::BUTTON_SELECT_UP)) {
        DrawValue(ROW_SELECT, RED, "UP");
    } else if (nsTestMode::ButtonHeld(ID::BUTTON_SELECT_DOWN)) {
        DrawValue(ROW_SELECT, RED, "DOWN");
    } else {
        DrawValue(ROW_SELECT, WHITE, "OFF");
    }
    onOff(ROW_ENTER, ID::BUTTON_ENTER);

    DrawValue(ROW_STEERING, WHITE, Signed(p.steering));
    if (p.steering >= STEERING_FULL) {
        DrawValue(ROW_STEERING, GREEN, "RIGHT OK", CHECK_DX);
    } else if (p.steering <= -STEERING_FULL) {
        DrawValue(ROW_STEERING, GREEN, "LEFT OK", CHECK_DX);
    } else if (p.steering > -CENTER_BAND && p.steering < CENTER_BAND) {
        // The band excludes its limits: -9 to 9 counts as centered, 10 does not. Values between
        // the band and full lock get no confirmation.
        DrawValue(ROW_STEERING, GREEN, "CENTER", CHECK_DX);
    }
    DrawValue(ROW_GAS, WHITE, Signed(p.gas));
    if (p.gas >= GAS_FULL) {
        DrawValue(ROW_GAS, GREEN, "OK", CHECK_DX);
    }
    if (BrakeDigital()) {
        DrawValue(ROW_BRAKE, p.brake > 0 ? RED : WHITE, p.brake > 0 ? "ON" : "OFF");
    } else {
        DrawValue(ROW_BRAKE, WHITE, Signed(p.brake));
        if (p.brake >= BRAKE_FULL) {
            DrawValue(ROW_BRAKE, GREEN, "OK", CHECK_DX);
        }
    }

    clInputDevice const* const input = clInputDevice::getInstance();
    clInputDevicePinKey const* const pinKey = input != nullptr ? input->getPinKey() : nullptr;
    // Without a keypad device the mask is 0, which gives "N" and is drawn white like an idle
    // keypad.
    std::string const key = KeypadText(pinKey != nullptr ? pinKey->getPinButton() : 0u);
    DrawValue(ROW_KEYPAD, key == "N" ? WHITE : RED, key);

    std::uint32_t shift = 0;
    // Collects the held shift contacts into one mask, so that the gear and the four digits below
    // come from the same reading. With the first two contacts closed the gear shows 1 while the
    // digits show 1 1 0 0.
    for (int const bits : SHIFT_BUTTONS) {
        shift |= nsTestMode::ButtonHeld(bits) ? static_cast<std::uint32_t>(bits) : 0u;
    }
    int const gear = Gear(shift);
    DrawValue(ROW_SHIFT, gear != 0 ? RED : WHITE, gear != 0 ? std::to_string(gear) : "N");
    for (std::size_t i = 0; i < SHIFT_BUTTONS.size(); ++i) {
        bool const on = (shift & static_cast<std::uint32_t>(SHIFT_BUTTONS[i])) != 0;
        DrawValue(ROW_SHIFT, WHITE, on ? "1" : "0", SHIFT_BIT_DX[i]);
    }
    onOff(ROW_NITROUS, ID::BUTTON_NITROUS);
    onOff(ROW_VIEW_CHANGE, ID::BUTTON_VIEW_CHANGE);
}

int clSeqTestModeSwitchTestThread::CoinCount() const {
    return m_pimpl->coinCount;
}

int clSeqTestModeSwitchTestThread::Steering() const {
    return m_pimpl->steering;
}

int clSeqTestModeSwitchTestThread::Gas() const {
    return m_pimpl->gas;
}

int clSeqTestModeSwitchTestThread::Brake() const {
    return m_pimpl->brake;
}

int SeqTestModeSwitchTestThread() {
    return RunFlowSequence<clSeqTestModeSwitchTestThread>("test mode switch test");
}
