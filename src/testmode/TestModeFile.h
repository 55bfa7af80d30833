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
// Writes the body; when the save layer reports a failed commit the file is removed and written
// once more, and a second failure is reported. True when a commit succeeded.
bool Save(char const* name, std::string const& body);

}  // namespace nsTestModeFile
