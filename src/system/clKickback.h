#pragma once

#include "system/clSerialInterface.h"

#include <cstdint>
#include <memory>
#include <mutex>

// The lamp record of the cabinet lamps: level in bits 0-3 (0 off), blink in bit 4, dimming range
// in bits 5-12.
struct stKbLamp {
    std::uint16_t bits = 0;

    int level() const { return bits & 0x0F; }
    bool blink() const { return (bits & 0x10) != 0; }
    int range() const { return (bits >> 5) & 0xFF; }
    void set(int level, bool blink) {
        bits = static_cast<std::uint16_t>((bits & ~0x1F) | (level & 0x0F) | (blink ? 0x10 : 0));
    }
    void setRange(int range) { bits = static_cast<std::uint16_t>((bits & 0x1F) | ((range & 0xFF) << 5)); }
};
static_assert(sizeof(stKbLamp) == 2, "a 16-bit record");

// Driver of the force-feedback wheel board on its own serial line (port 1, 9600 baud 8N1) and of
// the cabinet lamps, whose outputs (and the wheel board's power) hang on the JVS I/O board.
//
// The board thread calls exec() once per board tick; the main thread and the sequence fibers set
// parameters and lamps. m_mutex guards every field. create() and destroy() run with the board
// thread's lock held; the blocking waits take that lock around each board step themselves and
// must be called without it.
class clKickback {
public:
    // Lamp masks.
    static constexpr unsigned char LAMP_VIEW = 0x02;
    static constexpr unsigned char LAMP_NITRO = 0x04;
    static constexpr unsigned char LAMP_SHEET_KEY = 0x08;
    static constexpr unsigned char LAMP_PIN_KEY = 0x10;
    static constexpr unsigned char LAMP_RING_BOTTOM = 0x20;
    static constexpr unsigned char LAMP_RING_CENTER = 0x40;
    static constexpr unsigned char LAMP_RING_TOP = 0x80;

    // Board states.
    static constexpr int STATUS_READY = 0;
    static constexpr int STATUS_OFF = 1;
    static constexpr int STATUS_SWITCHING = 3;
    static constexpr int STATUS_ERROR = 4;

    static constexpr int COMMAND_SIZE = 10;
    static constexpr int ANSWER_SIZE = 3;
    // Ticks a power request may wait for the board's "C01".
    static constexpr int READY_WAIT_TICKS = 3600;
    // Ticks a command may wait for its answer, and ticks a command may fail to go out, while the
    // board is powered (an answer takes about 4 ms at 9600 baud).
    static constexpr int ANSWER_WAIT_TICKS = 60;
    // Board steps of the blocking power waits: 61 s of 1/60 s steps.
    static constexpr int WAIT_STEPS = 61 * 60;
    static constexpr int SELF_CHECK_CALLS = 3600;
    static constexpr int SELF_CHECK_RENEW = 60;

    static void create();
    // Called with the board thread's lock held; never steps the board (see the destructor).
    static void destroy();
    static clKickback* getInstance() { return sm_instance; }
    // Replaces the instance by one on the given port (tests), with the board thread's lock held.
    static void createWithPort(std::unique_ptr<clSerialInterface> port);

    clKickback();
    explicit clKickback(unsigned int center);
    clKickback(unsigned int center, std::unique_ptr<clSerialInterface> port);
    ~clKickback();
    clKickback(clKickback const&) = delete;
    clKickback& operator=(clKickback const&) = delete;

    static void setDefaultCenter(unsigned short center) { sm_default_center = center; }

    // Parameters.
    void setTRQPowerType(int type);
    int getTRQPowerType();
    float getTRQScale();
    void setCenter(unsigned short center);
    void setCenterOffset(int offset);
    void setSpring(unsigned char spring);
    void setViosity(unsigned char viscosity);
    void setReflect(char reflect);
    void setVibrate(float amplitude, int count, int period);
    void setReflect(float amplitude, int count);
    void initEffect();
    void requestTrans();
    void setJVSCommand(unsigned char command);
    int getVolume();
    // The wheel's own position reading for the test mode's calibration: while the query is on,
    // commands go out whatever the power state; a position answer raises the pending flag, and
    // getVolume() then holds its value.
    void setPositionQuery(bool on);
    void clearPositionPending();
    bool isPositionPending();

    // Power and checks.
    void onPower();
    void offPower();
    void onTrq(bool ramp);
    void offTrq(bool ramp);
    void requestSelfCheck();
    int waitSelfCheck();  // 0 running, 1 done, 2 failed
    bool waitOnPower();
    bool waitOffPower();
    bool chkSelf();
    bool chkStatus(int want);
    bool getPCBError();
    // The board error's code for the error screen: empty while there is none; a code the screen
    // does not know (an unknown board code, the driver's own time-outs) reads "E20".
    const char* getErrorString();

    // Per tick (board thread).
    void exec();
    void sendJVS();
    bool send();
    void receive();
    void manage();
    static void setupGOUT();
    bool decordResultCode(const unsigned char* answer);

    // Lamps.
    void setLamp(unsigned char mask, bool blink);
    void setLampInt(unsigned char mask, unsigned char level, bool blink);
    void setLampFloat(unsigned char mask, float level, bool blink);
    void clrLamp(unsigned char mask);
    float getLampFloat(unsigned char mask);
    void setLampRange(unsigned char mask, unsigned char range);
    unsigned char getLampRange(unsigned char mask);
    void setLampView(unsigned char level, bool blink) { SetNamed(m_lamp_view, level, blink); }
    void setLampNitro(unsigned char level, bool blink) { SetNamed(m_lamp_nitro, level, blink); }
    void setLampPinKey(unsigned char level, bool blink) { SetNamed(m_lamp_pin_key, level, blink); }
    void setLampSheetKey(unsigned char level, bool blink) { SetNamed(m_lamp_sheet_key, level, blink); }
    void setLampRingTopKey(unsigned char level, bool blink) { SetNamed(m_lamp_ring_top, level, blink); }
    void setLampRingCenterKey(unsigned char level, bool blink) { SetNamed(m_lamp_ring_center, level, blink); }
    void setLampRingBottomKey(unsigned char level, bool blink) { SetNamed(m_lamp_ring_bottom, level, blink); }
    int getLampView() { return GetNamed(m_lamp_view); }
    int getLampNitro() { return GetNamed(m_lamp_nitro); }
    int getLampPinKey() { return GetNamed(m_lamp_pin_key); }
    int getLampSheetKey() { return GetNamed(m_lamp_sheet_key); }
    int getLampRingTopKey() { return GetNamed(m_lamp_ring_top); }
    int getLampRingCenterKey() { return GetNamed(m_lamp_ring_center); }
    int getLampRingBottomKey() { return GetNamed(m_lamp_ring_bottom); }
    void initLamp();

    // State for tests and the operator test mode.
    int getStatus();
    bool isErrorSet();
    bool isWaitingForAnswer();  // a command went out and its answer is not in yet

    // The torque ramp, 0 to 1 (menu input acts only while it is 1).
    float getTrqRamp();

    // Length of one step of the blocking waits and of the start-up settling, in ns; tests shorten it.
    static inline long sm_step_ns = 16666666;

private:
    void init(unsigned int center, std::unique_ptr<clSerialInterface> port);
    void DefaultsReset(unsigned char spring, unsigned char viscosity, bool powerRequest);
    void PowerOnRequest();
    void PowerOffRequest();
    void ReleasePowerNow();
    // `cause` goes to the log with the first error only: the error screen shows one code for them all.
    void RaiseError(const char* cause);
    void ComputeLampBits();
    void WriteOutputs();
    bool SendStep();
    void ReceiveStep();
    void TakeAnswers(bool endsAnswerWait);
    template <typename F>
    void ForLamps(unsigned char mask, F&& f);
    stKbLamp* AnsweringLamp(unsigned char mask);
    void SetLevel(stKbLamp& lamp, int level, bool blink);
    void SetNamed(stKbLamp& lamp, unsigned char level, bool blink);
    int GetNamed(stKbLamp const& lamp);

    static inline clKickback* sm_instance = nullptr;
    static inline int sm_default_center = 511;

    std::unique_ptr<clSerialInterface> m_serial;
    stKbLamp m_lamp_view, m_lamp_nitro, m_lamp_pin_key, m_lamp_sheet_key, m_lamp_ring_top, m_lamp_ring_center,
        m_lamp_ring_bottom;
    std::int32_t m_blink_count = 0;
    std::uint32_t m_blink_mask = 32;
    float m_trq_scale = 0.5f;
    std::int32_t m_trq_power_type = 1;
    std::int32_t m_center = 511;
    std::int32_t m_center_now = 511;
    std::int32_t m_center_offset = 0;
    std::uint8_t m_send_request = 0;
    std::int32_t m_status = STATUS_OFF;
    std::uint8_t m_out_flags = 0;  // bit 7: power request of the wheel board
    std::uint8_t m_lamp_out0 = 0;
    std::uint8_t m_lamp_out1 = 0;
    std::uint8_t m_ready = 1;
    std::uint8_t m_position_pending = 1;
    std::uint8_t m_spring = 0;
    std::uint8_t m_viscosity = 0;
    std::int8_t m_reflect = 0;
    std::int8_t m_vibrate_amp = 0;
    std::int32_t m_vibrate_count = 0;
    std::int32_t m_vibrate_period = 0;
    std::int8_t m_reflect_amp = 0;
    std::int32_t m_reflect_count = 0;
    std::int32_t m_volume = 511;
    float m_trq_ramp = 0.0f;
    float m_trq_ramp_step = 0.0f;  // change of the ramp per tick
    std::uint8_t m_trq_hold = 1;
    std::int32_t m_selfcheck_phase = 0;
    std::int32_t m_selfcheck_count = 0;
    char m_error_code[4] = {};
    std::uint8_t m_error = 0;
    std::uint8_t m_position_query = 0;
    std::uint8_t m_jvs_command = 0;
    std::mutex m_mutex;

    // Per-instance line state (board thread, under m_mutex).
    std::uint8_t m_send_cmd[COMMAND_SIZE] = {};
    std::uint8_t m_result[ANSWER_SIZE] = {};
    int m_result_index = 0;
    int m_send_wait = 0;    // ticks waiting for "C01" after a power request
    int m_answer_wait = 0;  // ticks a powered board has owed an answer, or a command failed to go out
    // Ticks since a command last went out without the power request; its "C06" answer may still come.
    int m_unpowered_send_age = ANSWER_WAIT_TICKS + 1;
};
