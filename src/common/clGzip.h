#pragma once

#include <cstddef>
#include <istream>
#include <ostream>

// The largest output Ungzip produces unless told otherwise: records and trails are far smaller, and
// data from a linked cabinet must not be able to make the process allocate without bound.
constexpr std::size_t UNGZIP_DEFAULT_LIMIT = std::size_t(64) << 20;

// Compresses the whole of `in` into one gzip member (zlib's default level, no name, time 0) and
// writes it to `out` in one piece. False, with nothing written, when `in` cannot be read.
bool Gzip(std::istream& in, std::ostream& out);

// Decompresses the whole of `in` into `out`. False, with nothing written, when the data is not
// gzip, is damaged or truncated, fails its CRC, or would decompress to more than `limit` bytes.
bool Ungzip(std::istream& in, std::ostream& out, std::size_t limit = UNGZIP_DEFAULT_LIMIT);
