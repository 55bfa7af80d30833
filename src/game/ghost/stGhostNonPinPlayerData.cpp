/*
 * Stores one run of a player without PIN as a 72-byte image and exchanges its id and date with
 * merge summaries. Save and Load go through GetImage and SetImage, which must use the same
 * offsets, and the nested parts write and read their own bytes. Load also checks version and id
 * type, which SetImage does not. The course is not in the record, so Save and the removal methods
 * get it from the caller.
 */
#include "game/ghost/stGhostNonPinPlayerData.h"

#include "game/ghost/GhostData.h"
#include "game/ghost/GhostImage.h"
#include "game/ghost/GhostRecordFile.h"
#include "game/ghost/MergeJudgeStream.h"
#include "network/clProtocolTarget.h"

#include <cstring>

using namespace nsGhostImage;

// These checks tie the offsets to the part sizes: 20 + 24 = 44, 48 + 12 = 60, 60 + 8 = 68, 68 + 4
// = 72. A part that changes size stops the build instead of overlapping its neighbour.
static_assert(stGhostNonPinPlayerData::HISTORY + stGhostHistory::IMAGE_SIZE == stGhostNonPinPlayerData::PHOTO,
              "the history ends at the photo flags");
static_assert(stGhostNonPinPlayerData::CUSTOM + stGhostCustom::IMAGE_SIZE == stGhostNonPinPlayerData::TRAIL,
              "the customisation ends at the trail");
static_assert(stGhostNonPinPlayerData::TRAIL + stGhostTrail::IMAGE_SIZE == stGhostNonPinPlayerData::LIFE_TIME,
              "the trail ends at the life time");
static_assert(stGhostNonPinPlayerData::LIFE_TIME + 4 == stGhostNonPinPlayerData::IMAGE_SIZE,
              "life time and filler end the record");

void stGhostNonPinPlayerData::Init() {
    m_header.m_version = stGhostHeader::VERSION;
    m_history.m_car = 1;
    m_history.m_count = 0;
    m_history.m_check = false;
    m_photo = stGhostPhoto();
    m_trail.Init();
    m_custom.Init();
}

std::vector<uint8_t> stGhostNonPinPlayerData::GetImage() const {
    // Starting from zeros gives the filler bytes 1-3, 17-19, 46-47 and 69-71, which no line below
    // writes, a fixed value.
    std::vector<uint8_t> image(IMAGE_SIZE, 0);
    uint8_t* const p = image.data();
    Put8(p, 0, m_header.m_version);
    PutId(p, stGhostHeader::ID, m_header.m_id);
    Put8(p, PCB, static_cast<uint8_t>(m_pcb.get()));
    m_history.Write(p + HISTORY);
    PutBool(p, PHOTO, m_photo.m_active);
    PutBool(p, PHOTO + 1, m_photo.m_make);
    m_custom.Write(p + CUSTOM);
    m_trail.Write(p + TRAIL);
    Put8(p, LIFE_TIME, m_life_time.get());
    return image;
}

bool stGhostNonPinPlayerData::SetImage(std::vector<uint8_t> const& image) {
    if (image.size() != IMAGE_SIZE) {
        return false;
    }
    uint8_t const* const p = image.data();
    m_header.m_version = Get8(p, 0);
    // The namespace is spelled out because the member GetId() hides the image function of that
    // name inside this struct.
    m_header.m_id = nsGhostImage::GetId(p, stGhostHeader::ID);
    m_pcb = static_cast<int8_t>(Get8(p, PCB));
    m_history.Read(p + HISTORY);
    m_photo.m_active = GetBool(p, PHOTO);
    m_photo.m_make = GetBool(p, PHOTO + 1);
    m_custom.Read(p + CUSTOM);
    m_trail.Read(p + TRAIL);
    m_life_time = Get8(p, LIFE_TIME);
    return true;
}

bool stGhostNonPinPlayerData::Load(std::string const& path) {
    std::vector<uint8_t> image;
    nsGhostRecordFile::emRead const read = nsGhostRecordFile::Read(path, IMAGE_SIZE, image);
    if (read == nsGhostRecordFile::emRead::MISSING) {
        return false;
    }
    // The file is decoded into a separate record, because SetImage accepts a wrong version or id
    // type as long as the size fits.
    stGhostNonPinPlayerData loaded;
    if (read != nsGhostRecordFile::emRead::OK || !loaded.SetImage(image) ||
        loaded.m_header.m_version != stGhostHeader::VERSION || loaded.m_header.m_id.m_type != clGhostId::TYPE_NPL) {
        *this = stGhostNonPinPlayerData();
        return false;
    }
    *this = loaded;
    return true;
}

bool stGhostNonPinPlayerData::Save(std::string suffix) const {
    return nsGhostRecordFile::Write(std::string(nsGhostData::NON_PIN_PLAYER_DIRECTORY) + m_header.m_id.getFileName() +
                                        "_" + suffix + ".gst",
                                    GetImage());
}

void stGhostNonPinPlayerData::GetRemoveList(std::vector<std::string>* list, enGameCourseId course) const {
    // The record file's path goes last, after the photo and the trail; Remove hands the list on in
    // this order.
    list->push_back(nsGhostData::GetPhotoFileName(m_header.m_id, course));
    list->push_back(nsGhostData::GetTrailFileName(m_header.m_id, course));
    list->push_back(nsGhostData::GetGhostFileName(m_header.m_id, course));
}

void stGhostNonPinPlayerData::Remove(enGameCourseId course) const {
    std::vector<std::string> paths;
    GetRemoveList(&paths, course);
    nsGhostRecordFile::RemovePlayer(paths);
}

stGhostNonPinPlayerData::stGhostNonPinPlayerData(stMergeJudgeData const& judge) {
    TakeJudgeFields(judge);
}

void stGhostNonPinPlayerData::Init(stMergeJudgeData const& judge) {
    Init();
    TakeJudgeFields(judge);
}

void stGhostNonPinPlayerData::TakeJudgeFields(stMergeJudgeData const& judge) {
    // The flag false reads a summary without PIN; the PIN record passes true here.
    nsMergeJudgeStream::stFields const fields = nsMergeJudgeStream::Read(judge.data() + stMergeJudgeData::JUDGE, false);
    m_header.m_id = fields.id;
    m_history.m_date = fields.date;
}

void stGhostNonPinPlayerData::GetMergeJudgeData(stMergeJudgeData& judge) {
    // The null pointer stands where the PIN record passes its digits. The id and date that come
    // back are the ones the summary carries, and the record takes them over below.
    nsMergeJudgeStream::stFields const carried =
        nsMergeJudgeStream::Write(judge.data() + stMergeJudgeData::JUDGE, m_header.m_id, m_history.m_date, nullptr);
    m_header.m_id = carried.id;
    m_history.m_date = carried.date;
}
