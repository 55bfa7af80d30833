// The bookkeeping page's USB export of a full store (1000 PIN players and 800 non-PIN players, each
// with a trail and a photo) onto a stick, beside the ghost store's spreadsheet dump of the same
// store alone. The export runs inside one frame of the page, so its time is how long the frame
// loop stands still. Each iteration runs in a child with a mount namespace of its own: the save
// trees lie on a tmpfs and the "stick" is a second tmpfs that the mount command attaches (needs
// root; without it the benchmark says so and measures nothing).
#include "common/clCommandRunner.h"
#include "common/clFotaviImageResourceManager.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/GhostRecordFile.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"
#include "testmode/clTestMode.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int PIN_PLAYERS = 1000;
constexpr int NON_PIN_PER_COURSE = 200;
constexpr char const* MOUNT = "sudo mount -t vfat -o defaults,uid=arcade /dev/sdb1 ";

// Attaches a tmpfs on the mount command, detaches it on the unmount.
class StickRunner : public clCommandRunner {
public:
    int Run(std::string const& command) override {
        std::string const mount(MOUNT);
        if (command.compare(0, mount.size(), mount) == 0) {
            return ::mount("tmpfs", command.substr(mount.size()).c_str(), "tmpfs", 0, "size=512m") == 0 ? 0 : 1;
        }
        if (command.compare(0, 12, "sudo umount ") == 0) {
            std::string point = command.substr(12);
            while (!point.empty() && point.back() == '\n') point.pop_back();
            return ::umount2(point.c_str(), 0) == 0 ? 0 : 1;
        }
        return 0;
    }
};

void FillStore(clGhostManager& store) {
    std::vector<std::uint8_t> const photo(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE), 0x5A);
    std::vector<std::uint8_t> const trail(4096, 3);
    for (int serial = 1; serial <= PIN_PLAYERS; ++serial) {
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 1000);
        int rest = serial;
        for (int k = 11; k >= 0; --k) {
            record.m_pin[static_cast<std::size_t>(k)] = static_cast<char>(rest % 10);
            rest /= 10;
        }
        nsGhostRecordFile::Write(nsGhostData::GetPhotoFileName(record.GetId(), enGameCourseId_None), photo);
        nsGhostRecordFile::Write(nsGhostData::GetTrailFileName(record.GetId(), enGameCourseId_Chicago), trail);
        record.Save("");
        store.addPinPlayerData(record);
    }
    for (int index = 0; index < 4; ++index) {
        enGameCourseId const course = static_cast<enGameCourseId>(index + 1);
        for (int serial = 1; serial <= NON_PIN_PER_COURSE; ++serial) {
            stGhostNonPinPlayerData record;
            record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, index * 1000 + serial, 1);
            nsGhostRecordFile::Write(nsGhostData::GetPhotoFileName(record.GetId(), course), photo);
            nsGhostRecordFile::Write(nsGhostData::GetTrailFileName(record.GetId(), course), trail);
            record.Save(clGame::GetCourseName(course));
            store.addNonPinPlayerData(index, record);
        }
    }
}

struct stTimes {
    double exportSeconds = -1.0;
    double dumpSeconds = -1.0;
    int result = 0;
};

// The child: its own mounts, the store on a tmpfs, one dump and one export timed.
stTimes RunChild() {
    stTimes times;
    int fds[2];
    if (::pipe(fds) != 0) return times;
    pid_t const child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        char dir[] = "/tmp/usb_export_benchXXXXXX";
        if (::mkdtemp(dir) == nullptr || ::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir, "tmpfs", 0, "size=768m") != 0 || ::chdir(dir) != 0) {
            ::_exit(1);
        }
        CreateSaveDirectories();
        clCommandRunner::Install(std::make_unique<StickRunner>());
        clGame game;
        clTestMode testMode;
        clGhostManager store;
        FillStore(store);
        stTimes measured;
        auto start = std::chrono::steady_clock::now();
        store.dump("dump.xml");
        measured.dumpSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        measured.result = testMode.OutCsvFile();
        measured.exportSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ssize_t const written = ::write(fds[1], &measured, sizeof measured);
        ::_exit(written == static_cast<ssize_t>(sizeof measured) ? 0 : 1);
    }
    ::close(fds[1]);
    if (child > 0) {
        ssize_t const got = ::read(fds[0], &times, sizeof times);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (got != static_cast<ssize_t>(sizeof times)) times = stTimes{};
    }
    ::close(fds[0]);
    return times;
}

void BM_TestModeUsbExportFullStore(benchmark::State& state) {
    double dump = 0.0;
    for (auto _ : state) {
        stTimes const times = RunChild();
        if (times.exportSeconds < 0.0 || times.result != 1) {
            state.SkipWithError("no mount namespace with a tmpfs can be made here (needs root), or the export failed");
            return;
        }
        state.SetIterationTime(times.exportSeconds);
        dump += times.dumpSeconds;
    }
    state.counters["dump_s"] = benchmark::Counter(dump / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TestModeUsbExportFullStore)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace
