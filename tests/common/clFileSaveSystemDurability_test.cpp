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

bool AnyTemporaryFile(std::string const& name) {
    return Exists(std::string("save0/") + name + ".tmp") || Exists(std::string("save1/") + name + ".tmp");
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

TEST(FileSaveSystemDurability, KilledWriterAlwaysLeavesTheLastOrThePreviousBody) {
    SaveTrees trees;
    std::string const name = "record.bin";
    ASSERT_TRUE(Save(name, RecordBody(0)));
    auto const start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Save(name, RecordBody(0)));
    long const saveMicros = std::max<long>(
        50, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());

    unsigned const seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, 2 * saveMicros);

    long completed = 0;
    int killedMidWrite = 0;
    constexpr int kKills = 200;
    for (int kill = 0; kill < kKills; ++kill) {
        int fds[2];
        ASSERT_EQ(0, ::pipe2(fds, O_CLOEXEC));
        pid_t const child = ::fork();
        ASSERT_GE(child, 0);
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
        std::uint32_t first = 0;
        ASSERT_EQ(static_cast<ssize_t>(sizeof(first)), ::read(fds[0], &first, sizeof(first)))
            << "the writer stopped before its first save";
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer reported a failed save, status " << status;

        std::string const reports = ReadAll(fds[0]);
        ::close(fds[0]);
        long reported = first;
        if (reports.size() >= sizeof(std::uint32_t)) {
            std::uint32_t last = 0;
            std::copy_n(reports.data() + (reports.size() / 4 - 1) * 4, 4, reinterpret_cast<char*>(&last));
            reported = last;
        }
        killedMidWrite += AnyTemporaryFile(name) ? 1 : 0;

        std::string body;
        ASSERT_TRUE(Load(name, body)) << "no valid copy after kill " << kill;
        long const serial = SerialOf(body);
        ASSERT_TRUE(serial == reported || serial == reported + 1)
            << "kill " << kill << ": read serial " << serial << ", last completed " << reported;
        for (int tree = 0; tree < 2; ++tree) {
            std::string copy;
            ASSERT_TRUE(clFileSaveSystem::ReadCopy(tree, name, copy)) << "copy " << tree << " after kill " << kill;
            long const copySerial = SerialOf(copy);
            EXPECT_TRUE(copySerial == reported || copySerial == reported + 1)
                << "copy " << tree << " holds " << copySerial << " after kill " << kill;
        }
        completed = serial;
    }
    std::cout << "[          ] " << killedMidWrite << " of " << kKills << " kills interrupted a write\n";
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
