#pragma once

#include <cstdint>
#include <memory>
#include <string>

// One entry of the background file cache: a registered file, its buffer and how far the loader
// has read it. The manager owns the entries and changes them under its mutex.
class clFileCache {
public:
    enum emState : std::int32_t {
        STATE_FREE = 0,
        STATE_ENTRY = 1,       // registered, not queued
        STATE_LOAD_WAIT = 2,   // queued for the loader
        STATE_LOAD = 3,        // every byte read
        STATE_FAILED = 4,      // the file could not be read as registered: no bytes to hand out
    };

    static constexpr std::uint32_t TYPE_NONE = 255;

    // The name without one leading "./", the lookup key and the path the loader opens.
    std::string name;
    std::int32_t state = STATE_FREE;
    std::uint8_t checksum = 0;
    std::int32_t size = 0;
    std::unique_ptr<std::uint8_t[]> data;
    std::int32_t key = -1;
    std::int32_t progress = 0;
    std::int32_t users = 0;
    std::uint8_t converted = 0;
    std::uint32_t type = TYPE_NONE;
    std::int32_t handle = 0;
    std::uint8_t releasePending = 0;
    std::uint8_t freePending = 0;

    bool isFree() const { return state == STATE_FREE; }
    // The part of the name after its last '/' (the whole name when it has none).
    char const* fileName() const;
    // Frees the buffer and makes the entry free.
    void clear();

    // Sum of the name's bytes, modulo 256: lets a lookup skip most entries without comparing.
    static std::uint8_t Checksum(char const* name);
};
