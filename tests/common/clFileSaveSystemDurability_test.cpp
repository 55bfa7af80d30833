// What the save files promise when things go wrong: a writer killed at any moment, a damaged
// copy, a full disk.
#include "common/clFileSaveSystem.h"

#include "clFileSaveSystemTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <random>
#include <sched.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace savetest;

namespace {

constexpr std::size_t kRecordSize = 3704;

// A record whose every byte depends on its serial number, so that any mix-up shows.
std::string RecordBody(std::uint32_t serial) {
    std::string body(kRecordSize, '\0');
    for (int i = 0; i < 4; ++i) {
        body[static_cast<std::size_t>(i)] = static_cast<char>((serial >> (8 * i)) & 0xFF);
    }
    for (std::size_t i = 4; i < body.size(); ++i) {
        body[i] = static_cast<char>(serial * 31u + i * 7u);
    }
    return body;
}

// The serial of a well-formed record, or -1.
long SerialOf(std::string const& body) {
    if (body.size() != kRecordSize) {
        return -1;
    }
    std::uint32_t serial = 0;
    for (int i = 0; i < 4; ++i) {
        serial |= static_cast<std::uint32_t>(static_cast<unsigned char>(body[static_cast<std::size_t>(i)])) << (8 * i);
    }
    return body == RecordBody(serial) ? static_cast<long>(serial) : -1;
}

void WriteText(int fd, std::string const& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t const n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

std::string ReadAll(int fd) {
    std::string text;
    char chunk[4096];
    for (;;) {
        ssize_t const n = ::read(fd, chunk, sizeof(chunk));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return text;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace

namespace {

long Micros(std::chrono::steady_clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - since).count());
}

// Forks a writer that saves record after record, kills it at a random moment and checks what a
// reader finds, at least `kills` times. Runs in the working directory; returns the failures as text and
// counts the kills that interrupted a write.
std::string KillWritersRepeatedly(int kills, unsigned seed, int& killedMidWrite) {
    std::string const name = "record.bin";
    ::mkdir("save0", 0777);
    ::mkdir("save1", 0777);
    if (!Save(name, RecordBody(0))) {
        return "the first record could not be saved\n";
    }
    auto const start = std::chrono::steady_clock::now();
    Save(name, RecordBody(0));
    long const saveMicros = std::max(50L, Micros(start));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, 2 * saveMicros);

    long completed = 0;
    killedMidWrite = 0;
    // Where a kill lands depends on the machine's load (and a sanitizer's pace), so the kills go
    // on past `kills` until a tenth of that number landed inside a write, within a bound.
    int const enoughMidWrite = kills / 10;
    for (int kill = 0; kill < 10 * kills && (kill < kills || killedMidWrite <= enoughMidWrite); ++kill) {
        std::string const at = "kill " + std::to_string(kill) + ": ";
        // Every fourth writer starts with a damaged primary copy, so that only the mirror is valid
        // while the writer replaces it; that writer is killed during its first saves.
        bool const onlyMirrorValid = kill % 4 == 3;
        if (onlyMirrorValid) {
            WriteRaw("save0/" + name, "damaged primary");
        }
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return "pipe failed\n";
        }
        pid_t const child = ::fork();
        if (child < 0) {
            return "fork failed\n";
        }
        if (child == 0) {
            ::close(fds[0]);
            for (std::uint32_t serial = static_cast<std::uint32_t>(completed) + 1; serial < 1000000; ++serial) {
                if (!Save(name, RecordBody(serial))) {
                    ::_exit(3);
                }
                if (::write(fds[1], &serial, sizeof(serial)) != sizeof(serial)) {
                    ::_exit(4);
                }
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        long reported = completed;
        if (!onlyMirrorValid) {
            std::uint32_t first = 0;
            if (::read(fds[0], &first, sizeof(first)) != static_cast<ssize_t>(sizeof(first))) {
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
                return at + "the writer stopped before its first save\n";
            }
            reported = first;
        }
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::string const reports = ReadAll(fds[0]);
        ::close(fds[0]);
        if (!WIFSIGNALED(status)) {
            return at + "the writer reported a failed save, status " + std::to_string(status) + "\n";
        }
        if (reports.size() >= sizeof(std::uint32_t)) {
            std::uint32_t last = 0;
            std::copy_n(reports.data() + (reports.size() / 4 - 1) * 4, 4, reinterpret_cast<char*>(&last));
            reported = last;
        }
        killedMidWrite += AnyTemporaryFile(name) ? 1 : 0;

        std::string body;
        if (!Load(name, body)) {
            return at + "no valid copy\n";
        }
        long const serial = SerialOf(body);
        if (serial != reported && serial != reported + 1) {
            return at + "read serial " + std::to_string(serial) + ", last completed " + std::to_string(reported) + "\n";
        }
        for (int tree = 0; tree < 2; ++tree) {
            std::string copy;
            if (!clFileSaveSystem::ReadCopy(tree, name, copy)) {
                if (tree != 0 || !onlyMirrorValid) {
                    return at + "copy " + std::to_string(tree) + " is broken\n";
                }
                continue;
            }
            long const copySerial = SerialOf(copy);
            if (copySerial != reported && copySerial != reported + 1) {
                return at + "copy " + std::to_string(tree) + " holds serial " + std::to_string(copySerial) + "\n";
            }
        }
        completed = serial;
    }
    return std::string();
}

}  // namespace

// A killed process leaves its files to the page cache, so what this shows does not depend on the
// disk: where it may, the test runs on a private tmpfs, which keeps it fast on a busy machine.
TEST(FileSaveSystemDurability, KilledWriterAlwaysLeavesTheLastOrThePreviousBody) {
    TempDir dir;
    unsigned const seed = std::random_device{}();
    constexpr int kKills = 200;
    int fds[2];
    ASSERT_EQ(0, ::pipe2(fds, O_CLOEXEC));
    pid_t const supervisor = ::fork();
    ASSERT_GE(supervisor, 0);
    if (supervisor == 0) {
        ::close(fds[0]);
        bool const onTmpfs = ::unshare(CLONE_NEWNS) == 0 &&
                             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                             ::mount("tmpfs", dir.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8m") == 0;
        if (::chdir(dir.path().c_str()) != 0) {
            ::_exit(2);
        }
        int midWrite = 0;
        std::string const failures = KillWritersRepeatedly(kKills, seed, midWrite);
        WriteText(fds[1], std::string(onTmpfs ? "tmpfs" : "disk") + " " + std::to_string(midWrite) + "\n" + failures);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string const report = ReadAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(supervisor, ::waitpid(supervisor, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "supervisor status " << status;

    std::istringstream lines(report);
    std::string where;
    int killedMidWrite = -1;
    lines >> where >> killedMidWrite;
    lines.ignore(1);
    std::string const failures((std::istreambuf_iterator<char>(lines)), std::istreambuf_iterator<char>());
    std::cout << "[          ] on " << where << ": " << killedMidWrite << " kills (of at least " << kKills
              << ") interrupted a write (seed " << seed << ")\n";
    EXPECT_EQ("", failures) << "seed " << seed;
    EXPECT_GT(killedMidWrite, kKills / 10) << "the kills should land inside writes";
}

TEST(FileSaveSystemDurability, DamagedCopyIsReadFromTheOtherAndRepairedByMarge) {
    struct Damage {
        char const* what;
        void (*apply)(std::string const& path);
    };
    Damage const damages[] = {
        {"flipped byte", [](std::string const& path) {
             std::string bytes = ReadRaw(path);
             bytes[bytes.size() / 2] ^= 0x20;
             WriteRaw(path, bytes);
         }},
        {"truncation", [](std::string const& path) { ::truncate(path.c_str(), 5); }},
        {"deletion", [](std::string const& path) { ::unlink(path.c_str()); }},
    };
    std::string const body = RecordBody(42);
    for (Damage const& damage : damages) {
        for (int tree = 0; tree < 2; ++tree) {
            SCOPED_TRACE(std::string(damage.what) + " of copy " + std::to_string(tree));
            SaveTrees trees;
            ASSERT_TRUE(Save("r.bin", body));
            std::string const good = ReadRaw("save0/r.bin");
            std::string const damaged = clFileSaveSystem::TreePath(tree) + "r.bin";
            damage.apply(damaged);

            std::string read;
            int backup = -1;
            ASSERT_TRUE(Load("r.bin", read, &backup));
            EXPECT_EQ(body, read);
            EXPECT_EQ(1 - tree, backup);
            EXPECT_FALSE(clFileSaveSystem::isBreak("r.bin"));

            EXPECT_TRUE(clFileSaveSystem::marge("r.bin"));
            EXPECT_EQ(good, ReadRaw("save0/r.bin"));
            EXPECT_EQ(good, ReadRaw("save1/r.bin"));
            EXPECT_FALSE(AnyTemporaryFile("r.bin"));
        }
    }
}

namespace {

// Run in a child whose writes cannot all fit: one small record fits, a large one does not.
// Returns the failures as text, empty when all held.
std::string FullDiskScenario() {
    std::string failures;
    ::mkdir("save0", 0777);
    ::mkdir("save1", 0777);
    std::string const small(100, 's');
    if (!Save("full.bin", small)) {
        return "the small record could not be saved at all\n";
    }
    std::string const large(256 * 1024, 'L');
    if (Save("full.bin", large)) {
        failures += "a write that did not fit was reported as success\n";
    }
    std::string body;
    if (!Load("full.bin", body) || body != small) {
        failures += "the previous record is not readable after the failed write\n";
    }
    for (int tree = 0; tree < 2; ++tree) {
        std::string copy;
        if (!clFileSaveSystem::ReadCopy(tree, "full.bin", copy) || copy != small) {
            failures += "copy " + std::to_string(tree) + " lost the previous record\n";
        }
    }
    if (AnyTemporaryFile("full.bin")) {
        failures += "a failed write left its temporary file behind\n";
    }
    std::string const next(200, 'n');
    if (!Save("full.bin", next) || !Load("full.bin", body) || body != next) {
        failures += "a record that fits could not be saved after the failed write\n";
    }
    return failures;
}

constexpr int kCannotMount = 77;

// Runs the scenario in a child; the child makes the disk full in its own way. Returns the exit
// status of the child and fills `failures`.
int RunInChild(std::string const& root, bool useTmpfs, std::string& failures) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        failures = "pipe failed";
        return -1;
    }
    pid_t const child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        if (useTmpfs) {
            // The mount lives in the child's own namespace only and ends with it.
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", root.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16k,mode=0755") != 0) {
                ::_exit(kCannotMount);
            }
        } else {
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit const limit = {16 * 1024, 16 * 1024};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                ::_exit(kCannotMount);
            }
        }
        if (::chdir(root.c_str()) != 0) {
            ::_exit(kCannotMount);
        }
        WriteText(fds[1], FullDiskScenario());
        ::_exit(0);
    }
    ::close(fds[1]);
    failures = ReadAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TEST(FileSaveSystemDurability, FullDiskReportsFailureAndKeepsThePreviousCopy) {
    TempDir dir;
    std::string const root = dir.file("disk");
    ASSERT_EQ(0, ::mkdir(root.c_str(), 0777));
    std::string failures;
    int status = RunInChild(root, true, failures);
    if (status == kCannotMount) {
        std::cout << "[          ] no tmpfs mount allowed here: a file-size limit stands in for the full disk\n";
        status = RunInChild(root, false, failures);
        if (status == kCannotMount) {
            GTEST_SKIP() << "neither a private tmpfs mount nor a file-size limit is possible here";
        }
    }
    EXPECT_EQ(0, status);
    EXPECT_EQ("", failures);
}
