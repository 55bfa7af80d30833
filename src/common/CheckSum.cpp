#include "common/CheckSum.h"

#include <boost/crc.hpp>

int GenerateCheckSum(char const* data, unsigned int size) {
    if (size == 0 || data == nullptr) {
        return 0;
    }
    // boost keeps the 256-entry table in a function-local static, so the main thread and the save
    // worker may both be the first caller.
    boost::crc_optimal<16, 0x8005, 0, 0, true, true> crc;
    crc.process_bytes(data, size);
    return static_cast<int>(crc.checksum());
}
