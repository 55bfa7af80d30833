#pragma once

// The JVS master library: talks to the cabinet's I/O board on a JVS bus over a serial line.
//
// Everything the library knows lives in three objects: the private node records `q7jvio_data`,
// the link state `q7jvio_info` and the public block `q7jvio`, which is the only part the rest of
// the game touches. Board support drives the library from one thread at a time (start-up on the
// main thread, then the board thread); the public block is read by other threads without a lock,
// so each of its fields is a relaxed atomic word.

#include "system/q7jvio/teRelaxed.h"

#include <cstdint>
#include <termios.h>

constexpr int Q7JVIO_NODE_COUNT = 32;
constexpr int Q7JVIO_PLAYERS = 4;
constexpr int Q7JVIO_SW_WORDS = 4;
constexpr int Q7JVIO_COIN_SLOTS = 4;
constexpr int Q7JVIO_SERVICES = 4;
constexpr int Q7JVIO_ANALOG_IN = 16;
constexpr int Q7JVIO_ROTARY = 8;
constexpr int Q7JVIO_SCREEN = 2;
constexpr int Q7JVIO_GSW_WORDS = 8;
constexpr int Q7JVIO_HOPPERS = 8;
constexpr int Q7JVIO_GOUT_BYTES = 30;
constexpr int Q7JVIO_ADOUT = 8;
constexpr int Q7JVIO_CHAR_BYTES = 128;
constexpr int Q7JVIO_UH_SLOTS = 8;
constexpr int Q7JVIO_ID_SIZE = 102;
constexpr int Q7JVIO_ID_MAX = 100;

// Frame limits: a length byte of at most 255 (data plus checksum) after sync, node and length.
constexpr int Q7JVIO_MAX_DATA = 254;
constexpr int Q7JVIO_PACKET_SIZE = 3 + Q7JVIO_MAX_DATA + 1;
constexpr int Q7JVIO_WIRE_SIZE = 2 * Q7JVIO_PACKET_SIZE;
constexpr int Q7JVIO_CAPTURE_SIZE = 1024;

constexpr std::uint8_t Q7JVIO_SYNC = 0xE0;
constexpr std::uint8_t Q7JVIO_MARK = 0xD0;
constexpr std::uint8_t Q7JVIO_BROADCAST = 0xFF;

// The library's markers: fixed values, the same wherever they are set, passed and tested.
constexpr std::int32_t Q7JVIO_RECONNECTION_MARKER = 0x5243;
constexpr std::int32_t Q7JVIO_GATE_OPEN_MARKER = 0x474F;
constexpr std::int32_t Q7JVIO_PL_OVERRIDE_MARKER = 0x504C;

// The default line; GAME_JVS_DEVICE names another (a pseudo-terminal for tests and emulators).
constexpr char const Q7JVIO_DEFAULT_DEVICE[] = "/dev/ttyS2";

// Error codes; the report texts are in q7jvioReport.cpp.
enum : int {
    Q7JVIO_ERR_OPEN = -1,
    Q7JVIO_ERR_TCGETATTR = -2,
    Q7JVIO_ERR_TCSETATTR = -3,
    Q7JVIO_ERR_NOT_CONNECTED = -11,
    Q7JVIO_ERR_NODE = -12,
    Q7JVIO_ERR_FUNCTION = -13,
    Q7JVIO_ERR_NO_FUNCTION = -14,
    Q7JVIO_ERR_UNDEFINED = -15,
    Q7JVIO_ERR_OVERFLOW = -16,
    Q7JVIO_ERR_REVISION = -17,
    Q7JVIO_ERR_NODE_FAILING = -18,
    Q7JVIO_ERR_RECONNECTING = -19,
    Q7JVIO_ERR_RECEIVE = -21,
    Q7JVIO_ERR_TIMEOUT = -22,
    Q7JVIO_ERR_RX_NODE = -23,
    Q7JVIO_ERR_RX_COUNT = -24,
    Q7JVIO_ERR_RX_SUM = -25,
    Q7JVIO_ERR_RX_STEP = -26,
    Q7JVIO_ERR_STATUS_UNKNOWN = -27,
    Q7JVIO_ERR_STATUS_SUM = -28,
    Q7JVIO_ERR_STATUS_OVERFLOW = -29,
    Q7JVIO_ERR_STATUS = -30,
    Q7JVIO_ERR_REPORT_COUNT = -31,
    Q7JVIO_ERR_REPORT_DATA = -32,
    Q7JVIO_ERR_REPORT = -33,
    Q7JVIO_ERR_DEC_COIN = -40,
    Q7JVIO_ERR_REPORT_BUSY = -50,
};

// Coin slot: the board's 14-bit counter and the counter-change state of the slot.
struct Q7JVIO_COIN {
    std::uint16_t coin;
    std::uint16_t inc;
    std::uint16_t dec;
    std::uint8_t status;  // top two bits of the counter word: 0 normal, 1 jam, 2 disconnected, 3 busy
    std::uint8_t sinfo;   // 0 no slot, 1 coin slot, 2 card slot
    std::int32_t mode;
    std::int32_t retry;
    std::uint16_t cid;
    std::uint16_t avail;
    std::uint16_t mech;  // units per coin, at least 1
    std::uint16_t rem;
    std::uint16_t take;
};

struct Q7JVIO_SERVICE {
    std::uint16_t service;
    std::uint16_t inc;
    std::uint16_t dec;
    std::uint16_t timer;  // board ticks
    std::int32_t mode;    // 0 idle, 1 pressed, 2 accepted, 3 stuck
};

struct Q7JVIO_HOPPER {
    std::uint32_t hopper;  // 24-bit payout counter
    std::uint16_t inc;
    std::uint16_t dec;
    std::uint8_t status;
    std::int32_t mode;
    std::int32_t retry;
    std::uint32_t cid;
};

struct Q7JVIO_UH_SLOT {
    std::uint16_t status;  // first status byte of the answer in the low half
    std::uint16_t payout;
    std::uint16_t progress;
};

// The public copies of the coin and service records.
struct Q7JVIO_PUB_COIN {
    teRelaxed<std::uint16_t> coin, inc, dec;
    teRelaxed<std::uint8_t> status, sinfo;
    teRelaxed<std::int32_t> mode, retry;
    teRelaxed<std::uint16_t> cid, avail, mech, rem, take;
};

struct Q7JVIO_PUB_SERVICE {
    teRelaxed<std::uint16_t> service, inc, dec, timer;
    teRelaxed<std::int32_t> mode;
};

// Public node record: inputs written by the board thread, outputs (`adout`, `gout`) written by
// the game and picked up by the next tick.
struct Q7JVIO_PUB {
    teRelaxed<std::int32_t> flag;
    teRelaxed<std::int32_t> status;
    teRelaxed<std::int32_t> ct;
    teRelaxed<std::uint8_t> testsw;
    teRelaxed<std::uint8_t> dipsw;
    teRelaxed<std::uint8_t> key;
    teRelaxed<std::uint16_t> sw[Q7JVIO_PLAYERS][Q7JVIO_SW_WORDS];
    Q7JVIO_PUB_COIN coin[Q7JVIO_COIN_SLOTS];
    Q7JVIO_PUB_SERVICE service[Q7JVIO_SERVICES];
    teRelaxed<std::uint16_t> analogue_in[Q7JVIO_ANALOG_IN];
    teRelaxed<std::uint16_t> gsw[Q7JVIO_GSW_WORDS];
    teRelaxed<std::uint16_t> adout[Q7JVIO_ADOUT];
    teRelaxed<std::uint8_t> gout[Q7JVIO_GOUT_BYTES];
};

// Private node record, indexed by JVS address; record 0 is the master.
struct Q7JVIO_NODE {
    std::int32_t flag;
    std::int32_t status;
    std::int32_t ct;  // node 0: requests built, and the step counter of connection and reconnection
    std::uint8_t command_rev;
    std::uint8_t jv_rev;
    std::uint8_t comm_rev;
    char id[Q7JVIO_ID_SIZE];
    std::uint8_t player, button, coin_slots, analog_channels, rotary_channels, keycode, screen_channels,
        card_slots, hoppers, gout_count, adout_count;
    std::uint16_t gsw_bits;
    std::uint8_t backup;
    std::uint8_t char_x, char_y;
    std::uint8_t analog_bits;
    std::uint8_t screen_xbit, screen_ybit;
    std::uint8_t char_code;
    std::uint8_t unique_maker, unique_sys, unique_pl, unique_led, unique_memory_card, unique_hopper;
    std::uint8_t use_player, use_button, use_coin, use_analog, use_rotary, use_key, use_screen, use_hopper,
        use_gout, use_adout;
    std::uint16_t use_gsw;
    std::uint8_t use_char;
    std::uint8_t use_dipsw;
    std::uint8_t use_unique_hopper;
    std::uint8_t testsw, dipsw, key;
    std::uint16_t sw[Q7JVIO_PLAYERS][Q7JVIO_SW_WORDS];
    Q7JVIO_COIN coin[Q7JVIO_COIN_SLOTS];
    Q7JVIO_SERVICE service[Q7JVIO_SERVICES];
    std::uint16_t analogue_in[Q7JVIO_ANALOG_IN];
    std::uint16_t rotary[Q7JVIO_ROTARY];
    std::uint16_t screen_x[Q7JVIO_SCREEN], screen_y[Q7JVIO_SCREEN];
    std::uint16_t gsw[Q7JVIO_GSW_WORDS];
    Q7JVIO_HOPPER hopper[Q7JVIO_HOPPERS];
    std::uint8_t gout[Q7JVIO_GOUT_BYTES];
    std::uint16_t adout[Q7JVIO_ADOUT];
    std::int32_t char_repeat;
    std::uint8_t char_count;
    std::uint8_t char_data[Q7JVIO_CHAR_BYTES];
    Q7JVIO_UH_SLOT uh_slot[Q7JVIO_UH_SLOTS];
    std::int32_t master_id_gate;
    std::uint8_t pl_param;
    std::uint8_t pl_answer;
    std::int32_t pl_count;
};

// Link state.
struct Q7JVIO_INFO {
    std::int32_t fd;
    termios term;
    termios term_keep;
    std::uint32_t in_speed, out_speed;
    std::uint32_t in_speed_keep, out_speed_keep;
    std::uint8_t node_n;
    std::uint8_t tx_packet[Q7JVIO_PACKET_SIZE];
    std::uint8_t tx_wire[Q7JVIO_WIRE_SIZE];
    std::uint8_t rx_packet[Q7JVIO_PACKET_SIZE];
    std::uint8_t rx_wire[Q7JVIO_WIRE_SIZE];
    std::uint8_t trx_node;
    std::uint8_t trx_channel;
    std::int32_t ack_time;  // 0.1 ms
    std::int32_t receive_ct;
    std::int32_t rx_packet_ct;
    std::int32_t rx_step;
    std::uint8_t rx_byte;
    std::uint8_t rx_code;
    std::int32_t tx_ix;
    std::int32_t txed_ix;
    std::int32_t rx_ix;
    std::int32_t rxed_ix;
    std::int32_t con_mode;
    std::uint8_t node_ix;
    std::int32_t address_ng;
    std::int32_t reconnecting;
    std::int32_t reconnection;
    std::int32_t reconnection_mode;
    std::int32_t uniquehopper_mode, uh_node, uh_retry, uh_slot_ix;
    std::int32_t err_code, err_errno, err_value;
    std::int32_t uh_err_code, uh_err_node;
    std::uint8_t err_send_node, err_receive_node;
    std::int64_t timer_start_sec;
    std::int64_t timer_start_usec;
    std::int32_t tx_errno;
    std::int32_t rx_errno;
    std::int32_t capture_ct;
    std::uint8_t capture[Q7JVIO_CAPTURE_SIZE];
    std::int32_t line_counts[4];  // received bytes, framing errors, overruns, parity errors
    std::int32_t line_counts_base[4];
};

// Parameters of one unique-hopper command.
struct Q7JVIO_Q7JVIO_UH_PARA {
    std::uint8_t code;    // 0x10 requests: 0 off, 1 on, 2 query, 3 cancel error
    std::uint8_t slot;    // 1-based
    std::uint8_t answer;  // the enable answer: bit 0 on, bit 1 error, bits 2 and 3 details
};

extern Q7JVIO_PUB q7jvio[Q7JVIO_NODE_COUNT];
extern Q7JVIO_NODE q7jvio_data[Q7JVIO_NODE_COUNT];
extern Q7JVIO_INFO q7jvio_info;

// Data block.
void q7JvioService2();
void q7JvioSetMechCoin(int node, int channel, std::uint16_t units);

// Frame layer.
int q7JvioTx();
int q7JvioSetJvCkSum();
int q7JvioRx();
// Runs the receive machine over bytes already read: 0 while an answer is incomplete, the answer's
// length plus 3 once one is complete, or an error code. `used` receives the bytes consumed.
int q7JvioRxFeed(std::uint8_t const* bytes, int count, int* used);
void q7JvioRxBegin();
void q7JvioTimerStart();
void q7JvioTmcClear();
int q7JvioGetTimer();
int q7JvioTmcGet();
void q7JvioWaitVsync();
void q7JvioTmcWait(unsigned limit);
int q7JvioGetSense();
char const* q7JvioDevicePath();

// Start-up, connection and addressing.
int q7JvioInit(char const* options, char* report, int size);
void q7JvioEnd();
int q7JvioConnectionInit();
int q7JvioConnection(char* report, int size);
int q7JvioTxReset(int clear);
int q7JvioTxAddress(int address);
int q7JvioAckTxAddress();
int q7JvioTxRevision(int node);
int q7JvioTxIoId(int node);
int q7JvioTxFunction(int node);
int q7JvioAckTxRevision();
int q7JvioAckTxIoId();
int q7JvioAckTxFunction();
int q7JvioSetFuncIo(std::uint8_t node, char code, int count);
int q7JvioSetFuncIoUnique(std::uint8_t node, char code, int count);
void q7JvioGetIoId(int node, char code, char* text);
int q7JvioCheckRevisionError();
int q7JvioTxMasterId(int node, char const* text);
int q7JvioAckTxMasterId();
int q7JvioTxMasterIdOpenGate(int node);
int q7JvioReconnection();
void q7JvioBusReset();

// Coin and hopper counters.
int q7JvioTxCoin(int node);
int q7JvioAckTxCoin();
int q7JvioTxIncCoin(int node, int slot, std::uint16_t amount);
int q7JvioTxDecCoin(int node, int slot, std::uint16_t amount);
int q7JvioAckTxIncCoin();
int q7JvioAckTxDecCoin();
int q7JvioTxHopper(int node, int channel);
int q7JvioAckTxHopper();
int q7JvioTxIncHopper(int node, int channel, std::uint16_t amount);
int q7JvioTxDecHopper(int node, int channel, std::uint16_t amount);
int q7JvioAckTxIncHopper();
int q7JvioAckTxDecHopper();
int q7JvioDecCoin(int node, char kind, int channel, int direction, std::uint16_t amount);

// Unique hopper sequences.
int q7JvioTxUniqueHopper(int node, int code, Q7JVIO_Q7JVIO_UH_PARA* para);
int q7JvioAckTxUniqueHopper(int node, int code, Q7JVIO_Q7JVIO_UH_PARA* para);
int q7JvioUniqueHopper(char* report, int size);
int q7JvioUniqueHopperClose(char* report, int size);
int q7JvioUniqueHopperErrorCancel(char* report, int size);
int q7JvioUniqueHopperInit();
int q7JvioUniqueHopperCloseInit();
int q7JvioUniqueHopperErrorCancelInit();

// Monitor and report texts.
char* q7JvioGetIoMonitor(int node, int item, char* text, int size);
int q7JvioGetConnectionInfo(int node);
int q7JvioReport(char* text, int size, int node, char item);
int q7JvioJvioInfoReport(char* text, int size);
int q7JvioComReport(char* text, int size);
int q7JvioTxReport(char* text, int size);
int q7JvioRxReport(char* text, int size);
int q7JvioAnalyzePacket(std::uint8_t const* request, std::uint8_t const* answer, char* text, int size);
int SetErrReport(char* text, int size, int length, int code, int value, int err, std::uint8_t sendNode,
                 std::uint8_t receiveNode);

// Per-frame exchange.
int q7JvioTxVsync(std::uint8_t node);
int q7JvioAckTxVsync();
// Walks an answer already in rx_packet against the request the node's settings build; the
// per-frame answer after the receive machine. 1 or an error code.
int q7JvioParseVsyncAnswer(int node);
void q7JvioService();
bool q7JvioGetServiceError();
void q7JvioClearTestSwitch();
bool q7JvioGetTestSwitchLatch();
int q7JvioTxPl(std::uint8_t node, std::uint8_t param, std::uint8_t value, int override);
int q7JvioAckTxPl();
int q7JvioRestartPl(int node, int count);
