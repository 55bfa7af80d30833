#include "debug/quiber/testGhostDelete.h"

#include "common/clPoint2f.h"
#include "debug/PelnorText.h"
#include "debug/quiber/QuiberMenu.h"
#include "game/ghost/clGhostManager.h"

#include <algorithm>

using namespace nsQuiber;

char const* const clDebugGhostDelete::MENU_LIST[ROWS] = {"DELETE", "EXIT"};
char const* const clDebugGhostDeleteUnuse::MENU_LIST[ROWS] = {"DELETE_UNUSE", "EXIT"};

namespace {

constexpr int ROW_ACTION = 0;

// Up and down without wrapping over the two rows.
int StepCursor(int cursor, int rows) {
    if (Trigger(BUTTON_UP)) cursor = std::max(0, cursor - 1);
    if (Trigger(BUTTON_DOWN)) cursor = std::min(rows - 1, cursor + 1);
    return cursor;
}

// One frame of a two-row page: true when the page ends. The action runs within the frame.
template <typename Action>
bool Frame(int* cursor, int rows, Action&& action) {
    *cursor = StepCursor(*cursor, rows);
    if (Trigger(BUTTON_X)) return true;
    if (Trigger(BUTTON_O)) {
        if (*cursor != ROW_ACTION) return true;
        action();
    }
    return false;
}

void DrawPage(char const* const* labels, int rows, int cursor) {
    Text(30.0f, 30.0f, "Debug QUIBER Ghost Delete", FONT_TITLE);
    for (int r = 0; r < rows; ++r) Text(100.0f, 100.0f + 18.0f * static_cast<float>(r), labels[r]);
    Text(70.0f, 100.0f + 18.0f * static_cast<float>(cursor), "->");
}

clGhostManager::eCompare StoreKind(clDebugGhostDeleteUnuse::eCompare kind) {
    return kind == clDebugGhostDeleteUnuse::COMPARE_TRAIL ? clGhostManager::COMPARE_TRAIL
                                                          : clGhostManager::COMPARE_PHOTO;
}

bool IsKind(int kind) {
    return kind == clDebugGhostDeleteUnuse::COMPARE_TRAIL || kind == clDebugGhostDeleteUnuse::COMPARE_PHOTO;
}

}  // namespace

void clDebugGhostDelete::Run(void*) {
    while (!Frame(&m_cursor, ROWS, [] { clGhostManager::getInstance()->clear(); })) {
        Yield();
    }
}

void clDebugGhostDelete::Draw() {
    DrawPage(MENU_LIST, ROWS, m_cursor);
}

void clDebugGhostDeleteUnuse::Run(void*) {
    while (!Frame(&m_cursor, ROWS, [] { clGhostManager::getInstance()->removeUnuseData(); })) {
        Yield();
    }
}

void clDebugGhostDeleteUnuse::Draw() {
    DrawPage(MENU_LIST, ROWS, m_cursor);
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

int SeqDebugQuiberGhostDelete(int) {
    return LaunchPage<clDebugGhostDelete>();
}

int SeqDebugQuiberGhostDeleteUnuse(int) {
    return LaunchPage<clDebugGhostDeleteUnuse>();
}
