#pragma once

#include "common/clDateTime.h"
#include "game/ghost/GhostDirectory.h"
#include "game/ghost/stGhostNonPinPlayerData.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "network/clProtocolTarget.h"
#include "network/clTargetPackage.h"

#include <array>
#include <string>
#include <vector>

namespace nsMergeTest {

// A player package as a linked cabinet sends it: for a PIN player (course -1) or a non-PIN player
// of a course index, with files of the given sizes. A file 0 of a record's size holds a valid
// record of the serial; other files hold a pattern of their file number and the serial.
struct stPackage {
    std::vector<uint8_t> bytes;
    std::array<std::string, stNetGhostMerge::FILES> paths;
    std::array<std::vector<uint8_t>, stNetGhostMerge::FILES> files;
};

// The fields of the package's record a test chooses. Without them the record is dated when it is
// made and gives photo consent exactly when the package carries a photo, as a sender sends it.
struct stRecordFields {
    clDateTime date;
    bool photoConsent = false;
};

inline stPackage MakePackage(int course, std::array<int, stNetGhostMerge::FILES> const& sizes, int serial,
                             stRecordFields const* fields = nullptr) {
    bool const pin = course < 0;
    stPackage out;
    stNetGhostMerge header;
    header.setKind(pin ? stNetGhostMerge::KIND_PIN : static_cast<uint8_t>(course));
    std::string const name = std::to_string(serial);
    std::vector<std::vector<uint8_t>> bodies;
    for (int file = 0; file < stNetGhostMerge::FILES; ++file) {
        size_t const size = static_cast<size_t>(sizes[static_cast<size_t>(file)]);
        std::vector<uint8_t> body(size);
        for (size_t i = 0; i < size; ++i) body[i] = static_cast<uint8_t>(file * 31 + serial + i * 7);
        if (file == 0 && pin && size == stGhostPinPlayerData::IMAGE_SIZE) {
            stGhostPinPlayerData record;
            record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 1);
            record.m_photo.m_active = fields != nullptr ? fields->photoConsent : sizes[1] > 0;
            if (fields != nullptr) record.m_history.m_date = fields->date;
            body = record.GetImage();
        } else if (file == 0 && !pin && size == stGhostNonPinPlayerData::IMAGE_SIZE) {
            stGhostNonPinPlayerData record;
            record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, serial, 1);
            record.m_photo.m_active = fields != nullptr ? fields->photoConsent : sizes[1] > 0;
            if (fields != nullptr) record.m_history.m_date = fields->date;
            body = record.GetImage();
        }
        std::string path;
        if (file == 0) {
            path = std::string(pin ? nsGhostData::PIN_PLAYER_DIRECTORY : nsGhostData::NON_PIN_PLAYER_DIRECTORY) +
                   "P-" + name + ".gst";
        } else if (file == 1) {
            path = std::string(nsGhostData::PHOTO_DIRECTORY) + "F-" + name + ".bin";
        } else {
            path = std::string(nsGhostData::TRAIL_DIRECTORY) + "T-" + name + "-" + std::to_string(file) + ".bin";
        }
        if (size > 0) header.setPath(file, path);
        out.paths[static_cast<size_t>(file)] = path;
        out.files[static_cast<size_t>(file)] = body;
        bodies.push_back(body);
    }
    clTargetPackage::Pack(header, bodies, false, out.bytes);
    return out;
}

}  // namespace nsMergeTest
