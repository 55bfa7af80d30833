/*
 * Turns placement records into breakable objects, tests them against the cars and draws them
 * grouped by model. Initialize fills file-level buffers that outlive each manager. The constructor
 * then reads the records into objects, counts how often each model is used, loads those models and
 * sorts the objects into draw lists, each step resting on the ones before. A slot number ties the
 * parts together: it indexes the objects and their line points, and the batch and individual lists
 * hold only slots. A hit found in Update can add a slot to the individual list, which Draw works
 * through after the batches.
 */
#include "break_object/clBOManager.h"

#include "break_object/clBO_Base.h"
#include "break_object/clBO_ArrowBoard.h"
#include "break_object/clBO_Benti01.h"
#include "break_object/clBO_Benti02.h"
#include "break_object/clBO_BigCone.h"
#include "break_object/clBO_Bicycle.h"
#include "break_object/clBO_BusStop.h"
#include "break_object/clBO_Hanbai_01.h"
#include "break_object/clBO_Hanbai_02.h"
#include "break_object/clBO_Hanbai_03.h"
#include "break_object/clBO_PlasticFence.h"
#include "break_object/clBO_Syoukasen01.h"
#include "break_object/clBO_BusStopSign.h"
#include "break_object/clBO_CardBoard.h"
#include "break_object/clBO_ConeSankaku.h"
#include "break_object/clBO_Dust_Box01.h"
#include "break_object/clBO_Dust_Box02.h"
#include "break_object/clBO_Fence01.h"
#include "break_object/clBO_Guard_Pipe.h"
#include "break_object/clBO_GuidePost.h"
#include "break_object/clBO_RoadWay_Sign01.h"
#include "break_object/clBO_RoadWay_Sign02.h"
#include "break_object/clBO_RoadWay_Sign03.h"
#include "break_object/clBO_San_SBench.h"
#include "break_object/clBO_San_SGPipe.h"
#include "break_object/clBO_San_SGuard.h"
#include "break_object/clBO_San_SPole.h"
#include "break_object/clBO_San_SRoof.h"
#include "break_object/clBO_Shruddery.h"
#include "break_object/clBO_Telephone_Room.h"
#include "break_object/clObjectSoundManager.h"
#include "break_object/clWaterSoundManager.h"
#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"
#include "common/clGroundColl.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawPrimitives.h"
#include "effects/clCourseLight.h"
#include "draw/clLightControl.h"
#include "Zevi/vxEPlayState.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

// The position in this table is the model index used by GetModelIndex, breakModelIndex, m_models
// and m_batchLists, so entries must not move. The two null entries, 36 and 49, keep the numbering
// intact; LoadBatches skips them.
char const* const clBOManager::MODEL_PATH[MODEL_COUNT] = {
    "effect/destroy_object/bo_arrowboard.bin",
    "effect/destroy_object/bo_benti01.bin",
    "effect/destroy_object/bo_benti02.bin",
    "effect/destroy_object/bo_bicycle.bin",
    "effect/destroy_object/bo_big_cone.bin",
    "effect/destroy_object/bo_big_cone_break.bin",
    "effect/destroy_object/bo_busstop.bin",
    "effect/destroy_object/bo_busstopsign.bin",
    "effect/destroy_object/bo_cardboard.bin",
    "effect/destroy_object/bo_cone_sankaku.bin",
    "effect/destroy_object/bo_dust_box01.bin",
    "effect/destroy_object/bo_dust_box02.bin",
    "effect/destroy_object/bo_dust_box02_break.bin",
    "effect/destroy_object/bo_fence01.bin",
    "effect/destroy_object/bo_guard_pipe.bin",
    "effect/destroy_object/bo_guidepost.bin",
    "effect/destroy_object/bo_hanbai_01.bin",
    "effect/destroy_object/bo_hanbai_02.bin",
    "effect/destroy_object/bo_hanbai_03.bin",
    "effect/destroy_object/bo_plasticfence.bin",
    "effect/destroy_object/bo_roadway_sign01.bin",
    "effect/destroy_object/bo_roadway_sign02.bin",
    "effect/destroy_object/bo_roadway_sign03.bin",
    "effect/destroy_object/bo_san_sbench.bin",
    "effect/destroy_object/bo_san_sgpipe.bin",
    "effect/destroy_object/bo_san_sguard.bin",
    "effect/destroy_object/bo_san_spole.bin",
    "effect/destroy_object/bo_san_sroof.bin",
    "effect/destroy_object/bo_shruddery.bin",
    "effect/destroy_object/bo_syoukasen01.bin",
    "effect/destroy_object/bo_telephone_room.bin",
    "effect/break_object_after/bo_arrowboard_break.bin",
    "effect/break_object_after/bo_benti01_break.bin",
    "effect/break_object_after/bo_benti02_break.bin",
    "effect/break_object_after/bo_bicycle_break.bin",
    "effect/break_object_after/bo_big_cone_break.bin",
    nullptr,
    "effect/break_object_after/bo_busstopsign_break.bin",
    "effect/break_object_after/bo_cardboard_break.bin",
    "effect/break_object_after/bo_dust_box1_break.bin",
    "effect/break_object_after/bo_dust_box02_break.bin",
    "effect/break_object_after/bo_fence01_break.bin",
    "effect/break_object_after/bo_hanbai_01_break.bin",
    "effect/break_object_after/bo_hanbai_02_break.bin",
    "effect/break_object_after/bo_hanbai_03_break.bin",
    "effect/break_object_after/bo_plasticfence_break.bin",
    "effect/break_object_after/bo_roadway_sign1_break.bin",
    "effect/break_object_after/bo_roadway_sign2_break.bin",
    "effect/break_object_after/bo_roadway_sign3_break.bin",
    nullptr,
};

// Indexed by course number. Course 0 has no word, so it has no placement file and its manager
// stays without objects.
char const* const clBOManager::BIN_FILE_NAME[5] = {nullptr, "chicago", "london", "sanfrancisco", "newyork"};

namespace {

// Buffers 0 to 4 hold the race files and 5 to 9 the attract files, each in course order.
// Initialize is the one writer; readEditorObject only parses from them, so a new manager needs no
// disk access for its placements.
std::array<std::vector<uint8_t>, clBOManager::BUFFER_COUNT> l_object_data;

// Must equal the length of BIN_FILE_NAME and half of BUFFER_COUNT, because it is both the modulus
// and the offset between race and attract buffers.
constexpr int COURSE_WORDS = 5;
constexpr float SHADOW_MARGIN = 2.0f;
// This and the next factor scale a copy of the first map light for objects in shadow: an ambient
// of 0.8 becomes 0.4, a diffuse of 1.0 becomes 0.3.
constexpr float SHADOW_AMBIENT = 0.5f;
constexpr float SHADOW_DIFFUSE = 0.3f;

// A file that cannot be opened and a file of zero length both give an empty vector;
// readEditorObject treats either as having no placements.
std::vector<uint8_t> ReadWholeFile(char const* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Types that name no object of their own (the break models 5 and 12) leave their slot empty.
std::unique_ptr<clBO_Base> MakeObject(stEditorObjectInfo const& record, clCSVObject const& table) {
    switch (record.type) {
        case clBO_ArrowBoard::TYPE: return std::make_unique<clBO_ArrowBoard>(record, table);
        case clBO_Benti01::TYPE: return std::make_unique<clBO_Benti01>(record, table);
        case clBO_Benti02::TYPE: return std::make_unique<clBO_Benti02>(record, table);
        case clBO_BigCone::TYPE: return std::make_unique<clBO_BigCone>(record, table);
        case clBO_BusStop::TYPE: return std::make_unique<clBO_BusStop>(record, table);
        case clBO_Hanbai_01::TYPE: return std::make_unique<clBO_Hanbai_01>(record, table);
        case clBO_Hanbai_02::TYPE: return std::make_unique<clBO_Hanbai_02>(record, table);
        case clBO_Hanbai_03::TYPE: return std::make_unique<clBO_Hanbai_03>(record, table);
        case clBO_PlasticFence::TYPE: return std::make_unique<clBO_PlasticFence>(record, table);
        case clBO_Syoukasen01::TYPE: return std::make_unique<clBO_Syoukasen01>(record, table);
        case clBO_Bicycle::TYPE: return std::make_unique<clBO_Bicycle>(record, table);
        case clBO_BusStopSign::TYPE: return std::make_unique<clBO_BusStopSign>(record, table);
        case clBO_CardBoard::TYPE: return std::make_unique<clBO_CardBoard>(record, table);
        case clBO_ConeSankaku::TYPE: return std::make_unique<clBO_ConeSankaku>(record, table);
        case clBO_Dust_Box01::TYPE: return std::make_unique<clBO_Dust_Box01>(record, table);
        case clBO_Dust_Box02::TYPE: return std::make_unique<clBO_Dust_Box02>(record, table);
        case clBO_Fence01::TYPE: return std::make_unique<clBO_Fence01>(record, table);
        case clBO_Guard_Pipe::TYPE: return std::make_unique<clBO_Guard_Pipe>(record, table);
        case clBO_GuidePost::TYPE: return std::make_unique<clBO_GuidePost>(record, table);
        case clBO_RoadWay_Sign01::TYPE: return std::make_unique<clBO_RoadWay_Sign01>(record, table);
        case clBO_RoadWay_Sign02::TYPE: return std::make_unique<clBO_RoadWay_Sign02>(record, table);
        case clBO_RoadWay_Sign03::TYPE: return std::make_unique<clBO_RoadWay_Sign03>(record, table);
        case clBO_San_SBench::TYPE: return std::make_unique<clBO_San_SBench>(record, table);
        case clBO_San_SGPipe::TYPE: return std::make_unique<clBO_San_SGPipe>(record, table);
        case clBO_San_SGuard::TYPE: return std::make_unique<clBO_San_SGuard>(record, table);
        case clBO_San_SPole::TYPE: return std::make_unique<clBO_San_SPole>(record, table);
        case clBO_San_SRoof::TYPE: return std::make_unique<clBO_San_SRoof>(record, table);
        case clBO_Shruddery::TYPE: return std::make_unique<clBO_Shruddery>(record, table);
        case clBO_Telephone_Room::TYPE: return std::make_unique<clBO_Telephone_Room>(record, table);
        default: return nullptr;
    }
}

// A function static, so the reference that GetBatchList hands out for a bad model index stays
// valid after the call.
std::vector<clBOManager::stBatchEntry> const& EmptyList() {
    static std::vector<clBOManager::stBatchEntry> const empty;
    return empty;
}

}  // namespace

void clBOManager::Initialize() {
    for (int k = 0; k < BUFFER_COUNT; ++k) {
        // The remainder picks the course and the half picks the mode: k = 7 gives 7 % 5 = 2,
        // london, and since 7 is not below 5 the name becomes atract_london.bin. For k = 0 and k =
        // 5 the word is null and the buffer is left alone.
        char const* const word = BIN_FILE_NAME[k % COURSE_WORDS];
        if (word == nullptr) continue;
        char path[255];
        std::snprintf(path, sizeof path, "data/editor/object_bin_file/ajust_game/%s%s.bin", k < COURSE_WORDS ? "" : "atract_",
                      word);
        // Replaced even when the file is gone: a buffer left from an earlier read would place
        // objects no file on disk has any more.
        l_object_data[static_cast<std::size_t>(k)] = ReadWholeFile(path);
    }
    // Set even when files were missing, so it says that the read has run, not that there is data.
    sm_initialized = true;
}

// The order matters: objects must exist before their models are counted, the counts size the batch
// lists, and DistributeObjects needs to know which models loaded.
clBOManager::clBOManager() {
    // Set first, so that code run by the rest of the constructor already finds this manager.
    sm_instance = this;
    // These empty slots remain if no placement file is read; otherwise readEditorObject resizes
    // the vector to the count in the file.
    m_objects.resize(INITIAL_SLOTS);
    if (clObjectSoundManager::getInstance() == nullptr) new clObjectSoundManager();
    if (clWaterSoundManager::getInstance() == nullptr) new clWaterSoundManager();
    clGame const* const game = clGame::getInstance();
    // Without a game the course is 0, whose word is null, so readEditorObject returns at once.
    int const course = game != nullptr ? game->m_course : 0;
    char const* const word = course >= 0 && course < COURSE_WORDS ? BIN_FILE_NAME[course] : nullptr;
    readEditorObject(word, static_cast<enGameCourseId>(course));
    std::array<stModelUse, MODEL_COUNT> uses{};
    CountModels(&uses);
    m_individual.reserve(m_objects.size());
    // -1 stands for no known line point, and IsInWindow lets such an object through at every
    // position of the own car.
    m_linePoints.assign(m_objects.size(), -1);
    clLineManager const* const line = clLineManager::getInstance();
    // The line point is looked up once, from the place at construction. An object knocked away
    // keeps the point of its original place for the window test.
    for (std::size_t slot = 0; slot < m_objects.size(); ++slot) {
        if (m_objects[slot] && line != nullptr) m_linePoints[slot] = line->SearchPointAll(m_objects[slot]->WorldPosition());
    }
    LoadBatches(uses);
    DistributeObjects();
}

// Objects are destroyed before the two sound managers, so the sound managers outlive every object
// that might use them. Both are destroyed here even if they existed before this manager was built.
clBOManager::~clBOManager() {
    for (int j = 0; j < MODEL_COUNT; ++j) {
        m_batchLists[static_cast<std::size_t>(j)].clear();
        m_models[static_cast<std::size_t>(j)].reset();
    }
    m_individual.clear();
    m_linePoints.clear();
    m_records.clear();
    for (std::unique_ptr<clBO_Base>& object : m_objects) object.reset();
    teSingleton<clWaterSoundManager>::destroyInstance();
    teSingleton<clObjectSoundManager>::destroyInstance();
    m_objects.clear();
    // The race scene deletes its manager through a unique_ptr: nobody else would clear this.
    if (sm_instance == this) sm_instance = nullptr;
}

// Fills the slots from the buffer of the course and mode. Every early return before the reset
// leaves the slots as they were.
void clBOManager::readEditorObject(char const* fileWord, enGameCourseId course) {
    if (fileWord == nullptr) return;
    clGame const* const game = clGame::getInstance();
    // An attract replay shifts the index into the second half: course 2 reads buffer 2 in a race
    // and buffer 7 in an attract replay.
    int const k = course + (game != nullptr && game->m_attract_replay ? COURSE_WORDS : 0);
    if (k < 0 || k >= BUFFER_COUNT || l_object_data[static_cast<std::size_t>(k)].empty()) return;
    std::vector<uint8_t> const& buffer = l_object_data[static_cast<std::size_t>(k)];
    stEditorObjectFile file = ReadEditorObjectFile(buffer.data(), buffer.size());
    if (file.result == stEditorObjectFile::NO_OBJECTS || file.result == stEditorObjectFile::REFUSED) return;
    for (std::unique_ptr<clBO_Base>& object : m_objects) object.reset();
    m_objects.resize(static_cast<std::size_t>(file.count));
    // Any other remaining result still leaves the file's number of slots, all empty, with
    // m_records untouched.
    if (file.result != stEditorObjectFile::READ) return;
    // Must come before the loop, because addObject does nothing while m_records is empty.
    m_records = std::move(file.records);
    clCSVObjectManager const* const cache = clCSVObjectManager::getInstance();
    // Stands in as an empty table when there is no cache. It is a named local because the
    // reference below may bind to it and is used until the end of the loop.
    clCSVObject const none;
    clCSVObject const& table = cache != nullptr ? *cache->LoadObject(clBO_Base::TABLE_PATH) : none;
    for (stEditorObjectInfo const& record : m_records) {
        if (record.type >= 0 && record.type <= 31) addObject(record, table);
    }
}

// Puts the object into the first empty slot. The vector never grows here, so a record that finds
// no empty slot is dropped.
void clBOManager::addObject(stEditorObjectInfo const& record, clCSVObject const& table) {
    if (m_records.empty()) return;
    // A record for which MakeObject returns null leaves this slot empty and the next record takes
    // it. Slots are therefore filled without gaps, and a slot number is not always the index of
    // its record.
    auto const slot = std::find(m_objects.begin(), m_objects.end(), nullptr);
    if (slot == m_objects.end()) return;
    *slot = MakeObject(record, table);
}

// Null means either a slot out of range or an empty one. The manager keeps ownership, so callers
// must not delete the result.
clBO_Base* clBOManager::GetObject(int slot) const {
    return slot >= 0 && slot < GetSlotCount() ? m_objects[static_cast<std::size_t>(slot)].get() : nullptr;
}

int clBOManager::GetLinePoint(int slot) const {
    return slot >= 0 && slot < static_cast<int>(m_linePoints.size()) ? m_linePoints[static_cast<std::size_t>(slot)] : -1;
}

// Null for a bad index, an unused model or one that failed to load; callers take all three as a
// sign that the model cannot be drawn as a batch.
clDrawPrimitives* clBOManager::GetBatch(int model) const {
    return model >= 0 && model < MODEL_COUNT ? m_models[static_cast<std::size_t>(model)].get() : nullptr;
}

std::vector<clBOManager::stBatchEntry> const& clBOManager::GetBatchList(int model) const {
    return model >= 0 && model < MODEL_COUNT ? m_batchLists[static_cast<std::size_t>(model)] : EmptyList();
}

// Counts each object once for its own model and once more for a differing break model.
// DistributeObjects adds at most the same entries, which is why the lists sized from these counts
// have room for all of them.
void clBOManager::CountModels(std::array<stModelUse, MODEL_COUNT>* uses) {
    for (std::unique_ptr<clBO_Base>& object : m_objects) {
        if (!object) continue;
        int const m = object->GetModelIndex();
        int const b = object->breakModelIndex;
        // The own model index is used unchecked, so every object class must return a value from 0
        // to MODEL_COUNT - 1.
        ++(*uses)[static_cast<std::size_t>(m)].own;
        if (b != m && b >= 0 && b < MODEL_COUNT) ++(*uses)[static_cast<std::size_t>(b)].asBreak;
    }
}

void clBOManager::LoadBatches(std::array<stModelUse, MODEL_COUNT> const& uses) {
    for (int j = 0; j < MODEL_COUNT; ++j) {
        // With three objects using the model as their own and two as their break model, used is 5
        // and the list gets 6 entries, the sixth being the terminator. Models nobody uses are not
        // loaded.
        int const used = uses[static_cast<std::size_t>(j)].own + uses[static_cast<std::size_t>(j)].asBreak;
        if (used < 1 || MODEL_PATH[j] == nullptr) continue;
        char path[128];
        std::snprintf(path, sizeof path, "data/model/%s", MODEL_PATH[j]);
        auto batch = std::make_unique<clDrawPrimitives>(path, false, false);
        // A failed load leaves both the model and its list empty, and DistributeObjects sends the
        // objects concerned to the individual list.
        if (batch->isFailed()) continue;
        m_models[static_cast<std::size_t>(j)] = std::move(batch);
        m_batchLists[static_cast<std::size_t>(j)].assign(static_cast<std::size_t>(used + 1), stBatchEntry{});
    }
}

// Takes the first entry whose slot is -1, so the list is packed from the front and DrawBatches may
// stop at the first free entry.
void clBOManager::PutInList(std::vector<stBatchEntry>& list, int slot, int8_t role) {
    // The last entry always stays free: it ends the list.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        if (list[i].slot != -1) continue;
        list[i] = stBatchEntry{role, slot};
        return;
    }
}

void clBOManager::DistributeObjects() {
    for (int slot = 0; slot < GetSlotCount(); ++slot) {
        clBO_Base* const object = GetObject(slot);
        if (object == nullptr) continue;
        int const m = object->GetModelIndex();
        int const b = object->breakModelIndex;
        // With a separate break model the object sits in two lists under different roles, and
        // RoleShows lets just one of them draw. Without one it has a single entry that the role
        // never hides.
        bool const hasBreak = b != m && b >= 0;
        if (GetBatch(m) != nullptr) {
            PutInList(m_batchLists[static_cast<std::size_t>(m)], slot, hasBreak ? ROLE_OWN_MODEL : ROLE_ONLY_MODEL);
        } else {
            AppendIndividual(slot);
        }
        // When the break model did not load there is no second entry; TestCars moves the object to
        // the individual list once it is hit.
        if (hasBreak && GetBatch(b) != nullptr) PutInList(m_batchLists[static_cast<std::size_t>(b)], slot, ROLE_BREAK_MODEL);
    }
}

// The duplicate check keeps an object from being drawn twice in one pass, since several paths can
// append the same slot.
void clBOManager::AppendIndividual(int slot) {
    if (std::find(m_individual.begin(), m_individual.end(), slot) != m_individual.end()) return;
    if (static_cast<int>(m_individual.size()) >= GetSlotCount()) return;
    m_individual.push_back(slot);
}

// Falls back to point 0 without a line manager and to entry 0 without a game.
int clBOManager::OwnPoint() const {
    clLineManager const* const line = clLineManager::getInstance();
    clGame const* const game = clGame::getInstance();
    if (line == nullptr) return 0;
    return line->GetPointData(game != nullptr ? game->OwnEntry() : 0)->m_point;
}

// Works on line point numbers, not on distances: from 30 points behind the own car to 15 ahead,
// with a shorter reach of 10 points across the end of the lap.
bool clBOManager::IsInWindow(int slot, int ownPoint) const {
    int const d = GetLinePoint(slot);
    if (d < 0) return true;
    clLineManager const* const line = clLineManager::getInstance();
    int const n = line != nullptr ? line->GetPointCount() : 0;
    int const ahead = d - ownPoint;
    // Within 30 points either way no wrap is considered: -30 and 15 are inside, 16 is outside.
    if (std::abs(ahead) <= WINDOW_BEHIND) return ahead <= WINDOW_AHEAD;
    // Adding the point count undoes the wrap. With 500 points and the own car at 495, point 3
    // gives -492 + 500 = 8 and is inside; point 8 gives 13 and is outside.
    return ahead + n <= WINDOW_ACROSS_END;
}

void clBOManager::Update() {
    int const ownPoint = OwnPoint();
    if (clObjectSoundManager* const sounds = clObjectSoundManager::getInstance()) sounds->Update();
    for (int slot = 0; slot < GetSlotCount(); ++slot) {
        clBO_Base* const object = GetObject(slot);
        if (object == nullptr) continue;
        // The test comes before the object's own update, so a hit takes effect in the same frame.
        // Objects outside the window skip only the test; their update still runs, so one already
        // flying carries on.
        if (IsInWindow(slot, ownPoint)) TestCars(slot);
        object->Update();
    }
    if (clWaterSoundManager* const water = clWaterSoundManager::getInstance()) water->Update();
}

// The first car that hits ends the test for this object and frame, so entry order decides when two
// cars touch it together. The slot must hold an object, which Update has checked.
void clBOManager::TestCars(int slot) {
    clGame const* const game = clGame::getInstance();
    clBO_Base& object = *GetObject(slot);
    if (game == nullptr || game->m_play_state.eState == vx::EPlayState_Goal) return;
    for (int entry = 0; entry < clGame::ENTRY_COUNT; ++entry) {
        if (clGame::GetStGamePlayer(&game->m_entry[static_cast<std::size_t>(entry)]) == 0) continue;
        // Cars other than the own one are tested only against objects of HYDRANT_TYPE.
        if (entry != game->OwnEntry() && object.type != HYDRANT_TYPE) continue;
        if (!TestCar(object, entry)) continue;
        int const m = object.GetModelIndex();
        int const b = object.breakModelIndex;
        // These flags are read after TestCar has run HitMoment. DrawBatches skips objects in
        // pieces, so they need the individual list; if the own model has no batch,
        // DistributeObjects has already put them there.
        if ((object.flags & clBO_Base::FLAG_IN_PIECES) != 0) {
            if (GetBatch(m) != nullptr) AppendIndividual(slot);
        } else if (b >= 0 && GetBatch(b) == nullptr) {
            AppendIndividual(slot);
        }
        return;
    }
}

// Needs a game instance, which TestCars has checked. Nothing in the object's flags is changed here
// unless one of the two collision tests succeeds.
bool clBOManager::TestCar(clBO_Base& object, int entry) {
    clGame& game = *clGame::getInstance();
    SInfoCarDisp disp;
    SInfoCarHit hit;
    game.m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(entry), &disp);
    game.m_car_param.GetSInfoCarHit(static_cast<enGameEntry>(entry), &hit);
    clVector3f const car(disp.mBody[12], disp.mBody[13], disp.mBody[14]);
    // The second test runs only when the first finds nothing.
    if (!object.CheckCollision1(car, hit) && !object.CheckCollision2(car, hit)) return false;
    // Set before HitMoment so that the reaction can tell the two apart. A motion length of exactly
    // 100 counts as fast.
    object.flags |= hit.MotionLength() < FAST_HIT_SPEED ? clBO_Base::FLAG_SLOW_HIT : clBO_Base::FLAG_FAST_HIT;
    object.HitMoment(disp.mBody, hit.Motion());
    return true;
}

// The axis must have unit length, as Draw prepares it, or the comparison with VIEW_CONE loses its
// meaning.
bool clBOManager::PassesViewTest(clBO_Base const& object, clVector3f const& camera, clVector3f const& axis) {
    clVector3f const place = object.WorldPosition();
    float const dx = place.x - camera.x;
    float const dy = place.y - camera.y;
    float const dz = place.z - camera.z;
    // Height is left out, so an object far below or above the camera is not dropped for that
    // reason. Exactly 3000 units away is already too far.
    if (dx * dx + dz * dz >= DRAW_DISTANCE_SQ) return false;
    float const length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // An object exactly at the camera has no direction; leaving here avoids a division by zero.
    if (length == 0.0f) return false;
    // The axis points backwards from the view, so things ahead give negative cosines. With axis
    // (0, 0, 1), an offset of (100, 0, -40) gives about -0.37 and passes, while (100, 0, -30)
    // gives about -0.29 and fails. The limit lies some 72 degrees off straight ahead.
    return (dx * axis.x + dy * axis.y + dz * axis.z) / length <= VIEW_CONE;
}

// The two conditions are exact opposites: the break model replaces the own one only when the
// object is both hit and flagged as broken.
bool clBOManager::RoleShows(clBO_Base const& object, int8_t role) const {
    bool const broken = (object.flags & clBO_Base::FLAG_BROKEN_MODEL) != 0;
    if (role == ROLE_OWN_MODEL) return !object.IsHit() || !broken;
    if (role == ROLE_BREAK_MODEL) return object.IsHit() && broken;
    return true;
}

void clBOManager::Draw(clCourseLight const* light) {
    clMatrixStack const* const stack = clMatrixStack::getInstance();
    // The inverse of the view matrix holds the camera's place in elements 12 to 14 and its z axis
    // in 8 to 10. Without a matrix stack the camera counts as standing at the origin.
    clMatrix44f const inverse = stack != nullptr ? stack->GetMatrix(MATRIX_VIEW).inverse() : clMatrix44f::Identity();
    clVector3f const camera(inverse[12], inverse[13], inverse[14]);
    clVector3f axis(inverse[8], inverse[9], inverse[10]);
    float const length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // A zero axis is left as it is; its cosine is then 0, above VIEW_CONE, and no object passes
    // the view test.
    if (length != 0.0f) axis = clVector3f(axis.x / length, axis.y / length, axis.z / length);
    int const ownPoint = OwnPoint();
    // No object index has this value once setupStageLight has run, so the first object drawn
    // applies its light. Both draw passes share the variable to avoid setting the same light
    // again.
    int current = LIGHT_NONE;
    DrawBatches(light, camera, axis, ownPoint, &current);
    DrawIndividuals(light, camera, axis, ownPoint, &current);
    if (clRenderState* const state = clRenderState::getInstance()) state->Setup();
}

void clBOManager::DrawBatches(clCourseLight const* light, clVector3f const& camera, clVector3f const& axis, int ownPoint,
                              int* current) {
    clDrawManager* const draw = clDrawManager::getInstance();
    for (int j = 0; j < MODEL_COUNT; ++j) {
        clDrawPrimitives* const batch = GetBatch(j);
        std::vector<stBatchEntry> const& list = m_batchLists[static_cast<std::size_t>(j)];
        // An empty first entry means that the whole list is empty, since PutInList fills from the
        // front.
        if (batch == nullptr || list.empty() || list.front().slot == -1) continue;
        bool bound = false;
        for (stBatchEntry const& entry : list) {
            if (entry.slot == -1) break;
            clBO_Base const* const object = GetObject(entry.slot);
            if (object == nullptr || !RoleShows(*object, entry.role) || !object->IsLifeVisible()) continue;
            if ((object->flags & clBO_Base::FLAG_IN_PIECES) != 0 || !IsInWindow(entry.slot, ownPoint)) continue;
            if (!PassesViewTest(*object, camera, axis)) continue;
            // Bound only when the first object passes all tests, so a model with nothing in view
            // costs no bind.
            if (!bound) {
                batch->bind(false, false);
                bound = true;
            }
            if (light != nullptr && object->lightIndex != *current) {
                // Alpha meshes already queued must be drawn before the light changes, or they
                // would get the light of the next object. The batch is unbound around that drawing
                // and bound again for its own.
                if (draw != nullptr && draw->getAlphaMeshCount() > 0) {
                    batch->unbind();
                    draw->drawAlphaMesh();
                    batch->bind(false, false);
                }
                ApplyLight(*light, object->lightIndex);
                *current = object->lightIndex;
            }
            batch->draw(object->worldMatrix, clVector4f(1.0f, 1.0f, 1.0f, 1.0f));
        }
        // Forgetting the current light after a drawn batch makes the next object apply its light
        // afresh, even with the same index.
        if (bound) {
            batch->unbind();
            *current = LIGHT_NONE;
        }
    }
}

void clBOManager::DrawIndividuals(clCourseLight const* light, clVector3f const& camera, clVector3f const& axis,
                                  int ownPoint, int* current) {
    clDrawManager* const draw = clDrawManager::getInstance();
    for (int32_t const slot : m_individual) {
        clBO_Base* const object = GetObject(slot);
        if (object == nullptr || !object->IsLifeVisible() || !IsInWindow(slot, ownPoint)) continue;
        bool const pieces = (object->flags & clBO_Base::FLAG_IN_PIECES) != 0;
        // An object in pieces is drawn until it expires, without a view test on the object's own
        // place. A whole one must pass the view test.
        if (pieces ? object->IsExpired() : !PassesViewTest(*object, camera, axis)) continue;
        if (light != nullptr && object->lightIndex != *current) {
            // Flushed for the same reason as in DrawBatches, but no batch is bound by this loop,
            // so there is nothing to unbind.
            if (draw != nullptr) draw->drawAlphaMesh();
            ApplyLight(*light, object->lightIndex);
            *current = object->lightIndex;
        }
        object->Draw();
    }
}

// An index of 0 or more selects an object light, LIGHT_SHADOW a dimmed map light, and any other
// negative value the plain map light.
void clBOManager::ApplyLight(clCourseLight const& light, int index) {
    if (index >= 0) {
        light.SetObjectLight(0, index);
        light.SetupObjectLight();
        return;
    }
    if (index != LIGHT_SHADOW) {
        light.SetupMapLight();
        return;
    }
    // A copy, so the dimming below does not add up from one object to the next.
    clLight dim = light.GetMapLight(0);
    light.SetupObjectLight();
    for (int c = 0; c < 3; ++c) {
        dim.ambient[c] *= SHADOW_AMBIENT;
        dim.diffuse[c] *= SHADOW_DIFFUSE;
        dim.specular[c] = 0.0f;
    }
    if (clLightControl* const control = clLightControl::getInstance()) {
        // Light 0 is replaced after SetupObjectLight, which would otherwise have the last word,
        // and the set is applied again to make the change count.
        control->setLight(control->getCurrentSet(), 0, dim);
        clDrawManager::applyLightSet(control->getCurrentSet());
    }
}

// Chooses each object's light from its place at the time of the call; Draw does not update the
// choice for objects that move. The pointer is kept without ownership, so the course light must
// outlive its use through getStageLight.
void clBOManager::setupStageLight(clCourseLight const& light) {
    m_light = &light;
    for (std::unique_ptr<clBO_Base>& object : m_objects) {
        if (!object) continue;
        clVector3f const place = object->WorldPosition();
        int const index = light.GetSerchIndex(place.x, place.y, place.z);
        // An object light wins over shadow, so the ground is not queried for such an object.
        if (index >= 0) {
            object->lightIndex = index;
            continue;
        }
        stVector3 const point{place.x, place.y, place.z};
        float height = 0.0f;
        bool fallback = false;
        bool const found = clGroundColl::chkPointHeightDifference(clGroundColl::LAYER_DROP_SHADOW, &point, SHADOW_MARGIN,
                                                                  &height, nullptr, nullptr, &fallback);
        // Only a real hit on the drop shadow layer counts as shadow; a fallback result is treated
        // like no hit and gives the plain map light.
        object->lightIndex = found && !fallback ? LIGHT_SHADOW : -1;
    }
}
