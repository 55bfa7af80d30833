/*
 * Builds and takes apart player packages: a 1576-byte header followed by the files it describes,
 * optionally gzipped as a whole. Pack writes the sizes into the header and joins the bodies behind
 * it. Unpack restores the plain bytes and passes them to Check, which validates the header and
 * locates each non-empty file. Both directions refuse a package of 2 MiB or more.
 */
#include "network/clTargetPackage.h"

#include "common/clGzip.h"
#include "game/ghost/GhostDirectory.h"

#include <sstream>

// The header is taken by value, so the sizes are filled into a copy; kind and paths must already
// be set. Files without a body get size 0, and on failure out is left untouched.
bool clTargetPackage::Pack(stNetGhostMerge header, std::vector<std::vector<uint8_t>> const& bodies, bool gzip,
                           std::vector<uint8_t>& out) {
    int64_t total = stNetGhostMerge::HEADER_SIZE;
    for (int file = 0; file < stNetGhostMerge::FILES; ++file) {
        size_t const size = static_cast<size_t>(file) < bodies.size() ? bodies[static_cast<size_t>(file)].size() : 0;
        if (size >= static_cast<size_t>(stNetGhostMerge::SIZE_LIMIT)) {
            return false;
        }
        header.setFileSize(file, static_cast<int>(size));
        total += static_cast<int64_t>(size);
    }
    if (total >= stNetGhostMerge::SIZE_LIMIT) {
        return false;
    }
    header.setHeaderSize(stNetGhostMerge::HEADER_SIZE);
    header.setTotalSize(static_cast<int>(total));
    std::vector<uint8_t> package(header.data(), header.data() + stNetGhostMerge::SIZE);
    package.reserve(static_cast<size_t>(total));
    // Bodies follow in file order without gaps because Check derives offsets from the sizes alone:
    // a 100-byte record starts at 1576, a 50-byte photo at 1676, and the total is 1726.
    for (std::vector<uint8_t> const& body : bodies) {
        package.insert(package.end(), body.begin(), body.end());
    }
    if (!gzip) {
        out = std::move(package);
        return true;
    }
    std::istringstream in(std::string(package.begin(), package.end()), std::ios::binary);
    std::ostringstream compressed(std::ios::binary);
    if (!Gzip(in, compressed)) {
        return false;
    }
    std::string const text = compressed.str();
    // Gzip can enlarge data that does not compress, so the limit is tested again on the result.
    if (text.size() >= static_cast<size_t>(stNetGhostMerge::SIZE_LIMIT)) {
        return false;
    }
    out.assign(text.begin(), text.end());
    return true;
}

bool clTargetPackage::Unpack(uint8_t const* bytes, size_t size, std::vector<uint8_t>& out, std::string& why) {
    // A gzip stream begins with 0x1F, so the four 0xFF bytes cannot be mistaken for one.
    if (size >= 4 && stNetGhostMerge::IsUncompressed(bytes)) {
        out.assign(bytes, bytes + size);
    } else {
        std::istringstream in(std::string(reinterpret_cast<char const*>(bytes), size), std::ios::binary);
        std::ostringstream plain(std::ios::binary);
        if (!Ungzip(in, plain, stNetGhostMerge::SIZE_LIMIT - 1)) {
            why = "not a gzip stream, damaged, or unpacking to 2 MiB or more";
            return false;
        }
        std::string const text = plain.str();
        out.assign(text.begin(), text.end());
    }
    // Only the verdict is used here. When Check refuses, out already holds the rejected bytes, so
    // callers must go by the return value.
    std::vector<stFile> files;
    return Check(out.data(), out.size(), files, why);
}

namespace {

char const* DirectoryOf(int file, uint8_t kind) {
    if (file == 0) {
        return kind == stNetGhostMerge::KIND_PIN ? nsGhostData::PIN_PLAYER_DIRECTORY
                                                 : nsGhostData::NON_PIN_PLAYER_DIRECTORY;
    }
    return file == 1 ? nsGhostData::PHOTO_DIRECTORY : nsGhostData::TRAIL_DIRECTORY;
}

}  // namespace

bool clTargetPackage::Check(uint8_t const* bytes, size_t size, std::vector<stFile>& out, std::string& why) {
    out.clear();
    std::vector<stFile> files;
    // The lower bound also covers the header copy below and keeps size - offset from wrapping at
    // the first file.
    if (size < stNetGhostMerge::SIZE || size >= static_cast<size_t>(stNetGhostMerge::SIZE_LIMIT)) {
        why = "package size " + std::to_string(size) + " outside the header size and 2 MiB";
        return false;
    }
    stNetGhostMerge header;
    std::memcpy(header.data(), bytes, stNetGhostMerge::SIZE);
    if (!stNetGhostMerge::IsUncompressed(bytes) || header.getHeaderSize() != stNetGhostMerge::HEADER_SIZE) {
        why = "no package header";
        return false;
    }
    uint8_t const kind = header.getKind();
    if (kind != stNetGhostMerge::KIND_PIN && kind > 3) {
        why = "kind " + std::to_string(kind);
        return false;
    }
    if (header.getTotalSize() < 0 || static_cast<size_t>(header.getTotalSize()) != size) {
        why = "total size " + std::to_string(header.getTotalSize()) + " but " + std::to_string(size) + " bytes";
        return false;
    }
    size_t offset = stNetGhostMerge::SIZE;
    for (int file = 0; file < stNetGhostMerge::FILES; ++file) {
        int const length = header.getFileSize(file);
        // Comparing with the remaining bytes keeps offset at or below size: with 1726 bytes and
        // offset 1676, a length of 51 is refused.
        if (length < 0 || static_cast<size_t>(length) > size - offset) {
            why = "file " + std::to_string(file) + " of " + std::to_string(length) + " bytes does not fit";
            return false;
        }
        if (length == 0 && file == 0) {
            why = "no record";
            return false;
        }
        if (length > 0 && kind != stNetGhostMerge::KIND_PIN && file > 2) {
            why = "a non-PIN player with more than one trail";
            return false;
        }
        if (length > 0) {
            std::string const path = header.getPath(file);
            // getPath returns 256 characters only when it finds no terminating zero.
            if (path.size() >= stNetGhostMerge::PATH_SIZE) {
                why = "file name of file " + std::to_string(file) + " not terminated";
                return false;
            }
            if (!nsGhostData::IsPlainFileIn(path, DirectoryOf(file, kind))) {
                why = "file name \"" + path + "\" is not a plain name in " + DirectoryOf(file, kind);
                return false;
            }
            // Empty files get no entry, so a position in this list is not the file number.
            files.push_back({path, offset, static_cast<size_t>(length)});
        }
        offset += static_cast<size_t>(length);
    }
    // Bytes left over after the last file are refused too, even when the total size matches.
    if (offset != size) {
        why = "the files end at " + std::to_string(offset) + " of " + std::to_string(size) + " bytes";
        return false;
    }
    out = std::move(files);
    return true;
}
