/*
 * Fills the window by the same steps from two sources: the constructor uses the sample in the
 * sheet, LoadPin the ghost store. Both make the counter, start the window animation with the
 * counter in its place, then put photo widgets into the img_dot_id places. Update starts the
 * photos and the counter once the window's own animation reports isBound. The window refers to its
 * children's animations, so a child that is rebuilt has to be put into its place again.
 */
#include "seq/util/menu/check_profile/clProfileWindow.h"

#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"
#include "common/clFotaviImageResourceManager.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"
#include "game/ghost/stGhostSorter.h"
#include "seq/util/menu/check_profile/clFriendCount.h"
#include "seq/util/menu/check_profile/clPhoto.h"

#include <algorithm>
#include <fstream>

using namespace nsCheckProfile;

namespace {

// ListMates also takes this as the upper bound of its second pass, so a course numbered above it
// would not be listed at all.
constexpr int LISTED_COURSE = 3;  // its course mates come first
constexpr int FULL_COUNT = 100;   // from here the window opens with its second segment

// The defaults remain when the sheet or its section is not found: ten mates dated 1 January and a
// count of 0.
struct stSample {
    int month[PLACES] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int day[PLACES] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int count = 0;
};

// The sample of the sheet's "param_data" section: months in the row "Profile Window Month" from
// the column "Test Youser1" on, the days one row below, the count two rows below.
stSample ReadSample() {
    clCSVObject local;
    clCSVObject const* table = &local;
    if (clCSVObjectManager const* const cache = clCSVObjectManager::getInstance()) {
        table = cache->LoadObject(SAMPLE_SHEET);
    } else {
        local.load(SAMPLE_SHEET);
    }
    stSample sample;
    if (!table->isOpen()) return sample;
    int const open = table->getColumnNo("<<param_data>>");
    if (open < 0) return sample;
    int const close = table->getColumnNo("<<end_param_data>>", 0, static_cast<unsigned>(open));
    // The range includes both marker rows: open 10 and close 20 give 11 rows.
    unsigned const rows = close >= open ? static_cast<unsigned>(close - open + 1) : 0u;  // 0: to the end
    // getCellInt takes the column first, so getColumnNo yields the row of a text here and getRowNo
    // its column, the reverse of what their names suggest.
    int const line = table->getColumnNo("Profile Window Month", 0, static_cast<unsigned>(open), 0, rows);
    int const column = table->getRowNo("Test Youser1", 0, static_cast<unsigned>(open), 0, rows);
    if (line < 0 || column < 0) return sample;
    auto const c = static_cast<unsigned>(column);
    auto const r = static_cast<unsigned>(line);
    for (unsigned i = 0; i < PLACES; ++i) {
        sample.month[i] = table->getCellInt(c + i, r);
        sample.day[i] = table->getCellInt(c + i, r + 1);
    }
    sample.count = static_cast<int>(table->getCellFloat(c, r + 2));
    return sample;
}

int ClampMonth(int month) { return std::clamp(month, 1, 12); }
// The month has to be clamped first, since it indexes last_day. 31 April becomes 30 April, and 30
// February becomes 29 February whatever the year.
int ClampDay(int day, int month) { return std::clamp(day, 1, last_day[month - 1]); }

bool Stored(clGhostId const& id) {
    clGhostManager const* const store = clGhostManager::getInstance();
    return store != nullptr && store->has(id);
}

}  // namespace

clProfileWindow::clProfileWindow() {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int const id : day_img_id) images->load(id);
        for (int const id : month_img_id) images->load(id);
    }
    stSample const sample = ReadSample();
    m_shown = PLACES;
    std::array<stPlace, PLACES> places;
    for (int i = 0; i < PLACES; ++i) {
        int const month = ClampMonth(sample.month[i]);
        places[static_cast<std::size_t>(i)] = {ClampDay(sample.day[i], month), month};
    }
    MakeCounter(sample.count);
    StartWindow(sample.count);
    // Latest month first, then latest day. The sample has no year, so 1 December comes before 20
    // March, and 20 March before 5 March.
    std::sort(places.begin(), places.end(), [](stPlace const& a, stPlace const& b) {
        return a.month != b.month ? a.month > b.month : a.day > b.day;
    });
    LoadNodataImage(NODATA_PHOTO, PLAYER_PHOTO);
    for (int const slot : rival_img_id) LoadNodataImage(NODATA_PHOTO, slot);
    for (int i = 0; i < PLACES; ++i) MakePhoto(i, places[static_cast<std::size_t>(i)]);
}

clProfileWindow::~clProfileWindow() {
    for (auto& photo : m_photos) photo.reset();
    m_anime->freeSprite();
    m_counter.reset();
}

// A negative count leaves the previous rank in place, which is 0 in a new window. A count of 100
// gives rank 3, and 101 gives rank 4.
void clProfileWindow::MakeCounter(int const count) {
    m_rank = MateRank(count, m_rank);
    m_counter = std::make_unique<clFriendCount>(m_rank, count);
}

// Needs m_counter to exist already. LoadPin frees the sprites first, because this loads them
// again. A count of 99 plays 30 frames from frame 0, a count of 100 plays 30 from frame 70.
void clProfileWindow::StartWindow(int const count) {
    m_anime->setAnime(ANIME_WINDOW, ANM_HOLD, count < FULL_COUNT ? 0 : 70, 30, 1);
    m_anime->setImageReplace(COUNTER_PLACE, m_counter->getAnime());
    m_anime->loadSprite();
}

// Expects a clamped date, because the month and the day's digits index the image tables unchecked.
// Day 7 takes the images of 0 and 7, day 31 those of 3 and 1.
void clProfileWindow::MakePhoto(int const place, stPlace const& date) {
    auto& photo = m_photos[static_cast<std::size_t>(place)];
    photo = std::make_unique<clPhoto>(static_cast<unsigned>(place), date.day, day_img_id[(date.day % 100) / 10],
                                      day_img_id[date.day % 10], month_img_id[date.month - 1]);
    m_anime->setImageReplace(img_dot_id[place], photo->getAnime());
}

void clProfileWindow::ClearPhotos() {
    LoadNodataImage(NODATA_PHOTO, PLAYER_PHOTO);
    for (int j = 0; j < PLACES; ++j) {
        LoadNodataImage(NODATA_PHOTO, rival_img_id[j]);
        // The place gets a plain image before its photo is destroyed, so that the window does not
        // go on referring to a deleted animation.
        m_anime->setImageReplace(img_dot_id[j], 1);
        m_photos[static_cast<std::size_t>(j)].reset();
    }
}

bool clProfileWindow::LoadNodataImage(char const* path, int const slot) const {
    std::ifstream file(path, std::ios::binary);
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    if (!file || images == nullptr) return false;
    std::vector<std::uint8_t> buffer(FOTAVI_BUFFER_SIZE);
    file.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    int const bytes = static_cast<int>(file.gcount());
    return images->setFotaviBuffer(slot, buffer.data(), bytes) != 0;
}

// The mates to show, before sorting: the fourth course's qualifying mates first, then those of
// courses 0 to 2, a mate met on several courses once with the sum of its race counts.
std::vector<stGhostMate> clProfileWindow::ListMates() {
    clGhostManager const* const store = clGhostManager::getInstance();
    // The list starts with blank entries that the listed course overwrites from the front. Those
    // left over stay in it, and LoadPin passes over ids the store does not hold.
    std::vector<stGhostMate> list(stGhostPinPlayerData::COURSE_MATES);
    for (stGhostMate& empty : list) {
        empty.m_count = 0;
        empty.m_id = clGhostId();
        empty.m_skip = 0;
        empty.m_date = clDateTime();
    }
    // Each lookup overwrites m_scratch, so its photo flag is read at once. A stored mate whose
    // record has no active photo is left out.
    auto qualifies = [&](clGhostId const& id) {
        return store != nullptr && store->has(id) && store->searchById(id, m_scratch) && m_scratch.m_photo.m_active;
    };
    std::size_t next = 0;
    for (stGhostMate const& mate : m_player.m_course_mate[LISTED_COURSE]) {
        if (qualifies(mate.m_id)) list[next++] = mate;
    }
    for (int course = 0; course < LISTED_COURSE; ++course) {
        for (stGhostMate const& mate : m_player.m_course_mate[static_cast<std::size_t>(course)]) {
            if (!Stored(mate.m_id)) continue;
            auto const same = std::find_if(list.begin(), list.end(), [&](stGhostMate const& m) {
                return Stored(m.m_id) && m.m_id == mate.m_id;
            });
            if (same != list.end()) {
                // Only the count is added, while the date stays that of the entry found first: 3
                // races there and 2 here give 5.
                same->m_count += mate.m_count;
            } else if (qualifies(mate.m_id)) {
                list.push_back(mate);
            }
        }
    }
    return list;
}

void clProfileWindow::LoadPin() {
    clGhostManager* const store = clGhostManager::getInstance();
    clGame const* const game = clGame::getInstance();
    if (store == nullptr || game == nullptr) return;
    stGhostPinPlayerData player;
    player.Init();
    int entry = game->OwnEntry();
    if (entry < 0 || entry >= clGame::ENTRY_COUNT) entry = 0;
    char const* const pin = reinterpret_cast<char const*>(clGame::GetStGamePlayerPinCode(&game->m_entry[static_cast<std::size_t>(entry)]));
    // Without a stored player there is nothing to refresh: writing the default record would
    // leave an empty player file behind.
    if (!store->searchByPin(pin, player)) return;
    m_player = player;
    m_shown = 0;
    // ListMates reads m_course_mate, so the refresh has to come before it.
    m_player.UpdateCourseMate();
    m_player.UpdateMateSum();
    m_player.Save("");
    store->Save(m_player);
    m_scratch.Init();

    std::vector<stGhostMate> list = ListMates();
    // The sort is stable, so mates the sorter ranks equal keep their list order, with the listed
    // course in front.
    std::stable_sort(list.begin(), list.end(), stGhostSorter());
    // These point into list, which must not grow or be reordered from here on.
    std::vector<stGhostMate const*> shown;
    for (stGhostMate const& mate : list) {
        if (Stored(mate.m_id) && shown.size() < PLACES) shown.push_back(&mate);
    }
    m_shown = static_cast<int>(shown.size());

    ClearPhotos();
    std::array<stPlace, PLACES> places;
    for (std::size_t s = 0; s < shown.size(); ++s) {
        places[s] = {shown[s]->m_date.getDay(), shown[s]->m_date.getMonth()};
        clGame::LoadFotaviData(nsGhostData::GetPhotoFileName(shown[s]->m_id, static_cast<enGameCourseId>(0)).c_str(),
                               rival_img_id[s]);
    }
    clGame::LoadFotaviData(nsGhostData::GetPhotoFileName(m_player.m_header.m_id, static_cast<enGameCourseId>(0)).c_str(),
                           PLAYER_PHOTO);
    for (stPlace& place : places) {
        place.month = ClampMonth(place.month);
        place.day = ClampDay(place.day, place.month);
    }
    int const count = m_player.GetMateSum(true);
    m_anime->freeSprite();
    MakeCounter(count);
    StartWindow(count);
    for (std::size_t s = 0; s < shown.size(); ++s) {
        // A mate with a race count of 0 still takes up a place in m_shown but gets no photo
        // widget, which is why Update and Draw test for null.
        if (shown[s]->m_count != 0) MakePhoto(static_cast<int>(s), places[s]);
    }
}

void clProfileWindow::Update() {
    if (m_anime->isBound()) {
        for (int s = 0; s < m_shown; ++s) {
            clPhoto* const photo = GetPhoto(s);
            if (photo == nullptr) continue;
            // The flag lets the appear segment start once per widget; without it, every frame
            // would start the segment over.
            if (!photo->m_is_appear) {
                photo->m_is_appear = true;
                photo->getAnime()->setAnime(ANIME_PHOTO, ANM_HOLD, 70, 30, 1);
            }
            photo->Update();
        }
        if (!m_counter->m_is_appear) {
            m_counter->m_is_appear = true;
            m_counter->Change(m_rank);
        }
    }
    m_anime->update();
    m_counter->Update();
}

void clProfileWindow::Draw() {
    m_anime->draw();
    m_counter->Draw();
    for (int s = 0; s < m_shown; ++s) {
        if (clPhoto* const photo = GetPhoto(s)) photo->Draw();
    }
}
