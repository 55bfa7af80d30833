#pragma once

#include "system/clFiber.h"

#include <cstdint>
#include <memory>
#include <string>

// SWITCH TEST: every cabinet input live. Coin and service, the test, select and enter switches,
// steering, gas and brake scaled by the calibration in use with their end-stop confirmations, the
// ten-key, the four-position shifter, nitrous and view change. Coins inserted meanwhile are
// credited to slot 0 and shown, and taken back when the page ends. UP and ENTER held together leave.
class clSeqTestModeSwitchTestThread : public clFiber {
public:
    static constexpr int ROW_COUNT = 12;
    static constexpr int ROW_COIN = 0;
    static constexpr int ROW_SERVICE = 1;
    static constexpr int ROW_TEST = 2;
    static constexpr int ROW_SELECT = 3;
    static constexpr int ROW_ENTER = 4;
    static constexpr int ROW_STEERING = 5;
    static constexpr int ROW_GAS = 6;
    static constexpr int ROW_BRAKE = 7;
    static constexpr int ROW_KEYPAD = 8;
    static constexpr int ROW_SHIFT = 9;
    static constexpr int ROW_NITROUS = 10;
    static constexpr int ROW_VIEW_CHANGE = 11;
    static constexpr int STEERING_FULL = 500;
    static constexpr int GAS_FULL = 1000;
    // The analog brake is shown on the gas row's scale: 0..1000, "OK" at full travel.
    static constexpr int BRAKE_FULL = 1000;
    static constexpr int CENTER_BAND = 10;
    static constexpr int COIN_LIMIT = 999;
    static constexpr float VALUE_DX = 400.0f;
    static constexpr float CHECK_DX = 550.0f;
    static constexpr char const* TITLE = "SWITCH TEST";

    clSeqTestModeSwitchTestThread();
    ~clSeqTestModeSwitchTestThread() override;

    void Run(void* argument);
    void Draw() override;
    void Yield() { clFiber::Yield(); }

    int CoinCount() const;
    int Steering() const;
    int Gas() const;
    int Brake() const;

    // The scales, from raw board readings and the calibration in use (a range of zero or less
    // reads 0 instead of dividing by it).
    static int SteeringValue(int raw, int center, int leftMax, int rightMax, float margin);
    static int GasValue(int raw, int center, int max, float margin);
    // The ten-key's text for a held-key mask: the lowest digit, else "*", else "#", else "N".
    static std::string KeypadText(std::uint32_t held);
    // The lowest gear held (1..4), 0 for none.
    static int Gear(std::uint32_t buttons);

private:
    struct stPimpl;
    void Frame();
    void DrawValue(int row, std::uint32_t colour, std::string const& text, float dx = VALUE_DX) const;

    std::unique_ptr<stPimpl> m_pimpl;
};

int SeqTestModeSwitchTestThread();
