#include "common/clGzip.h"

#include <boost/iostreams/copy.hpp>
#include <boost/iostreams/filter/gzip.hpp>
#include <boost/iostreams/filtering_stream.hpp>

#include <cstdint>
#include <exception>
#include <iterator>
#include <sstream>
#include <string>

namespace io = boost::iostreams;

namespace {

constexpr std::streamsize kBlockSize = 4096;

}  // namespace

bool Gzip(std::istream& in, std::ostream& out) {
    std::string compressed;
    try {
        io::filtering_istream chain;
        chain.push(io::gzip_compressor());
        chain.push(in);
        std::ostringstream collected(std::ios_base::out | std::ios_base::binary);
        io::copy(chain, collected, kBlockSize);
        if (in.bad()) {
            return false;
        }
        compressed = collected.str();
    } catch (std::exception const&) {
        return false;
    }
    out.write(compressed.data(), static_cast<std::streamsize>(compressed.size()));
    return !out.bad();
}

namespace {

// The decompressor checks the CRC-32 of the trailer but not the length beside it.
bool LengthMatchesTrailer(std::string const& member, std::size_t decompressedSize) {
    if (member.size() < 4) {
        return false;
    }
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) {
        stored |= static_cast<std::uint32_t>(static_cast<unsigned char>(member[member.size() - 4 + static_cast<std::size_t>(i)]))
                  << (8 * i);
    }
    return stored == static_cast<std::uint32_t>(decompressedSize);
}

}  // namespace

// The input is one gzip member, as Gzip writes it. The filter chain turns a decompressor's
// exception (bad header, damaged data, CRC mismatch, data ending early) into a bad stream state;
// both are treated as a failed conversion.
bool Ungzip(std::istream& in, std::ostream& out, std::size_t limit) {
    std::string decompressed;
    try {
        std::string const member((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) {
            return false;
        }
        std::istringstream source(member, std::ios_base::in | std::ios_base::binary);
        io::filtering_istream chain;
        chain.push(io::gzip_decompressor());
        chain.push(source);
        char block[kBlockSize];
        for (;;) {
            chain.read(block, kBlockSize);
            std::streamsize const got = chain.gcount();
            if (got > 0) {
                if (decompressed.size() + static_cast<std::size_t>(got) > limit) {
                    return false;
                }
                decompressed.append(block, static_cast<std::size_t>(got));
            }
            if (chain.bad()) {
                return false;
            }
            if (!chain) {
                break;
            }
        }
        if (!chain.eof() || !LengthMatchesTrailer(member, decompressed.size())) {
            return false;
        }
    } catch (std::exception const&) {
        return false;
    }
    out.write(decompressed.data(), static_cast<std::streamsize>(decompressed.size()));
    return !out.bad();
}
