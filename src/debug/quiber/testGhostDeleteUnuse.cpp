/*
 * Runs a two-row debug page as a fiber: Run hands the cursor to the shared delete-page frame until
 * that frame reports the end, along with the call that removes unused data from the ghost manager.
 * Draw shows the same cursor. The remaining methods are thin guards in front of the ghost manager,
 * which does the matching and removal on the caller's lists.
 */
#include "debug/quiber/testGhostDeleteUnuse.h"

#include "debug/quiber/QuiberMenu.h"
#include "debug/quiber/testGhostDelete.h"
#include "game/ghost/clGhostManager.h"

using namespace nsQuiber;

char const* const clDebugGhostDeleteUnuse::MENU_LIST[ROWS] = {"DELETE_UNUSE", "EXIT"};

namespace {

// Maps every value other than COMPARE_TRAIL to the photo kind, so callers check IsKind first.
clGhostManager::eCompare StoreKind(clDebugGhostDeleteUnuse::eCompare kind) {
    return kind == clDebugGhostDeleteUnuse::COMPARE_TRAIL ? clGhostManager::COMPARE_TRAIL
                                                          : clGhostManager::COMPARE_PHOTO;
}

// Guards StoreKind: a kind that is neither value makes checkUnuse return with both lists
// untouched.
bool IsKind(int kind) {
    return kind == clDebugGhostDeleteUnuse::COMPARE_TRAIL || kind == clDebugGhostDeleteUnuse::COMPARE_PHOTO;
}

}  // namespace

void clDebugGhostDeleteUnuse::Run(void*) {
    while (!nsQuiberDelete::Frame(&m_cursor, ROWS, [] { clGhostManager::getInstance()->removeUnuseData(); })) {
        Yield();
    }
}

void clDebugGhostDeleteUnuse::Draw() {
    nsQuiberDelete::DrawPage(MENU_LIST, ROWS, m_cursor);
}

void clDebugGhostDeleteUnuse::checkUnuse(std::vector<stGhostPinPlayerData const*>* records,
                                         std::vector<std::string>* files, eCompare kind) const {
    if (records == nullptr || files == nullptr || !IsKind(kind)) return;
    clGhostManager::getInstance()->checkUnuse(records, files, StoreKind(kind));
}

void clDebugGhostDeleteUnuse::checkUnuse(std::vector<stGhostNonPinPlayerData const*>* records,
                                         std::vector<std::string>* files, eCompare kind) const {
    if (records == nullptr || files == nullptr || !IsKind(kind)) return;
    clGhostManager::getInstance()->checkUnuse(records, files, StoreKind(kind));
}

// Detects a match by the list's length: 5 entries before the manager's call and 4 after gives
// true, 5 and 5 gives false.
bool clDebugGhostDeleteUnuse::searchMatch(std::vector<std::string>* files, std::string const& name) const {
    if (files == nullptr) return false;
    std::size_t const before = files->size();
    clGhostManager::getInstance()->searchMatch(files, name);
    return files->size() != before;
}

void clDebugGhostDeleteUnuse::remove(std::vector<std::string>* files) const {
    if (files == nullptr) return;
    clGhostManager::getInstance()->remove(files);
}

int SeqDebugQuiberGhostDeleteUnuse(int) {
    return LaunchPage<clDebugGhostDeleteUnuse>();
}
