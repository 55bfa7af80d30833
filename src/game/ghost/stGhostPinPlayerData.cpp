/*
 * Stores a PIN player as a 3704-byte image, exchanges id, date and PIN with merge summaries, and
 * keeps the lists of players raced with. GetImage and SetImage walk the same layout in the same
 * order, and Load and Save put the record file around them. The mate methods share two
 * conventions: a default clGhostId marks an empty slot, and a dummy id holds the place of a
 * participant until the manager finds a stored player registered with it. Adding a mate resolves
 * such ids on the way in, while UpdateCourseMate and UpdateMateSum resolve those already in the
 * tables.
 */
#include "game/ghost/stGhostPinPlayerData.h"

#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"
#include "game/ghost/GhostImage.h"
#include "game/ghost/GhostRecordFile.h"
#include "game/ghost/MergeJudgeStream.h"
#include "network/clProtocolTarget.h"

#include <algorithm>

using namespace nsGhostImage;

namespace {

// The holder of a dummy id; false when no stored PIN player registered with it.
bool FindDummyHolder(clGhostId const& dummy, clGhostId& holder) {
    // Without a manager there is no holder, so callers leave a dummy id as it is.
    clGhostManager const* const store = clGhostManager::getInstance();
    return store != nullptr && store->searchByDummyId(dummy, holder);
}

}  // namespace

// Together these checks chain the offsets to the part sizes: 56 + 8 x 12 = 152, 152 + 4 x 8 = 184,
// 184 + 4 x 16 x 36 = 2488, 2488 + 100 x 12 = 3688, 3692 + 12 = 3704 and 16 + 12 + 24 = 52.
// Changing a part or a count without moving the offsets stops the build.
static_assert(stGhostPinPlayerData::CUSTOM + stGhostPinPlayerData::CARS * stGhostCustom::IMAGE_SIZE ==
                  stGhostPinPlayerData::TRAIL, "customisation ends where the trails begin");
static_assert(stGhostPinPlayerData::TRAIL + stGhostPinPlayerData::COURSES * stGhostTrail::IMAGE_SIZE ==
                  stGhostPinPlayerData::COURSE_MATE, "trails end where the course mates begin");
static_assert(stGhostPinPlayerData::COURSE_MATE + stGhostPinPlayerData::COURSES *
                      stGhostPinPlayerData::COURSE_MATES * stGhostMate::IMAGE_SIZE ==
                  stGhostPinPlayerData::MATE, "course mates end where the mates begin");
static_assert(stGhostPinPlayerData::MATE + stGhostPinPlayerData::MATES * clGhostId::IMAGE_SIZE ==
                  stGhostPinPlayerData::LIFE_TIME, "mates end at the life time");
static_assert(stGhostPinPlayerData::DUMMY + clGhostId::IMAGE_SIZE == stGhostPinPlayerData::IMAGE_SIZE,
              "the dummy id ends the record");
static_assert(stGhostPinPlayerData::PIN + 12 + stGhostHistory::IMAGE_SIZE == stGhostPinPlayerData::PHOTO,
              "PIN and history fill bytes 16-51");

void stGhostPinPlayerData::Init() {
    m_header.m_version = stGhostHeader::VERSION;
    m_history.m_car = 1;
    m_history.m_count = 0;
    m_history.m_check = false;
    m_photo = stGhostPhoto();
    for (stGhostCustom& custom : m_custom) {
        custom.Init();
    }
    for (stGhostTrail& trail : m_trail) {
        trail.Init();
    }
    // Only the counts are cleared here; assigning a default stGhostMate would also lose the ids
    // and dates that have to stay.
    for (auto& course : m_course_mate) {
        for (stGhostMate& mate : course) {
            mate.m_count = 0;
        }
    }
}

std::vector<uint8_t> stGhostPinPlayerData::GetImage() const {
    // Zeros fill the bytes that no line below writes: 1-3, 54-55 and 3689-3691.
    std::vector<uint8_t> image(IMAGE_SIZE, 0);
    uint8_t* const p = image.data();
    Put8(p, 0, m_header.m_version);
    PutId(p, stGhostHeader::ID, m_header.m_id);
    for (size_t i = 0; i < m_pin.size(); ++i) {
        // A missing digit, -1, is stored as byte 0xFF; SetImage goes back through int8_t so that
        // it becomes -1 again.
        Put8(p, PIN + i, static_cast<uint8_t>(m_pin[i].get()));
    }
    m_history.Write(p + HISTORY);
    PutBool(p, PHOTO, m_photo.m_active);
    PutBool(p, PHOTO + 1, m_photo.m_make);
    for (size_t car = 0; car < m_custom.size(); ++car) {
        m_custom[car].Write(p + CUSTOM + car * stGhostCustom::IMAGE_SIZE);
    }
    for (size_t course = 0; course < m_trail.size(); ++course) {
        m_trail[course].Write(p + TRAIL + course * stGhostTrail::IMAGE_SIZE);
    }
    // The running offset lays the entries out course by course, so entry m of course index c lies
    // at 184 + (c x 16 + m) x 36. Entry 2 of course index 1 is at 184 + 18 x 36 = 832.
    size_t at = COURSE_MATE;
    for (auto const& course : m_course_mate) {
        for (stGhostMate const& mate : course) {
            mate.Write(p + at);
            at += stGhostMate::IMAGE_SIZE;
        }
    }
    for (size_t i = 0; i < m_mate.size(); ++i) {
        PutId(p, MATE + i * clGhostId::IMAGE_SIZE, m_mate[i]);
    }
    Put8(p, LIFE_TIME, m_life_time.get());
    PutId(p, DUMMY, m_dummy);
    return image;
}

bool stGhostPinPlayerData::SetImage(std::vector<uint8_t> const& image) {
    // The size is checked before anything is assigned, so a refused image leaves the record whole
    // and the fixed offsets below stay inside the buffer.
    if (image.size() != IMAGE_SIZE) {
        return false;
    }
    uint8_t const* const p = image.data();
    m_header.m_version = Get8(p, 0);
    // The qualifier is needed because the member GetId() hides the image function of the same
    // name.
    m_header.m_id = nsGhostImage::GetId(p, stGhostHeader::ID);
    for (size_t i = 0; i < m_pin.size(); ++i) {
        m_pin[i] = static_cast<char>(static_cast<int8_t>(Get8(p, PIN + i)));
    }
    m_history.Read(p + HISTORY);
    m_photo.m_active = GetBool(p, PHOTO);
    m_photo.m_make = GetBool(p, PHOTO + 1);
    for (size_t car = 0; car < m_custom.size(); ++car) {
        m_custom[car].Read(p + CUSTOM + car * stGhostCustom::IMAGE_SIZE);
    }
    for (size_t course = 0; course < m_trail.size(); ++course) {
        m_trail[course].Read(p + TRAIL + course * stGhostTrail::IMAGE_SIZE);
    }
    size_t at = COURSE_MATE;
    for (auto& course : m_course_mate) {
        for (stGhostMate& mate : course) {
            mate.Read(p + at);
            at += stGhostMate::IMAGE_SIZE;
        }
    }
    for (size_t i = 0; i < m_mate.size(); ++i) {
        m_mate[i] = nsGhostImage::GetId(p, MATE + i * clGhostId::IMAGE_SIZE);
    }
    m_life_time = Get8(p, LIFE_TIME);
    m_dummy = nsGhostImage::GetId(p, DUMMY);
    return true;
}

bool stGhostPinPlayerData::Load(std::string const& path) {
    std::vector<uint8_t> image;
    nsGhostRecordFile::emRead const read = nsGhostRecordFile::Read(path, IMAGE_SIZE, image);
    if (read == nsGhostRecordFile::emRead::MISSING) {
        return false;
    }
    // SetImage checks the size but neither version nor id type, so the body is decoded aside and
    // copied over only once these match.
    stGhostPinPlayerData loaded;
    if (read != nsGhostRecordFile::emRead::OK || !loaded.SetImage(image) ||
        loaded.m_header.m_version != stGhostHeader::VERSION || loaded.m_header.m_id.m_type != clGhostId::TYPE_PPL) {
        // Nothing of a refused file, nor of the player held before, stays in the record.
        *this = stGhostPinPlayerData();
        return false;
    }
    *this = loaded;
    return true;
}

bool stGhostPinPlayerData::Save(std::string name) const {
    std::string const stem = name.empty() ? m_header.m_id.getFileName() : name;
    return nsGhostRecordFile::Write(std::string(nsGhostData::PIN_PLAYER_DIRECTORY) + stem + ".gst", GetImage());
}

void stGhostPinPlayerData::GetRemoveList(std::vector<std::string>* list) const {
    clGhostId const& id = m_header.m_id;
    // Photo and record file belong to the player and not to a course, hence the None value; only
    // the trails below are kept per course.
    list->push_back(nsGhostData::GetPhotoFileName(id, enGameCourseId_None));
    for (int course = enGameCourseId_Chicago; course <= enGameCourseId_NewYork; ++course) {
        list->push_back(nsGhostData::GetTrailFileName(id, static_cast<enGameCourseId>(course)));
    }
    list->push_back(nsGhostData::GetGhostFileName(id, enGameCourseId_None));
}

void stGhostPinPlayerData::Remove() const {
    std::vector<std::string> paths;
    GetRemoveList(&paths);
    nsGhostRecordFile::RemovePlayer(paths);
}

bool stGhostPinPlayerData::IsSelfPin(tGhostPin const& pin) const {
    for (size_t i = 0; i < pin.size(); ++i) {
        if (pin[i].get() != m_pin[i].get()) {
            return false;
        }
    }
    return true;
}

// The other members keep their defaults here, so the mate lists start empty, whereas Init with a
// summary leaves the ids in an existing record's lists.
stGhostPinPlayerData::stGhostPinPlayerData(stMergeJudgeData const& judge) {
    TakeJudgeFields(judge);
}

void stGhostPinPlayerData::Init(stMergeJudgeData const& judge) {
    Init();
    TakeJudgeFields(judge);
}

// Shared by the constructor and Init; it overwrites id, date and PIN and touches nothing else.
void stGhostPinPlayerData::TakeJudgeFields(stMergeJudgeData const& judge) {
    nsMergeJudgeStream::stFields const fields = nsMergeJudgeStream::Read(judge.data() + stMergeJudgeData::JUDGE, true);
    m_header.m_id = fields.id;
    m_history.m_date = fields.date;
    for (size_t k = 0; k < m_pin.size(); ++k) {
        m_pin[k] = static_cast<char>(fields.pin[k]);
    }
}

// Not const, since the record is changed as well: Write returns the id and date as the summary
// holds them, and these replace the exact ones. The PIN digits are passed in but not taken back.
void stGhostPinPlayerData::GetMergeJudgeData(stMergeJudgeData& judge) {
    nsMergeJudgeStream::tPinDigits digits{};
    for (size_t k = 0; k < m_pin.size(); ++k) {
        digits[k] = m_pin[k].get();
    }
    nsMergeJudgeStream::stFields const carried =
        nsMergeJudgeStream::Write(judge.data() + stMergeJudgeData::JUDGE, m_header.m_id, m_history.m_date, &digits);
    m_header.m_id = carried.id;
    m_history.m_date = carried.date;
}

int stGhostPinPlayerData::GetMateSum(bool const excludeDummy) const {
    int sum = 0;
    for (clGhostId const& id : m_mate) {
        // Empty slots have neither type and are not counted. With 3 registered mates, 2 dummies
        // and 95 empty slots the sum is 5, or 3 when dummies are excluded.
        if (id.m_type == clGhostId::TYPE_PPL || (!excludeDummy && id.m_type == clGhostId::TYPE_DMY)) ++sum;
    }
    return sum;
}

void stGhostPinPlayerData::UpdateCourseMate() {
    for (auto& course : m_course_mate) {
        for (stGhostMate& mate : course) {
            clGhostId holder;
            if (mate.m_id.m_type != clGhostId::TYPE_DMY || !FindDummyHolder(mate.m_id, holder)) continue;
            // The table is searched anew for each dummy, so earlier replacements count. If two
            // dummies on a course have the same holder, the first becomes the holder and the
            // second is blanked.
            bool const known = std::any_of(course.begin(), course.end(), [&](stGhostMate const& m) { return m.m_id == holder; });
            mate.m_id = holder == m_header.m_id || known ? clGhostId() : holder;
        }
    }
}

void stGhostPinPlayerData::UpdateMateSum() {
    for (clGhostId& mate : m_mate) {
        clGhostId holder;
        if (mate.m_type != clGhostId::TYPE_DMY || !FindDummyHolder(mate, holder)) continue;
        // As with the course mates, a holder put into an earlier slot by this loop is found here,
        // which keeps the holder from filling two slots.
        bool const known = std::find(m_mate.begin(), m_mate.end(), holder) != m_mate.end();
        mate = known ? clGhostId() : holder;
    }
}

bool stGhostPinPlayerData::HasMate(clGhostId const& id) const {
    // Empty slots hold the default id, so without this test an invalid id would match the first of
    // them.
    if (id == clGhostId()) return false;
    return std::find(m_mate.begin(), m_mate.end(), id) != m_mate.end();
}

int stGhostPinPlayerData::GetDummyMateIndex() const {
    for (size_t i = 0; i < m_mate.size(); ++i) {
        if (m_mate[i].m_type == clGhostId::TYPE_DMY) return static_cast<int>(i);
    }
    return -1;
}

void stGhostPinPlayerData::AddMate(std::vector<clGhostId>& ids) {
    for (clGhostId const& given : ids) {
        // HasMate looks at the live table, so an id given twice in one call is added once.
        if (given == clGhostId() || given == m_header.m_id || HasMate(given)) continue;
        clGhostId id = given;
        clGhostId holder;
        if (FindDummyHolder(given, holder)) {
            // Checked again because the test above saw the dummy id, while the holder may be in
            // the list under the registered id.
            if (HasMate(holder)) continue;
            id = holder;
        }
        // Empty slots are used up before a dummy is overwritten. In a full table whose only dummy
        // is at slot 40, a registered newcomer takes slot 40 and the next one ends the loop.
        auto slot = std::find(m_mate.begin(), m_mate.end(), clGhostId());
        if (slot == m_mate.end()) {
            int const dummy = GetDummyMateIndex();
            if (dummy < 0) return;  // full of registered players: the rest find no room either
            slot = m_mate.begin() + dummy;
        }
        *slot = id;
    }
}

int stGhostPinPlayerData::GetCourseMateIndex(clGhostId const& id, int course) const {
    // The index is zero-based, so 0-3 are valid and course number 4 is refused.
    if (course < 0 || course >= COURSES) return -1;
    auto const& table = m_course_mate[static_cast<size_t>(course)];
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].m_id == id) return static_cast<int>(i);
    }
    return -1;
}

int stGhostPinPlayerData::GetCourseMateBlankIndex(int course) const {
    // Blank entries hold the default id, so looking for that id finds the first of them.
    return GetCourseMateIndex(clGhostId(), course);
}

int stGhostPinPlayerData::GetCourseMateOldestIndex(int course) const {
    int const blank = GetCourseMateBlankIndex(course);
    // For a course out of range blank is -1, and returning it here keeps the table from being
    // indexed with a bad value.
    if (blank >= 0 || course < 0 || course >= COURSES) return blank;
    clGhostManager const* const store = clGhostManager::getInstance();
    auto const& table = m_course_mate[static_cast<size_t>(course)];
    int chosen = 0;
    // The limit starts at the end of 2099 so that an earlier date replaces it; if no entry has
    // one, index 0 stays chosen.
    clDateTime limit(2099, 12, 31, 23, 59, 59, 0, 0);
    stGhostPinPlayerData player;
    for (size_t i = 0; i < table.size(); ++i) {
        // The first entry whose player cannot be looked up is taken at once, ahead of older dates
        // further on. Without a manager that is entry 0.
        if (store == nullptr || !store->searchById(table[i].m_id, player)) return static_cast<int>(i);
        // The date compared is the player's own last play, not the entry's m_date. The strict
        // comparison keeps the lower index on a tie: 3 May, 1 May, 1 May gives index 1.
        if (player.m_history.m_date < limit) {
            chosen = static_cast<int>(i);
            limit = player.m_history.m_date;
        }
    }
    return chosen;
}

void stGhostPinPlayerData::AddCourseMate(std::vector<clGhostId>& ids, int course) {
    if (course < 0 || course >= COURSES) return;
    auto& table = m_course_mate[static_cast<size_t>(course)];
    for (clGhostId& id : ids) {
        // The invalid id marks blank entries: counting it would stamp a race onto a blank one.
        if (id == clGhostId()) continue;
        clGhostId holder;
        if (id.m_type == clGhostId::TYPE_DMY && FindDummyHolder(id, holder)) {
            if (GetCourseMateIndex(holder, course) >= 0) continue;
            // The loop variable is a reference, so the caller's list receives the holder's id too.
            id = holder;
        }
        int const known = GetCourseMateIndex(id, course);
        // An id that comes twice in the list is entered by its first turn and counted here by its
        // second, ending with a count of 2.
        if (known >= 0) {
            stGhostMate& mate = table[static_cast<size_t>(known)];
            ++mate.m_count;
            mate.m_date = clDateTime();
            continue;
        }
        // The course was checked on entry, so the index returned is 0-15 and the cast does not
        // meet a -1. A replaced entry starts again at one race, dated now.
        stGhostMate& mate = table[static_cast<size_t>(GetCourseMateOldestIndex(course))];
        mate.m_id = id;
        mate.m_count = 1;
        mate.m_date = clDateTime();
    }
}

void stGhostPinPlayerData::AddCourseMate(std::vector<tGhostPin>& pins, int course) {
    clGhostManager const* const store = clGhostManager::getInstance();
    if (store == nullptr) return;
    std::vector<clGhostId> ids;
    stGhostPinPlayerData player;
    for (tGhostPin const& pin : pins) {
        // The same player record is reused for each lookup, so its id is taken only when the
        // search succeeded; otherwise the id of an earlier PIN could be counted again.
        if (store->searchByPin(pin, player)) ids.push_back(player.m_header.m_id);
    }
    AddCourseMate(ids, course);
}
