#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The record files of the store in the save trees: a record file's body is exactly the record's
// image.
namespace nsGhostRecordFile {

enum class emRead { OK, MISSING, WRONG_SIZE };

// Reads the body of path (the first intact copy of the two trees); WRONG_SIZE unless it holds
// exactly size bytes.
emRead Read(std::string const& path, size_t size, std::vector<uint8_t>& image);
// Writes image as the body of path in both trees; false when the file cannot be opened or the
// trees cannot be written.
bool Write(std::string const& path, std::vector<uint8_t> const& image);
// Deletes every non-empty path from both trees; a missing file is not an error.
void Remove(std::vector<std::string> const& paths);
// Deletes a player's files listed as photo, trails, record: the record file first, so that a
// process killed in between leaves orphan photos and trails (cleaned at boot), never a record
// whose trail is gone; then the rest in list order.
void RemovePlayer(std::vector<std::string> const& paths);

}  // namespace nsGhostRecordFile
