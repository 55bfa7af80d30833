/*
 * Connects the network target code to the running game and its ghost store. Both are fetched
 * afresh in each call that needs them and may be absent; queries then give false or an empty list,
 * and commands do nothing.
 */
#include "game/GameNetTargetStore.h"

#include "game/clGame.h"
#include "game/clReceivedRecord.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"

// Puts the previous store back only while this one is still installed; if another has been
// installed since, that one stays.
clGameNetTargetStore::~clGameNetTargetStore() {
    if (&clNetTargetStore::Current() == this) {
        clNetTargetStore::Install(m_previous);
    }
}

bool clGameNetTargetStore::HasPlayState() const {
    return clGame::getInstance() != nullptr;
}

// False means either that no game exists or that the game refused the package; HasPlayState tells
// the two apart.
bool clGameNetTargetStore::SetMerge(bool isPinPlayer, char const* package, int size) {
    clGame* const game = clGame::getInstance();
    return game != nullptr && game->SetMerge(isPinPlayer, package, size);
}

void clGameNetTargetStore::SetMergeReceiving(bool receiving) {
    if (clGame* const game = clGame::getInstance()) {
        game->m_merge_receiving = receiving;
    }
}

bool clGameNetTargetStore::IsBackgroundMerge() const {
    clGame const* const game = clGame::getInstance();
    return game != nullptr && game->m_background_merge;
}

// Lists the pin records first, then the others course by course. Each entry is a separate object
// filled by its record.
std::vector<stMergeJudgeData> clGameNetTargetStore::MergeJudgeList() {
    std::vector<stMergeJudgeData> entries;
    clGhostManager* const store = clGhostManager::getInstance();
    if (store == nullptr) {
        return entries;
    }
    for (stGhostPinPlayerData* record : store->getPinPlayerDataNoSortListWritable()) {
        stMergeJudgeData entry;
        record->GetMergeJudgeData(entry);
        entry.setKind(stMergeJudgeData::KIND_PIN);
        // Pin entries share index 0 with the first course's entries, so the index has a meaning
        // only together with the kind.
        entry.setCourseIndex(0);
        entries.push_back(entry);
    }
    // Course ids start at 1 because 0 means no course, while the entries count from 0: course 4 is
    // stored as index 3.
    for (int course = 1; course <= nsGhostData::COURSES; ++course) {
        for (stGhostNonPinPlayerData* record :
             store->getNonPinPlayerDataNoSortListWritable(static_cast<enGameCourseId>(course))) {
            stMergeJudgeData entry;
            record->GetMergeJudgeData(entry);
            entry.setKind(stMergeJudgeData::KIND_NON_PIN);
            entry.setCourseIndex(course - 1);
            entries.push_back(entry);
        }
    }
    return entries;
}

clNetTargetStore::stReceivedRecord clGameNetTargetStore::JudgeReceivedPinRecord(std::uint8_t const* bytes,
                                                                                 std::size_t size) const {
    clReceivedRecord const record(bytes, size, -1);
    clGhostManager const* const store = clGhostManager::getInstance();
    stReceivedRecord judged;
    // Without a ghost store there is nothing to compare with, and the record is not judged stale.
    judged.m_stale = store != nullptr && record.IsNotNewerThan(*store);
    judged.m_declines_photo = record.DeclinesPhoto();
    judged.m_photo_path = record.PhotoPath();
    judged.m_name = record.GetId().getFileName();
    return judged;
}

void clGameNetTargetStore::ForgetDeclinedPhoto(std::string const& path) {
    clGame::ForgetDeclinedPhoto(path);
}

void clGameNetTargetStore::RegisterPinPlayer(std::string const& path) {
    if (clGhostManager* const store = clGhostManager::getInstance()) {
        store->addPinPlayerData(path.c_str());
        // Runs after the add, so that the removal works on the list as the add left it.
        store->removeOldPinPlayerData();
    }
}
