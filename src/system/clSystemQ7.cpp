#include "system/clSystemQ7.h"

#include "system/clKickback.h"
#include "system/q7jvio/q7jvio.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr int REPORT_SIZE = 1024;
constexpr int TENKEY_ROWS = 3;
// Row lines of the ten-key matrix in player 1's second switch word, rows 0 to 2.
constexpr std::uint16_t TENKEY_ROW_LINES[TENKEY_ROWS] = {0x0800, 0x0400, 0x0200};

// Waits by polling the monotonic clock: the connection must keep to the board's period even while
// the thread is not allowed to sleep.
void BusyWait(long ns) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        long const elapsed = (now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec);
        if (elapsed >= ns) {
            return;
        }
    }
}

// The row whose lines the word reports, or -1 when it names none or several.
int ReportedRow(std::uint16_t word) {
    int row = -1;
    for (int r = 0; r < TENKEY_ROWS; ++r) {
        if ((word & TENKEY_ROW_LINES[r]) != 0) {
            if (row >= 0) {
                return -1;
            }
            row = r;
        }
    }
    return row;
}

// The connection's bus reset cleared node 1's inputs; until the board's first good answer the tick
// would copy those zeros into the public block. Seed them with what the game read before.
void KeepInputs(Q7JVIO_PUB const& kept) {
    Q7JVIO_NODE& node = q7jvio_data[1];
    for (int p = 0; p < Q7JVIO_PLAYERS; ++p) {
        for (int w = 0; w < Q7JVIO_SW_WORDS; ++w) {
            node.sw[p][w] = kept.sw[p][w];
        }
    }
    for (int a = 0; a < Q7JVIO_ANALOG_IN; ++a) {
        node.analogue_in[a] = kept.analogue_in[a];
    }
    for (int g = 0; g < Q7JVIO_GSW_WORDS; ++g) {
        node.gsw[g] = kept.gsw[g];
    }
    for (int c = 0; c < Q7JVIO_COIN_SLOTS; ++c) {
        node.coin[c].coin = kept.coin[c].coin;
        node.coin[c].status = kept.coin[c].status;
    }
    for (int s = 0; s < Q7JVIO_SERVICES; ++s) {
        node.service[s].service = kept.service[s].service;
    }
    node.testsw = static_cast<std::uint8_t>(kept.testsw & 0x7F);
    node.dipsw = kept.dipsw;
}

}  // namespace

bool clSystemQ7::init(bool jamma, bool keep) {
    if (sm_init_flag) {
        return true;
    }
    // The ten-key words of an earlier link say nothing about this one.
    sm_tenkey_counter = 0;
    for (std::atomic<std::uint16_t>& word : sm_tenkey_sw) {
        word = 0;
    }
    sm_jamma_flag = jamma;
    if (!jamma) {
        return true;
    }
    sm_jvs_error = false;
    sm_link_lost = false;
    sm_error_count = 0;
    sm_missing_answers = 0;
    if (initSystemQ7(keep)) {
        return true;
    }
    sm_jamma_flag = false;
    sm_jvs_error = true;
    return false;
}

bool clSystemQ7::initSystemQ7(bool keep) {
    Q7JVIO_PUB const kept = q7jvio[1];
    char buffer[REPORT_SIZE] = {};
    if (q7JvioInit("R", buffer, REPORT_SIZE) < 0) {
        return false;
    }
    if (keep) {
        q7jvio[1] = kept;
    }
    bool connected = false;
    q7JvioConnectionInit();
    for (int attempt = 0; attempt < CONNECTION_ATTEMPTS && !connected; ++attempt) {
        BusyWait(CONNECTION_WAIT_NS);
        connected = q7JvioConnection(buffer, REPORT_SIZE) == 0;
    }
    if (!connected) {
        q7JvioEnd();
        return false;
    }
    if (keep) {
        KeepInputs(kept);
    }
    q7JvioTxMasterId(0, MASTER_ID);
    q7JvioTxPl(0, 20, 254, Q7JVIO_PL_OVERRIDE_MARKER);
    q7JvioSetFuncIo(1, 'P', 2);
    q7JvioSetFuncIo(1, 'B', 64);
    q7JvioSetFuncIo(1, 'C', 2);
    q7JvioSetFuncIo(1, 'A', 8);
    q7JvioSetFuncIo(1, 'G', 32);
    q7JvioSetFuncIo(1, 'O', 4);
    q7JvioSetFuncIo(1, 'W', 64);
    GatherReports();
    q7jvio[1].gout[0] = 0;
    q7jvio[1].gout[1] = 0;
    q7jvio[1].adout[0] = 0;
    q7jvio[1].adout[1] = 0;
    q7JvioTxVsync(1);
    sm_awaiting_answer = true;
    sm_init_flag = true;
    return true;
}

void clSystemQ7::GatherReports() {
    // Gathered aside and published at once, so that a reader never sees half of them rewritten.
    std::array<std::string, REPORT_COUNT> reports;
    char buffer[REPORT_SIZE];
    auto keep = [&](emReportID id) { reports[id] = buffer; };
    buffer[0] = '\0';
    q7JvioReport(buffer, REPORT_SIZE, 0, 0);
    keep(REPORT_MASTER);
    struct {
        char item;
        emReportID id;
    } const nodeReports[] = {{'V', REPORT_NODE_VERSION}, {'F', REPORT_NODE_FUNCTION}, {'P', REPORT_NODE_POLLED}};
    for (auto const& report : nodeReports) {
        buffer[0] = '\0';
        q7JvioReport(buffer, REPORT_SIZE, 1, report.item);
        keep(report.id);
    }
    char id[Q7JVIO_ID_SIZE];
    q7JvioGetIoId(1, 'A', id);
    reports[REPORT_NODE_ID] = id;
    struct {
        int node;
        int item;
        emReportID id;
    } const monitors[] = {{0, 0, REPORT_MONITOR_MASTER}, {0, 1, REPORT_MONITOR_MASTER_ID}, {1, 0, REPORT_MONITOR_NODE},
                          {1, 1, REPORT_MONITOR_NODE_ID}, {1, 2, REPORT_MONITOR_NODE_FUNCTION}};
    for (auto const& monitor : monitors) {
        q7JvioGetIoMonitor(monitor.node, monitor.item, buffer, REPORT_SIZE);
        keep(monitor.id);
    }
    std::lock_guard<std::mutex> const lock(sm_report_mutex);
    sm_pcb_report.swap(reports);
}

int clSystemQ7::execFirstStep() {
    q7JvioTxPl(1, 20, 254, 0);
    return q7JvioTxVsync(1);
}

void clSystemQ7::Tick() {
    if (!sm_jamma_flag) {
        return;
    }
    // A link given up after failed sends goes on being rebuilt: the library's reconnection runs
    // inside the request step, and the board error ends with the first good answer after it.
    bool const exchanging = !sm_jvs_error || sm_link_lost;
    // A reconnection resets the board like a re-initialisation: the answer after it starts a link.
    bool const wasReconnecting = q7jvio_info.reconnecting != 0;
    bool answered = false;
    if (exchanging) {
        int const result = q7JvioAckTxVsync();
        answered = result > 0;
        if (answered) {
            sm_error_count = 0;
        }
        NoteAnswer(result);
        q7JvioService();
    }
    if (wasReconnecting || q7jvio_info.reconnecting != 0) {
        sm_awaiting_answer = true;
        answered = false;
    }
    if (clKickback* const wheel = clKickback::getInstance()) {
        wheel->exec();
    }
    int const previous = sm_tenkey_counter;
    int const row = (previous + 1) % TENKEY_ROWS;
    std::uint8_t const lamps = static_cast<std::uint8_t>(q7jvio[1].gout[1] & 0x1F);
    q7jvio[1].gout[1] = static_cast<std::uint8_t>(lamps | (0x80 >> row));
    sm_tenkey_counter = row;
    q7JvioService2();
    if (answered && sm_awaiting_answer) {
        sm_awaiting_answer = false;
        ++sm_link_count;
    }
    if (answered && sm_link_lost) {
        sm_link_lost = false;
        sm_jvs_error = false;
        std::printf("[JVS] link back: the I/O board answers again, its error is cleared\n");
    }
    // The board reads its switches before it sets the outputs of the same request, so the word
    // belongs to the row selected one request earlier than the one just answered: it names its
    // row itself.
    std::uint16_t const word = q7jvio[1].sw[0][1];
    int const reported = ReportedRow(word);
    sm_tenkey_sw[reported >= 0 ? reported : previous] = word;
    if (!exchanging) {
        return;
    }
    int const sent = q7JvioTxVsync(1);
    NoteReconnection(wasReconnecting);
    if (sent >= 0) {
        sm_error_count = 0;
    } else if (++sm_error_count > FAILED_SENDS_LIMIT && !sm_jvs_error) {
        sm_jvs_error = true;
        sm_link_lost = true;
        std::printf("[JVS] link lost: %d requests could not be sent, the I/O board error is raised while the "
                    "reconnection goes on\n",
                    sm_error_count);
    }
}

void clSystemQ7::NoteAnswer(int result) {
    if (result > 0) {
        if (sm_missing_answers >= MISSING_ANSWERS_REPORTED) {
            std::printf("[JVS] the I/O board answers again after %d ticks without a good answer\n", sm_missing_answers);
        }
        sm_missing_answers = 0;
        return;
    }
    if (result == Q7JVIO_ERR_RECONNECTING) {
        return;
    }
    if (++sm_missing_answers == MISSING_ANSWERS_REPORTED) {
        std::printf("[JVS] no good answer from the I/O board for %d ticks (last error %d)\n", sm_missing_answers, result);
    }
}

void clSystemQ7::NoteReconnection(bool wasReconnecting) {
    bool const reconnecting = q7jvio_info.reconnecting != 0;
    if (reconnecting && !wasReconnecting) {
        std::printf("[JVS] link lost: the I/O board did not answer %d requests in a row, it is being reconnected\n",
                    sm_missing_answers);
    } else if (!reconnecting && wasReconnecting) {
        std::printf("[JVS] link back: the I/O board is reconnected\n");
        sm_missing_answers = 0;
    }
}

bool clSystemQ7::execSystemQ7Step2(bool) {
    Tick();
    return true;
}

bool clSystemQ7::execSystemQ7() {
    Tick();
    return true;
}

bool clSystemQ7::exec() {
    if (sm_jvs_error) {
        return false;
    }
    Tick();
    return true;
}

bool clSystemQ7::final() {
    if (sm_jamma_flag && sm_init_flag) {
        q7JvioEnd();
        sm_init_flag = false;
    }
    return true;
}

bool clSystemQ7::finalSystemQ7() {
    if (sm_init_flag) {
        q7JvioEnd();
        sm_init_flag = false;
    }
    return true;
}

int clSystemQ7::getTenKeySW(int row) {
    return row >= 0 && row < TENKEY_ROWS ? sm_tenkey_sw[row].load() : 0;
}

std::string clSystemQ7::getPCBReport(emReportID id) {
    if (id < 0 || id >= REPORT_COUNT) {
        return std::string();
    }
    std::lock_guard<std::mutex> const lock(sm_report_mutex);
    return sm_pcb_report[id];
}
