/*
 * Runs the force-feedback wheel's torque board over a serial line and puts the lamps and the
 * wheel's power bit into the I/O node. Setters store values under m_mutex; exec, the tick, turns
 * them into a command, writes the outputs, sends, and then reads answers. Decoded answers move
 * m_status between off, switching and ready, which decides whether the torque ramp moves and
 * whether commands go out. An error ends the sending and receiving in exec. Public methods take
 * m_mutex themselves while the helpers they share expect it held, so a public method must not be
 * called under the lock.
 */
#include "system/clKickback.h"

#include "system/clSerialQ7.h"
#include "system/clSignalService.h"
#include "system/clSystemQ7.h"
#include "system/q7jvio/q7jvio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Indexed by the torque power type. With type 0 no torque is produced, the power request is kept
// off, and the self check passes at once.
constexpr float TRQ_LEVEL[3] = {0.0f, 0.5f, 1.0f};
// A full ramp between 0 and 1 takes about 60 ticks.
constexpr float RAMP_STEP = 1.0f / 60.0f;
constexpr std::uint8_t POWER_BIT = 0x80;
// The farthest the centre may move in one step, in position counts, at full ramp.
constexpr int CENTER_SLEW = 96;
constexpr float LAMP_STEP = 1.0f / 15.0f;

// The board error codes the error screen knows.
constexpr const char* KNOWN_CODES[] = {"E02", "E03", "E04", "E05", "E07", "E08",
                                       "E10", "E11", "E12", "E13", "E14", "E20"};
constexpr const char* LINK_ERROR_CODE = "E20";

// Returns the table's own string, not the caller's buffer, so the pointer stays valid after
// m_mutex is released and m_error_code changes.
const char* KnownCode(const char* code) {
    for (const char* known : KNOWN_CODES) {
        if (std::strncmp(code, known, 3) == 0) {
            return known;
        }
    }
    return nullptr;
}

void SleepNs(long ns) {
    if (ns <= 0) {
        return;
    }
    timespec request{ns / 1000000000L, ns % 1000000000L};
    timespec remaining{};
    // A signal can end the sleep early; the loop then sleeps only for the time that remains.
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &request, &remaining) != 0) {
        request = remaining;
    }
}

// One step of the blocking waits: a board tick under the board thread's lock, then 1/60 s.
void StepBoard() {
    // The lock covers the tick alone and is released before the sleep, so that the board thread
    // can run in between. Callers come here with m_mutex released, because a wheel tick takes it.
    clSignalService* const service = clSignalService::getInstance();
    if (service != nullptr) {
        service->lock();
    }
    clSystemQ7::exec();
    if (service != nullptr) {
        service->unlock();
    }
    SleepNs(clKickback::sm_step_ns);
}

}  // namespace

// --- lifecycle ------------------------------------------------------------------------------------

void clKickback::create() {
    if (sm_instance == nullptr) {
        sm_instance = new clKickback(511);
    }
}

void clKickback::createWithPort(std::unique_ptr<clSerialInterface> port) {
    // The old instance goes first, so its port is released before the constructor opens the new
    // one.
    destroy();
    sm_instance = new clKickback(511, std::move(port));
}

void clKickback::destroy() {
    // The pointer is cleared before the delete, so that sm_instance does not name an object
    // already being torn down.
    clKickback* const instance = sm_instance;
    sm_instance = nullptr;
    delete instance;
}

clKickback::clKickback() : clKickback(511) {}

clKickback::clKickback(unsigned int center) : clKickback(center, nullptr) {}

clKickback::clKickback(unsigned int center, std::unique_ptr<clSerialInterface> port) {
    // init and initLamp each lock m_mutex, which is not recursive, so they run one after the other
    // and neither may call the other.
    init(center, std::move(port));
    initLamp();
}

// The caller holds the board thread's lock (the lock is not recursive), so the wheel cannot be
// stepped through a ramp-down here: a wheel still powered has its power request dropped at once,
// and the outputs go to the I/O board with the next request.
clKickback::~clKickback() {
    if (m_serial != nullptr) {
        std::lock_guard<std::mutex> const guard(m_mutex);
        ReleasePowerNow();
        m_serial.reset();
    }
}

void clKickback::init(unsigned int center, std::unique_ptr<clSerialInterface> port) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    m_trq_power_type = 1;
    m_trq_scale = TRQ_LEVEL[1];
    m_jvs_command = 0;
    // Positions are 10 bits wide, 0 to 1023, with 511 as the middle.
    m_center = static_cast<std::int32_t>(center & 0x3FF);
    m_center_now = 511;
    m_center_offset = 0;
    m_volume = 511;
    m_blink_mask = 32;
    m_result_index = 0;
    std::memset(m_send_cmd, 0, sizeof m_send_cmd);
    // Two 0xFF bytes open the command. exec later fills bytes 2 and 3 with the centre, 4 with the
    // spring, 6 with the viscosity and 8 with the reflect force.
    m_send_cmd[0] = 0xFF;
    m_send_cmd[1] = 0xFF;
    m_spring = 0;
    m_viscosity = 0;
    m_reflect = 0;
    m_send_request = 0;
    m_out_flags = 0;
    m_lamp_out0 = 0;
    m_lamp_out1 = 0;
    // No answer is outstanding, so the first command may go out.
    m_ready = 1;
    m_position_pending = 1;
    m_status = STATUS_OFF;
    m_error = 0;
    m_trq_ramp = 0.0f;
    m_trq_ramp_step = 0.0f;
    m_trq_hold = 1;
    m_vibrate_amp = 0;
    m_vibrate_count = 0;
    m_vibrate_period = 0;
    m_reflect_amp = 0;
    m_reflect_count = 0;
    m_selfcheck_phase = 0;
    m_selfcheck_count = 0;
    std::memset(m_error_code, 0, sizeof m_error_code);
    m_position_query = 0;
    m_send_wait = 0;
    m_answer_wait = 0;
    // Starts beyond the late-answer window, so that a C06 is excused only after a command was
    // really sent without power.
    m_unpowered_send_age = ANSWER_WAIT_TICKS + 1;
    for (stKbLamp* lamp : {&m_lamp_view, &m_lamp_nitro, &m_lamp_pin_key, &m_lamp_sheet_key, &m_lamp_ring_top,
                           &m_lamp_ring_center, &m_lamp_ring_bottom}) {
        lamp->setRange(15);
    }
    if (port == nullptr) {
        clSerialParam const param{1, 0, 8, 0, 0, 0};
        port = std::make_unique<clSerialQ7>(param);
    }
    m_serial = std::move(port);
    if (!m_serial->open()) {
        return;  // every later send or receive fails and raises the error
    }
    // Reached only when the port has opened; sixty steps of 1/60 s make a wait of about one
    // second.
    for (int i = 0; i < 60; ++i) {
        SleepNs(sm_step_ns);
    }
}

// --- parameters -----------------------------------------------------------------------------------

void clKickback::setTRQPowerType(int type) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    // Clamped because it indexes TRQ_LEVEL: 5 becomes 2, full torque.
    type = std::clamp(type, 0, 2);
    m_trq_power_type = type;
    m_trq_scale = TRQ_LEVEL[type];
}

int clKickback::getTRQPowerType() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    return m_trq_power_type;
}

float clKickback::getTRQScale() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    return m_trq_scale;
}

void clKickback::setCenter(unsigned short center) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    // Masked, not clamped: 1024 would become 0.
    m_center = center & 0x3FF;
    m_send_request = 1;
}

void clKickback::setCenterOffset(int offset) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    // Kept as given; exec limits its sum with the centre to 0 to 1023.
    m_center_offset = offset;
    m_send_request = 1;
}

void clKickback::setSpring(unsigned char spring) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    m_spring = spring;
    m_send_request = 1;
}

void clKickback::setViosity(unsigned char viscosity) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    m_viscosity = viscosity;
    m_send_request = 1;
}

void clKickback::setReflect(char reflect) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    // The cast fixes the sign, since plain char is unsigned on some platforms.
    m_reflect = static_cast<std::int8_t>(reflect);
    m_send_request = 1;
}

// A half-period below one tick is taken as one tick: the tick step divides the count by it.
void clKickback::setVibrate(float amplitude, int count, int period) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    // 0.5 gives 63. The amplitude must stay within -1 to 1, because 127 is the largest value the
    // field holds. No send request is needed here: exec raises one in each tick of the effect.
    m_vibrate_amp = static_cast<std::int8_t>(static_cast<int>(amplitude * 127.0f));
    m_vibrate_count = count;
    m_vibrate_period = std::max(period, 1);
}

void clKickback::setReflect(float amplitude, int count) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    // The last tick of the count sends 0, so a count of 3 pushes for two ticks and then lets go. A
    // vibration running in the same tick cancels what is left.
    m_reflect_amp = static_cast<std::int8_t>(static_cast<int>(amplitude * 127.0f));
    m_reflect_count = count;
}

void clKickback::initEffect() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    m_vibrate_amp = 0;
    m_vibrate_count = 0;
    m_vibrate_period = 0;
    m_reflect_amp = 0;
    m_reflect_count = 0;
}

void clKickback::requestTrans() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    m_send_request = 1;
}

void clKickback::setJVSCommand(unsigned char command) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    // Bit 7 is masked off because the command shares an output byte with POWER_BIT; a command can
    // therefore not switch the power.
    m_jvs_command = command & 0x7F;
}

int clKickback::getVolume() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    return m_volume;
}

void clKickback::setPositionQuery(bool on) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    m_position_query = on ? 1 : 0;
}

void clKickback::clearPositionPending() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    m_position_pending = 0;
}

bool clKickback::isPositionPending() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    return m_position_pending != 0;
}

float clKickback::getTrqRamp() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    return m_trq_ramp;
}

int clKickback::getStatus() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    return m_status;
}

bool clKickback::isWaitingForAnswer() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    return m_ready == 0;
}

bool clKickback::isErrorSet() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    return m_error != 0;
}

// --- power and checks -----------------------------------------------------------------------------

void clKickback::DefaultsReset(unsigned char spring, unsigned char viscosity, bool powerRequest) {
    // Expects m_mutex held. Running effects are stopped so that they cannot overwrite the new
    // values in the next tick. Only a power request returns the centre to its default; switching
    // the torque keeps the centre the caller set.
    m_spring = spring;
    m_viscosity = viscosity;
    m_reflect = 0;
    m_center_offset = 0;
    m_send_request = 1;
    m_vibrate_amp = 0;
    m_vibrate_count = 0;
    m_vibrate_period = 0;
    m_reflect_amp = 0;
    m_reflect_count = 0;
    if (powerRequest) {
        m_center = sm_default_center & 0x3FF;
    }
}

void clKickback::PowerOnRequest() {
    // Expects m_mutex held. A board already ready stays ready and its ramp climbs on from where it
    // is; otherwise the state is switching until the board answers C01 or E00.
    if (m_status != STATUS_READY) {
        m_status = STATUS_SWITCHING;
    }
    m_out_flags |= POWER_BIT;
    m_trq_ramp_step = RAMP_STEP;
    m_trq_hold = 0;
    // Forgets an answer still outstanding and restarts both wait counters, so that the new request
    // gets its full time.
    m_ready = 1;
    m_position_pending = 0;
    DefaultsReset(31, 31, true);
    m_send_wait = 0;
    m_answer_wait = 0;
}

void clKickback::PowerOffRequest() {
    // The power bit stays on here. exec lowers the ramp tick by tick and drops the bit when it
    // reaches 0, which m_trq_hold at 0 permits; from full torque that takes about 60 ticks.
    m_trq_ramp_step = -RAMP_STEP;
    m_trq_hold = 0;
    DefaultsReset(31, 31, true);
}

void clKickback::ReleasePowerNow() {
    // Nothing to release: the power is not requested and the board is not ready.
    if ((m_out_flags & POWER_BIT) == 0 && m_status != STATUS_READY) {
        return;
    }
    m_out_flags = static_cast<std::uint8_t>(m_out_flags & ~POWER_BIT);
    m_trq_ramp = 0.0f;
    m_trq_ramp_step = 0.0f;
    if (m_status == STATUS_READY) {
        m_status = STATUS_SWITCHING;
    }
    WriteOutputs();
}

void clKickback::RaiseError(const char* cause) {
    // Expects m_mutex held. Only the first cause is logged; later ones, often its consequences,
    // just confirm the error state. m_error_code is left to the caller.
    if (m_error == 0) {
        std::printf("[WHEEL] device error: %s (state %d, power %s, answer window %d bytes)\n", cause, m_status,
                    (m_out_flags & POWER_BIT) != 0 ? "requested" : "not requested", m_result_index);
        std::fflush(stdout);
    }
    m_error = 1;
    m_status = STATUS_ERROR;
}

void clKickback::onPower() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    PowerOnRequest();
}

void clKickback::offPower() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    PowerOffRequest();
}

void clKickback::onTrq(bool ramp) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    DefaultsReset(31, 31, false);
    // With the hold set, a ramp that reaches 0 leaves the power on. Without ramp, the current ramp
    // value and step are kept.
    m_trq_hold = 1;
    if (ramp) {
        m_trq_ramp = 0.0f;
        m_trq_ramp_step = RAMP_STEP;
    }
}

void clKickback::offTrq(bool ramp) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    DefaultsReset(0, 0, false);
    // This is what sets it apart from offPower: the force goes away, but the hold keeps exec from
    // dropping the power bit at the end of the ramp.
    m_trq_hold = 1;
    if (ramp) {
        m_trq_ramp = 1.0f;
        m_trq_ramp_step = -RAMP_STEP;
    }
}

void clKickback::requestSelfCheck() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    if (m_trq_power_type == 0) {
        return;
    }
    // Phase 0 waits for the board to become ready, phase 1 for it to leave that state again.
    // waitSelfCheck then has to be polled to move the check along.
    m_selfcheck_phase = 0;
    m_selfcheck_count = SELF_CHECK_CALLS;
    PowerOnRequest();
}

// The polled counterpart of chkSelf: returns 0 while the check is running, 1 when it has passed
// and 2 when its calls ran out. It does not tick the board itself, so ticks must happen between
// the calls.
int clKickback::waitSelfCheck() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    if (m_trq_power_type == 0) {
        return 1;
    }
    int const count = m_selfcheck_count;
    m_selfcheck_count = count - 1;
    if (count <= 0) {
        RaiseError("the self check saw no ready report within its calls");
        return 2;
    }
    // Picks one call in every SELF_CHECK_RENEW, in which the current request is made again.
    // Renewing the power-on also restarts the ready wait counted in SendStep.
    int const renew = (count - 1) % SELF_CHECK_RENEW;
    if (m_selfcheck_phase == 0) {
        if (renew == 1) {
            PowerOnRequest();
            return 0;
        }
        if (m_status != STATUS_READY) {
            return 0;
        }
        // Ready was seen, so the second half begins with a full count of calls of its own.
        m_selfcheck_phase = 1;
        m_selfcheck_count = SELF_CHECK_CALLS;
        PowerOffRequest();
        return 0;
    }
    if (renew == 0 && m_status == STATUS_READY) {
        PowerOffRequest();
    }
    return m_status != STATUS_READY ? 1 : 0;
}

bool clKickback::waitOffPower() {
    {
        std::lock_guard<std::mutex> const guard(m_mutex);
        if (clSystemQ7::isError() || m_error != 0) {
            return false;
        }
        if (m_trq_power_type == 0) {
            return true;
        }
        if (m_status == STATUS_ERROR) {
            return false;
        }
        if (m_status == STATUS_OFF) {
            return true;
        }
        // Only a ready board has a ramp to run down, so the loop below is entered in that state
        // alone. The block ends first to free m_mutex, which the ticks and getStatus need.
        PowerOffRequest();
        if (m_status != STATUS_READY) {
            return true;
        }
    }
    for (int step = 0; step < WAIT_STEPS; ++step) {
        StepBoard();
        if (getStatus() != STATUS_READY) {
            return true;
        }
    }
    std::lock_guard<std::mutex> const guard(m_mutex);
    RaiseError("the power-off wait ran out");
    return false;
}

bool clKickback::waitOnPower() {
    {
        std::lock_guard<std::mutex> const guard(m_mutex);
        if (m_trq_power_type == 0) {
            return true;
        }
        if (m_status == STATUS_ERROR || m_error != 0) {
            return false;
        }
        // Made even when the board is already ready, so that a ramp on its way down turns round
        // and the defaults are restored.
        PowerOnRequest();
        if (m_status == STATUS_READY) {
            return true;
        }
    }
    for (int step = 0; step < WAIT_STEPS; ++step) {
        StepBoard();
        if (getStatus() == STATUS_READY) {
            return true;
        }
    }
    std::lock_guard<std::mutex> const guard(m_mutex);
    RaiseError("the power-on wait ran out");
    return false;
}

bool clKickback::chkSelf() {
    {
        std::lock_guard<std::mutex> const guard(m_mutex);
        if (m_trq_power_type == 0) {
            return true;
        }
        if (m_status == STATUS_ERROR) {
            return false;
        }
        PowerOnRequest();
    }
    bool ready = false;
    for (int step = 0; step < SELF_CHECK_CALLS && !ready; ++step) {
        // onPower, not PowerOnRequest, because the loop runs without m_mutex. It repeats the
        // request at the last step of each SELF_CHECK_RENEW steps.
        if (step % SELF_CHECK_RENEW == SELF_CHECK_RENEW - 1) {
            onPower();
        }
        StepBoard();
        ready = getStatus() == STATUS_READY;
    }
    if (!ready) {
        std::lock_guard<std::mutex> const guard(m_mutex);
        m_status = STATUS_ERROR;
        return false;
    }
    offPower();
    // The ramp-down ends this within about 60 steps; the bound only keeps a stuck board finite.
    for (int step = 0; step < WAIT_STEPS && getStatus() == STATUS_READY; ++step) {
        StepBoard();
    }
    return getStatus() != STATUS_READY;
}

bool clKickback::chkStatus(int want) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    // A non-zero want asks whether the board is not ready, zero whether it is: chkStatus(0) is
    // true in STATUS_READY.
    return (m_status != STATUS_READY) == (want != 0);
}

bool clKickback::getPCBError() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    // A stored code decides before m_error does: E00 means no error, and any other code counts as
    // one, even if it is not in KNOWN_CODES.
    if (m_error_code[0] == 'E') {
        return std::strncmp(m_error_code, "E00", 3) != 0;
    }
    return m_error != 0;
}

const char* clKickback::getErrorString() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    if (m_error == 0) {
        return "";
    }
    // A stored code the error screen does not know shows as the link error, so a screen is shown.
    const char* const known = m_error_code[0] == 'E' ? KnownCode(m_error_code) : nullptr;
    return known != nullptr ? known : LINK_ERROR_CODE;
}

// --- per tick -------------------------------------------------------------------------------------

void clKickback::exec() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    // Done before the error exit below, so that lamps keep working and blinking while the wheel is
    // stopped.
    ComputeLampBits();
    m_blink_count += 1;
    if (m_status == STATUS_ERROR) {
        m_out_flags = static_cast<std::uint8_t>(m_out_flags & ~POWER_BIT);
    }
    if (m_status == STATUS_ERROR || m_error != 0) {
        if (m_trq_power_type == 0) {
            m_out_flags = static_cast<std::uint8_t>(m_out_flags & ~POWER_BIT);
        }
        WriteOutputs();
        return;
    }

    if (m_position_pending != 0) {
        // The centre moves only in a tick after a position answer, and no faster than the ramp
        // allows. From 511 towards 600 at ramp 0.5 the bound is 48, so the step of 89 is cut to 48
        // and the centre becomes 559, sent as 0x2F and 0x02. At ramp 0 or with the board off it
        // stays put.
        int const target = std::clamp(m_center + m_center_offset, 0, 1023);
        int const d = target - m_center_now;
        float const limit = static_cast<float>(CENTER_SLEW) * m_trq_ramp;
        int const bound = static_cast<int>(limit);  // truncated toward zero
        int const step = m_status == STATUS_OFF ? 0 : std::clamp(d, -bound, bound);
        m_center_now += step;
        m_send_cmd[2] = static_cast<std::uint8_t>(m_center_now & 0xFF);
        m_send_cmd[3] = static_cast<std::uint8_t>((m_center_now >> 8) & 0x3F);
    }
    m_position_pending = 0;

    bool const vibrating = m_vibrate_count > 0;
    if (vibrating) {
        m_vibrate_count -= 1;
        // The sign flips whenever the remaining count is a multiple of the period. Amplitude 63,
        // count 6 and period 2 give 63, -63, -63, 63, 63 and finally 0, so that no force is left
        // behind.
        int const period = std::max(m_vibrate_period, 1);
        if (m_vibrate_count % period == 0) {
            m_vibrate_amp = static_cast<std::int8_t>(-m_vibrate_amp);
        }
        m_reflect = m_vibrate_amp;
        m_send_request = 1;
        m_reflect_count = 0;
        if (m_vibrate_count <= 0) {
            m_reflect = 0;
        }
    }
    if (!vibrating && m_reflect_count > 0) {
        m_reflect_count -= 1;
        m_reflect = m_reflect_amp;
        m_send_request = 1;
        if (m_reflect_count <= 0) {
            m_reflect = 0;
        }
    }

    float ramp = m_trq_ramp;
    // Only a ready board moves the ramp. When it runs down to 0 without the hold, the power bit
    // goes off and the state is switching until the board confirms with C06.
    if (m_status == STATUS_READY) {
        ramp = m_trq_ramp + m_trq_ramp_step;
        if (m_trq_ramp_step < 0.0f && ramp <= 0.0f && m_trq_hold == 0) {
            m_out_flags = static_cast<std::uint8_t>(m_out_flags & ~POWER_BIT);
            m_status = STATUS_SWITCHING;
        }
    } else if (m_status == STATUS_OFF) {
        m_out_flags = static_cast<std::uint8_t>(m_out_flags & ~POWER_BIT);
    }
    // The step stays set after the ramp has arrived, so the clamp is what holds it at 0 or 1.
    m_trq_ramp = std::clamp(ramp, 0.0f, 1.0f);

    float const torque = m_trq_ramp * m_trq_scale;
    // Spring 31 at full ramp and half torque gives 15.5, sent as 15.
    m_send_cmd[4] = static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(m_spring) * torque));
    // Viscosity follows the ramp but not the torque level, apart from level 0, which turns it off.
    m_send_cmd[6] = m_trq_scale > 0.0f
                        ? static_cast<std::uint8_t>(static_cast<int>(m_trq_ramp * static_cast<float>(m_viscosity)))
                        : 0;
    // The cast goes through int because converting a negative float straight to an unsigned type
    // is undefined. A reflect of -63 at half torque becomes -31 and is sent as 0xE1.
    m_send_cmd[8] = static_cast<std::uint8_t>(static_cast<int>(torque * static_cast<float>(m_reflect)));

    if (m_status == STATUS_ERROR || m_trq_power_type == 0) {
        m_out_flags = static_cast<std::uint8_t>(m_out_flags & ~POWER_BIT);
    }
    WriteOutputs();
    if (SendStep()) {
        ReceiveStep();
    }
}

void clKickback::WriteOutputs() {
    // Scales the level by the lamp's range: level 7 with range 8 gives 3. The cap at 15 keeps each
    // value within its four bits, so that it cannot spill into the neighbouring lamp. Blinking is
    // not applied here but in the on/off bits of gout.
    auto dim = [](stKbLamp const& lamp) {
        float const scale = static_cast<float>(lamp.range()) * LAMP_STEP;
        return std::min(static_cast<int>(static_cast<float>(lamp.level()) * scale), 15);
    };
    Q7JVIO_PUB& node = q7jvio[1];
    node.adout[0] = static_cast<std::uint16_t>(0xFFF0 | dim(m_lamp_ring_top));
    node.adout[1] = static_cast<std::uint16_t>(dim(m_lamp_sheet_key) | (dim(m_lamp_pin_key) << 4) |
                                               (dim(m_lamp_ring_bottom) << 8) | (dim(m_lamp_ring_center) << 12));
    // Power bit, command and the view and nitro lamp bits share this byte.
    node.gout[0] = static_cast<std::uint8_t>(m_out_flags | m_jvs_command | m_lamp_out0);
    node.gout[1] = m_lamp_out1;
}

// False when the send failed and raised the error (no receive then).
bool clKickback::SendStep() {
    bool const powered = (m_out_flags & POWER_BIT) != 0;
    // Ticks since the last command sent without power, used to recognise a late C06. It stops
    // counting just past the window.
    m_unpowered_send_age = std::min(m_unpowered_send_age + 1, ANSWER_WAIT_TICKS + 1);
    // While the board is coming up, commands are held back and only the wait for its ready report
    // is counted. Returning true still lets the tick read that report. A position query skips this
    // hold.
    if (m_position_query == 0 && m_status != STATUS_READY && powered) {
        m_send_wait += 1;
        if (m_send_wait > READY_WAIT_TICKS) {
            RaiseError("no ready report (C01) within the ticks allowed after the power request");
            std::memcpy(m_error_code, "E20", 4);
        }
        return true;
    }
    m_send_wait = 0;
    // One command at a time: m_ready stays 0 until an answer is decoded. The request flag is not
    // cleared by a send, so once raised, each answer is followed by a fresh command.
    if (m_send_request != 0 && m_ready != 0) {
        int const sent = m_serial != nullptr ? m_serial->send(m_send_cmd, COMMAND_SIZE) : -1;
        if (sent < 0) {
            RaiseError("the command could not be written to the line");
            return false;
        }
        if (sent == COMMAND_SIZE) {
            m_ready = 0;
            m_answer_wait = 0;
            if (!powered) {
                m_unpowered_send_age = 0;
            }
            return true;
        }
        // A command that did not go out whole is sent again next tick; the board finds its frame
        // again at the next pair of 0xFF bytes.
        if (powered && ++m_answer_wait > ANSWER_WAIT_TICKS) {
            RaiseError("the command could not be written whole within the answer bound");
        }
        return true;
    }
    // Silence counts as an error only with the power requested; an unpowered board may stay quiet.
    if (m_ready == 0 && powered && ++m_answer_wait > ANSWER_WAIT_TICKS) {
        RaiseError("no answer to the last command within the answer bound");
        return false;
    }
    return true;
}

void clKickback::ReceiveStep() {
    if (m_trq_power_type == 0 || m_status == STATUS_ERROR) {
        return;
    }
    TakeAnswers(true);
}

// With m_mutex held. A complete answer that does not decode slides on by one byte to find the
// next answer's start; without a torque board it is taken as "H00" and a new answer begins.
void clKickback::TakeAnswers(bool endsAnswerWait) {
    std::uint8_t bytes[ANSWER_SIZE];
    int const got = m_serial != nullptr ? m_serial->receive(bytes, ANSWER_SIZE) : -1;
    if (got < 0) {
        RaiseError("the line could not be read");
        return;
    }
    for (int i = 0; i < got && i < ANSWER_SIZE; ++i) {
        // The index outlives the call, so an answer split over two ticks, "C0" and then "1", is
        // still put together.
        m_result[m_result_index++] = bytes[i];
        if (m_result_index < ANSWER_SIZE) {
            continue;
        }
        if (decordResultCode(m_result)) {
            m_ready = 1;
            if (endsAnswerWait) {
                m_answer_wait = 0;
            }
            m_result_index = 0;
        } else if (m_trq_power_type == 0) {
            m_result[0] = 'H';
            m_result[1] = '0';
            m_result[2] = '0';
            m_result_index = 0;
        } else {
            // With a stray byte in front, "xC0" fails, "C0" is kept, and the next byte "1"
            // completes "C01".
            m_result[0] = m_result[1];
            m_result[1] = m_result[2];
            m_result_index = ANSWER_SIZE - 1;
        }
    }
}

// Decodes one answer (called with m_mutex held from the tick, or alone by tests).
bool clKickback::decordResultCode(const unsigned char* answer) {
    // Without torque there is no position to trust, so any answer passes and the wheel reads as
    // centred.
    if (m_trq_power_type == 0 && m_position_query == 0) {
        m_volume = 511;
        return true;
    }
    if (answer[0] == 'C') {
        if (answer[1] != '0') {
            return false;
        }
        if (answer[2] == '1') {
            m_status = STATUS_READY;
            // The slewed centre restarts from the middle, from which exec moves it to the wanted
            // one as the ramp rises.
            m_center_now = 511;
            return true;
        }
        if (answer[2] == '6') {
            m_center_now = 511;
            // A board that answers a frame late can report ready on the power request before it
            // answers the command sent just before it, unpowered: that answer is no power loss and
            // is let pass once. A board that really went off answers the next command "C06" too.
            bool const lateAnswer = m_unpowered_send_age <= ANSWER_WAIT_TICKS;
            if (m_status == STATUS_READY && (m_out_flags & POWER_BIT) != 0 && lateAnswer) {
                // Moves the age past the window, so that a second C06 is no longer excused.
                m_unpowered_send_age = ANSWER_WAIT_TICKS + 1;
                return true;
            }
            if (m_status == STATUS_READY && (m_out_flags & POWER_BIT) != 0) {
                RaiseError("the board reported off (C06) while ready and powered");
                std::memcpy(m_result, "E20", ANSWER_SIZE);
                return false;
            }
            // While the board is coming up (power requested, no command goes out) a "C06" answers
            // a command sent before the request: taken as "off" it would drop the power again and
            // lose the request for good. A board that really stays off runs into the ready wait.
            if (m_status == STATUS_SWITCHING && (m_out_flags & POWER_BIT) != 0) {
                return true;
            }
            m_status = STATUS_OFF;
            return true;
        }
        return false;
    }
    if (answer[0] == 'E') {
        // E00 reports no error and counts as ready, like C01. The pending mark is cleared, so the
        // centre waits for the next position answer.
        if (answer[1] == '0' && answer[2] == '0') {
            m_status = STATUS_READY;
            m_center_now = 511;
            m_position_pending = 0;
            return true;
        }
        std::memcpy(m_error_code, answer, 3);
        m_error_code[3] = '\0';
        // Only the listed codes stop the board; any other is kept for getPCBError but rejected, so
        // that the force feedback runs on.
        if (KnownCode(m_error_code) != nullptr) {
            RaiseError("the board reported its error code");
            return true;
        }
        return false;
    }
    if (answer[0] == 'H') {
        // High byte first: the bytes 1 and 255 give 511. The pending mark then allows exec one
        // step of the centre.
        m_volume = answer[1] * 256 + answer[2];
        m_position_pending = 1;
        return true;
    }
    return false;
}

void clKickback::sendJVS() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    if (m_status == STATUS_ERROR || m_trq_power_type == 0) {
        m_out_flags = static_cast<std::uint8_t>(m_out_flags & ~POWER_BIT);
    }
    WriteOutputs();
}

bool clKickback::send() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    return SendStep();
}

void clKickback::receive() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    // Unlike ReceiveStep, this also reads with torque type 0, and its answers leave the answer
    // wait running.
    if (m_status == STATUS_ERROR) {
        return;
    }
    TakeAnswers(false);
}

void clKickback::manage() {
    // Called before the guard is taken, since sendJVS locks m_mutex itself. The command that
    // follows is the one exec last built; effects and ramp do not advance here.
    sendJVS();
    std::lock_guard<std::mutex> const guard(m_mutex);
    if (m_status != STATUS_ERROR && m_error == 0 && SendStep()) {
        ReceiveStep();
    }
}

void clKickback::setupGOUT() {
    q7JvioTxPl(0, 20, 254, Q7JVIO_PL_OVERRIDE_MARKER);
}

// --- lamps ----------------------------------------------------------------------------------------

template <typename F>
void clKickback::ForLamps(unsigned char mask, F&& f) {
    // Expects m_mutex held. The order of this list matters to AnsweringLamp, which keeps the last
    // match: a mask of view and bottom ring answers with the bottom ring.
    std::pair<unsigned char, stKbLamp*> const lamps[] = {
        {LAMP_VIEW, &m_lamp_view},           {LAMP_NITRO, &m_lamp_nitro},
        {LAMP_PIN_KEY, &m_lamp_pin_key},     {LAMP_SHEET_KEY, &m_lamp_sheet_key},
        {LAMP_RING_TOP, &m_lamp_ring_top},   {LAMP_RING_CENTER, &m_lamp_ring_center},
        {LAMP_RING_BOTTOM, &m_lamp_ring_bottom}};
    for (auto const& lamp : lamps) {
        if ((mask & lamp.first) != 0) {
            f(*lamp.second);
        }
    }
}

stKbLamp* clKickback::AnsweringLamp(unsigned char mask) {
    stKbLamp* last = nullptr;
    ForLamps(mask, [&](stKbLamp& lamp) { last = &lamp; });
    return last;
}

void clKickback::SetLevel(stKbLamp& lamp, int level, bool blink) {
    // Setting the same state again changes nothing, so a caller may repeat it every frame without
    // restarting the blink.
    if (lamp.level() == level && lamp.blink() == blink) {
        return;
    }
    lamp.set(level, blink);
    if (blink) {
        // The counter is shared, so all blinking lamps restart together: dark for the ticks at -2
        // and -1, then lit from 0 to 31 and dark from 32 to 63.
        m_blink_count = -2;
    }
}

void clKickback::SetNamed(stKbLamp& lamp, unsigned char level, bool blink) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    SetLevel(lamp, std::min<int>(level, 15), blink);
}

int clKickback::GetNamed(stKbLamp const& lamp) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    return lamp.level();
}

void clKickback::setLamp(unsigned char mask, bool blink) {
    // No lock here, because setLampInt takes it.
    setLampInt(mask, 15, blink);
}

void clKickback::setLampInt(unsigned char mask, unsigned char level, bool blink) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    int const clamped = std::min<int>(level, 15);
    ForLamps(mask, [&](stKbLamp& lamp) { SetLevel(lamp, clamped, blink); });
}

void clKickback::setLampFloat(unsigned char mask, float level, bool blink) {
    float const clamped = std::clamp(level, 0.0f, 1.0f);
    // Truncated to a whole step: 0.5 becomes 7, and getLampFloat then returns 7/15, about 0.47.
    int const value = std::min(static_cast<int>(clamped * 15.0f), 15);
    setLampInt(mask, static_cast<unsigned char>(value), blink);
}

void clKickback::clrLamp(unsigned char mask) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    ForLamps(mask, [](stKbLamp& lamp) {
        if (lamp.level() != 0 || lamp.blink()) {
            lamp.set(0, false);
        }
    });
}

float clKickback::getLampFloat(unsigned char mask) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    // Null when the mask selects no lamp, which reads as 0.
    stKbLamp const* const lamp = AnsweringLamp(mask);
    return lamp != nullptr ? static_cast<float>(lamp->level()) * LAMP_STEP : 0.0f;
}

void clKickback::setLampRange(unsigned char mask, unsigned char range) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    int const clamped = std::min<int>(range, 15);
    ForLamps(mask, [&](stKbLamp& lamp) { lamp.setRange(clamped); });
}

unsigned char clKickback::getLampRange(unsigned char mask) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    stKbLamp const* const lamp = AnsweringLamp(mask);
    return lamp != nullptr ? static_cast<unsigned char>(lamp->range()) : 0;
}

void clKickback::initLamp() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    // Level 0 keeps the lamps dark although their blink flag is set.
    ForLamps(0xFE, [](stKbLamp& lamp) { lamp.set(0, true); });
    m_blink_count = 0;
    m_blink_mask = 32;
}

void clKickback::ComputeLampBits() {
    // The phase is lit while bit 5 of the counter is clear, which with the mask of 32 means 32
    // ticks on and 32 off.
    bool const phaseOn = ((~static_cast<std::uint32_t>(m_blink_count)) & m_blink_mask) != 0;
    auto lit = [phaseOn](stKbLamp const& lamp) { return lamp.level() != 0 && (!lamp.blink() || phaseOn); };
    m_lamp_out0 = static_cast<std::uint8_t>((lit(m_lamp_view) ? 0x02 : 0) | (lit(m_lamp_nitro) ? 0x04 : 0));
    m_lamp_out1 = static_cast<std::uint8_t>((lit(m_lamp_sheet_key) ? 0x01 : 0) | (lit(m_lamp_pin_key) ? 0x02 : 0) |
                                            (lit(m_lamp_ring_bottom) ? 0x04 : 0) |
                                            (lit(m_lamp_ring_center) ? 0x08 : 0) | (lit(m_lamp_ring_top) ? 0x10 : 0));
}
