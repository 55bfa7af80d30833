#pragma once

#include "network/clProtocolTarget.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A player package as it is checked before anything of it is written: the header's sizes must
// add up to the package's own size, and every file it names must be a plain file name inside the
// store directory for that kind of file.
class clTargetPackage {
public:
    struct stFile {
        std::string path;  // save-tree relative
        size_t offset = 0; // in the package
        size_t size = 0;
    };

    // Header followed by the bodies (record, photo, trails of courses 1-4), optionally gzipped.
    // The header's sizes and total are set here; false when the package would reach the limit.
    static bool Pack(stNetGhostMerge header, std::vector<std::vector<uint8_t>> const& bodies, bool gzip,
                     std::vector<uint8_t>& out);

    // An uncompressed package is taken as it is, anything else is gunzipped with the package limit
    // as the output cap; then the result is checked (Check). False with the reason in why.
    static bool Unpack(uint8_t const* bytes, size_t size, std::vector<uint8_t>& out, std::string& why);

    // The files of an uncompressed package, in order (record first; files of size 0 left out).
    // False with the reason in why when the header does not describe exactly these bytes or names
    // a file outside the store.
    static bool Check(uint8_t const* bytes, size_t size, std::vector<stFile>& files, std::string& why);
};
