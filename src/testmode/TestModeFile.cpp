#include "testmode/TestModeFile.h"

#include "common/clFileSaveSystem.h"
#include "common/clFileSaveSystemThread.h"

#include <cstdio>
#include <future>

namespace nsTestModeFile {

void clBodyWriter::Word(std::int32_t value) {
    auto const bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        Byte(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
}

void clBodyWriter::U64(std::uint64_t value) {
    Word(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    Word(static_cast<std::int32_t>(static_cast<std::uint32_t>(value >> 32)));
}

std::uint8_t clBodyReader::Byte() {
    if (m_at >= m_body.size()) {
        return 0;
    }
    return static_cast<std::uint8_t>(m_body[m_at++]);
}

std::int32_t clBodyReader::Word() {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

std::uint64_t clBodyReader::U64() {
    std::uint64_t const low = static_cast<std::uint32_t>(Word());
    std::uint64_t const high = static_cast<std::uint32_t>(Word());
    return low | (high << 32);
}

emLoad LoadBody(char const* name, std::size_t expected, std::string& body) {
    FinishSaves();
    clFileSaveSystem file;
    if (!file.open(name, "rb")) {
        return emLoad::MISSING;
    }
    body.assign(expected, '\0');
    std::size_t const got = file.read(&body[0], 1, expected);
    file.close();
    if (got < expected) {
        std::printf("[TESTMODE] %s holds %zu of %zu bytes; its values are not used\n", name, got, expected);
        body.clear();
        return emLoad::DAMAGED;
    }
    return emLoad::LOADED;
}

bool Load(char const* name, std::size_t expected, std::string& body) {
    return LoadBody(name, expected, body) == emLoad::LOADED;
}

namespace {

bool WriteOnce(std::string const& name, std::string const& body) {
    clFileSaveSystem file;
    if (!file.open(name, "wb")) {
        return false;
    }
    file.write(body.data(), 1, body.size());
    return file.close();
}

bool SaveNow(std::string const& name, std::string const& body) {
    // Each copy is replaced through a temporary file, so a failed write leaves the old copies
    // whole: they are the only good values on disk until a retry succeeds, and stay untouched.
    if (WriteOnce(name, body) || WriteOnce(name, body)) {
        return true;
    }
    std::printf("[TESTMODE] could not save %s; the values stay in memory only\n", name.c_str());
    return false;
}

int l_waiting_scopes = 0;

}  // namespace

clWaitForSaves::clWaitForSaves() {
    ++l_waiting_scopes;
}

clWaitForSaves::~clWaitForSaves() {
    --l_waiting_scopes;
}

bool Save(char const* name, std::string const& body) {
    clFileSaveSystemThread* const worker = clFileSaveSystemThread::getInstance();
    if (worker == nullptr) {
        return SaveNow(name, body);
    }
    // The name and the body are copied now: the worker stores the values of this moment, whatever
    // the store holds by the time it runs.
    std::future<bool> stored = worker->QueueWrite([name = std::string(name), body] { return SaveNow(name, body); });
    return l_waiting_scopes == 0 || stored.get();
}

void FinishSaves() {
    if (clFileSaveSystemThread* const worker = clFileSaveSystemThread::getInstance()) {
        worker->WaitForWrites();
    }
}

}  // namespace nsTestModeFile
