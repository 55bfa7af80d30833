#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The operator files' bodies: little-endian words and bytes kept by the mirrored save files.
namespace nsTestModeFile {

// A body under construction, field by field in layout order.
class clBodyWriter {
public:
    void Byte(std::uint8_t value) { m_bytes.push_back(static_cast<char>(value)); }
    void Word(std::int32_t value);
    void U64(std::uint64_t value);
    std::string const& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Reads fields of a body in layout order; a read past the end gives 0.
class clBodyReader {
public:
    explicit clBodyReader(std::string const& body) : m_body(body) {}
    std::uint8_t Byte();
    std::int32_t Word();
    std::uint64_t U64();

private:
    std::string const& m_body;
    std::size_t m_at = 0;
};

enum class emLoad { MISSING, DAMAGED, LOADED };
// Reads the body of name into body: MISSING when no valid copy exists; DAMAGED, reported on the
// console, when the body is shorter than expected (its fields are not trusted).
emLoad LoadBody(char const* name, std::size_t expected, std::string& body);
// LoadBody that takes a damaged body as missing.
bool Load(char const* name, std::size_t expected, std::string& body);
// Writes the body; when the save layer reports a failed commit it is written once more, and a
// second failure is reported on the console. With a save worker the write is handed to it (the
// body as it is now) and runs behind every write handed over before it, so that a coin or a play's
// end costs the frame no disk time: the result is then true (handed over), unless a clWaitForSaves
// exists, under which the call waits for the write and returns whether a commit succeeded. Without
// a worker the write runs at once and the result is the commit's.
bool Save(char const* name, std::string const& body);

// While one exists, each Save waits for its own write and returns its real outcome: for the pages
// whose operator is shown whether the files were stored. Main thread and sequence fibers only.
class clWaitForSaves {
public:
    clWaitForSaves();
    ~clWaitForSaves();
    clWaitForSaves(clWaitForSaves const&) = delete;
    clWaitForSaves& operator=(clWaitForSaves const&) = delete;
};

// Blocks until every write handed to the save worker so far is on disk (or failed). Every load
// does this first, so that it reads what the last save wrote.
void FinishSaves();

}  // namespace nsTestModeFile
