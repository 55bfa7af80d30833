#pragma once

#include "game/ghost/stGhostNonPinPlayerData.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "system/clFiber.h"

#include <string>
#include <vector>

// Deletes the trail and photo files that no stored player refers to. The matching members work
// on given lists through the store's own matching.
class clDebugGhostDeleteUnuse : public clFiber {
public:
    static constexpr int ROWS = 2;
    static char const* const MENU_LIST[ROWS];
    enum eCompare { COMPARE_TRAIL = 0, COMPARE_PHOTO = 1 };

    ~clDebugGhostDeleteUnuse() override = default;
    void Run(void* argument);
    void Draw() override;
    int cursor() const { return m_cursor; }

    // Strike from files every entry naming a file of that kind of one of the records (the first
    // entry containing each name).
    void checkUnuse(std::vector<stGhostPinPlayerData const*>* records, std::vector<std::string>* files,
                    eCompare kind) const;
    void checkUnuse(std::vector<stGhostNonPinPlayerData const*>* records, std::vector<std::string>* files,
                    eCompare kind) const;
    // Erases the first entry that contains name; false, the list unchanged, when none does.
    bool searchMatch(std::vector<std::string>* files, std::string const& name) const;
    // Deletes the listed save-tree files from both trees and empties the list.
    void remove(std::vector<std::string>* files) const;
    void dump(std::vector<std::string> const*) const {}
    void dump(std::vector<stGhostNonPinPlayerData const*> const*) const {}
    void dump(std::vector<stGhostPinPlayerData const*> const*) const {}

private:
    int m_cursor = 0;
};

int SeqDebugQuiberGhostDeleteUnuse(int ignored);
