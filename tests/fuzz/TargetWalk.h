#pragma once

#include "game/ghost/GhostDirectory.h"
#include "game/ghost/stGhostNonPinPlayerData.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "network/clProtocolTarget.h"
#include "network/clTargetPackage.h"
#include "network/clTargetReceiver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Feeds one input to the player-package receiver the way the cabinet link does, as the fuzz target
// and the corpus regression test drive it. Input: one mode byte, then
//   mode 0: a whole package, handed to the unpacker and checker;
//   mode 1: chunks for one source, each a 15-byte head (offset, size, length: i32 LE each; the
//           stacked flag; a u16 LE count of data bytes that follow, at most 1300) and its bytes.
// Every package that comes out is checked again here: its files lie inside it, one after the
// other, and are plain names in the store's directories. A receiver that breaks this aborts, so
// that the fuzzer reports it.
namespace nsTargetWalk {

struct stCounts {
    int complete = 0;
    int refused = 0;
    int failed = 0;
};

inline void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

inline int32_t Get32(uint8_t const* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// A record file reads only when it has exactly its image size, and what it reads writes an image
// that reads back to itself.
template <class tRecord>
void CheckRecordImage(std::vector<uint8_t> const& body) {
    tRecord record;
    bool const taken = record.SetImage(body);
    Require(taken == (body.size() == tRecord::IMAGE_SIZE));
    if (taken) {
        std::vector<uint8_t> const image = record.GetImage();
        Require(image.size() == tRecord::IMAGE_SIZE);
        tRecord again;
        Require(again.SetImage(image) && again.GetImage() == image);
    }
}

inline void CheckRecord(std::vector<uint8_t> const& package, clTargetPackage::stFile const& file) {
    std::vector<uint8_t> const body(package.begin() + static_cast<std::ptrdiff_t>(file.offset),
                                    package.begin() + static_cast<std::ptrdiff_t>(file.offset + file.size));
    if (nsGhostData::IsPlainFileIn(file.path, nsGhostData::PIN_PLAYER_DIRECTORY)) {
        CheckRecordImage<stGhostPinPlayerData>(body);
    } else if (nsGhostData::IsPlainFileIn(file.path, nsGhostData::NON_PIN_PLAYER_DIRECTORY)) {
        CheckRecordImage<stGhostNonPinPlayerData>(body);
    }
}

inline void CheckPackage(std::vector<uint8_t> const& package) {
    std::vector<clTargetPackage::stFile> files;
    std::string why;
    Require(clTargetPackage::Check(package.data(), package.size(), files, why));
    Require(!files.empty());
    size_t end = stNetGhostMerge::SIZE;
    for (clTargetPackage::stFile const& file : files) {
        Require(file.offset >= end && file.size <= package.size() - file.offset);
        end = file.offset + file.size;
        Require(nsGhostData::IsPlainFileIn(file.path, nsGhostData::PIN_PLAYER_DIRECTORY) ||
                nsGhostData::IsPlainFileIn(file.path, nsGhostData::NON_PIN_PLAYER_DIRECTORY) ||
                nsGhostData::IsPlainFileIn(file.path, nsGhostData::PHOTO_DIRECTORY) ||
                nsGhostData::IsPlainFileIn(file.path, nsGhostData::TRAIL_DIRECTORY));
        Require(file.path.find("..") == std::string::npos);
    }
    Require(end == package.size());
    CheckRecord(package, files.front());
}

inline stCounts Walk(uint8_t const* data, size_t size) {
    stCounts counts;
    if (size == 0) {
        return counts;
    }
    if (data[0] == 0) {
        std::vector<uint8_t> package;
        std::string why;
        if (clTargetPackage::Unpack(data + 1, size - 1, package, why)) {
            CheckPackage(package);
            ++counts.complete;
        } else {
            ++counts.failed;
        }
        return counts;
    }
    clTargetReceiver receiver;
    size_t at = 1;
    constexpr size_t HEAD = 15;
    while (at + HEAD <= size) {
        uint8_t const* const head = data + at;
        clProtocolTargetData chunk;
        chunk.setId(clGhostId{1, 2, 3});
        chunk.setOffset(Get32(head));
        chunk.setSize(Get32(head + 4));
        chunk.setLength(Get32(head + 8));
        chunk.setStack(head[12] != 0);
        size_t const count = std::min<size_t>({static_cast<size_t>(head[13] | head[14] << 8),
                                               static_cast<size_t>(clProtocolTargetData::DATA_SIZE),
                                               size - at - HEAD});
        std::memcpy(chunk.chunk(), head + HEAD, count);
        at += HEAD + count;
        std::string why;
        switch (receiver.Take(chunk, why)) {
        case clTargetReceiver::enResult::TAKEN:
            Require(receiver.isFilling());
            break;
        case clTargetReceiver::enResult::REFUSED:
            Require(!receiver.isFilling() && !why.empty());
            ++counts.refused;
            break;
        case clTargetReceiver::enResult::COMPLETE: {
            Require(!receiver.isFilling());
            std::vector<uint8_t> package;
            if (clTargetPackage::Unpack(receiver.package().data(), receiver.package().size(), package, why)) {
                CheckPackage(package);
                ++counts.complete;
            } else {
                Require(!why.empty());
                ++counts.failed;
            }
            break;
        }
        }
    }
    return counts;
}

// An input is taken when it yields a package and nothing is refused or fails on the way.
inline bool Accepts(uint8_t const* data, size_t size) {
    stCounts const counts = Walk(data, size);
    return counts.complete > 0 && counts.refused == 0 && counts.failed == 0;
}

}  // namespace nsTargetWalk
