/*
 * Keeps the last play of a course as a 32-byte file image. Save builds the image with GetImage and
 * hands it to the record-file writer; Load reads a body and passes it to SetImage, which takes the
 * fields from the same offsets.
 */
#include "game/ghost/stGhostLastPlayData.h"

#include "game/ghost/GhostDirectory.h"
#include "game/ghost/GhostImage.h"
#include "game/ghost/GhostRecordFile.h"

using namespace nsGhostImage;

static_assert(stGhostLastPlayData::DATE + nsGhostImage::DATE_SIZE == stGhostLastPlayData::IMAGE_SIZE,
              "the date ends the record");

std::vector<uint8_t> stGhostLastPlayData::GetImage() const {
    std::vector<uint8_t> image(IMAGE_SIZE, 0);
    uint8_t* const p = image.data();
    PutId(p, 0, m_id);
    PutBool(p, IS_PLAYER, m_is_player);
    Put8(p, PCB, static_cast<uint8_t>(m_pcb.get()));
    PutDate(p, DATE, m_date);
    return image;
}

bool stGhostLastPlayData::SetImage(std::vector<uint8_t> const& image) {
    if (image.size() != IMAGE_SIZE) {
        return false;
    }
    uint8_t const* const p = image.data();
    m_id = GetId(p, 0);
    m_is_player = GetBool(p, IS_PLAYER);
    m_pcb = static_cast<int8_t>(Get8(p, PCB));
    m_date = GetDate(p, DATE);
    return true;
}

bool stGhostLastPlayData::Load(std::string const& path) {
    std::vector<uint8_t> image;
    nsGhostRecordFile::emRead const read = nsGhostRecordFile::Read(path, IMAGE_SIZE, image);
    if (read == nsGhostRecordFile::emRead::MISSING) {
        return false;
    }
    // A file that was found but refused resets the record, so the play held before does not pass
    // for the loaded one.
    if (read != nsGhostRecordFile::emRead::OK || !SetImage(image)) {
        Init();
        return false;
    }
    return true;
}

bool stGhostLastPlayData::Save(std::string path) const {
    // The directory is added only to a name made from the id; a given path is used whole.
    std::string const name = path.empty() ? std::string(nsGhostData::LAST_PLAY_DIRECTORY) + m_id.getFileName() + ".gst" : path;
    return nsGhostRecordFile::Write(name, GetImage());
}
