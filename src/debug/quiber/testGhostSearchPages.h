#pragma once

#include "game/ghost/stGhostDefaultPlayerData.h"
#include "game/ghost/stGhostLastPlayData.h"
#include "game/ghost/stGhostNonPinPlayerData.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "system/clFiber.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The ghost-store search pages: they only read the store. Courses are chosen as 0-3 and asked
// for as course ids 1-4.
namespace nsQuiberSearch {
constexpr int PART_ROWS = 7;
constexpr int LIST_ROWS = 10;
constexpr int COURSES = 4;
// The seven part rows of a packed parts word: label and part name.
std::array<std::string, PART_ROWS> PartTexts(uint32_t parts);
// "%d" per digit, "*" for an unset one.
std::string PinText(tGhostPin const& pin);
}  // namespace nsQuiberSearch

class clDebugGhostSearchPinPlayer : public clFiber {
public:
    clDebugGhostSearchPinPlayer();
    ~clDebugGhostSearchPinPlayer() override = default;
    void Run(void* argument);
    void Draw() override;
    // No PIN is picked from this page; kept for the page's interface.
    int SelectPin() { return -1; }

    int cursor() const { return m_cursor; }
    int car() const { return m_car; }
    bool found() const { return m_is_found; }
    int pinCount() const { return m_pin_count; }

private:
    void ShowData();

    stGhostPinPlayerData m_data;
    int m_cursor = 0;
    int m_car = 1;
    std::array<std::string, nsQuiberSearch::PART_ROWS> m_part_texts;
    std::vector<tGhostPin> m_pin_list;
    bool m_is_found = false;
    int m_pin_count = 0;
};

class clDebugGhostSearchNonPinPlayer : public clFiber {
public:
    clDebugGhostSearchNonPinPlayer();
    ~clDebugGhostSearchNonPinPlayer() override = default;
    void Run(void* argument);
    void Draw() override;

    int course() const { return m_course; }
    int dataCursor() const { return m_data_cursor; }
    int dataCount() const { return m_data_count; }

private:
    void SelectData();

    std::vector<stGhostNonPinPlayerData const*> m_list;
    int m_course = 0;
    int m_data_cursor = -1;
    int m_data_count = 0;
};

class clDebugGhostSearchLast : public clFiber {
public:
    clDebugGhostSearchLast();
    ~clDebugGhostSearchLast() override = default;
    void Run(void* argument);
    void Draw() override;
    stGhostLastPlayData const& last(int index) const { return m_last[static_cast<std::size_t>(index)]; }

private:
    std::array<stGhostLastPlayData, nsQuiberSearch::COURSES> m_last;
};

class clDebugGhostSearchDefault : public clFiber {
public:
    clDebugGhostSearchDefault();
    ~clDebugGhostSearchDefault() override = default;
    void Run(void* argument);
    void Draw() override;

    int course() const { return m_course; }
    int skill() const { return m_skill; }
    int dataCursor() const { return m_data_cursor; }
    int dataCount() const { return m_data_count; }
    // Left from 1 gives 7 and right from 8 gives 1; 8 is reached only with right from 7.
    static int SkillLeft(int skill) { return skill <= 1 ? 7 : skill - 1; }
    static int SkillRight(int skill) { return skill >= 8 ? 1 : skill + 1; }

private:
    void SelectSkill();
    void SelectData();

    std::vector<stGhostDefaultPlayerData> m_list;
    int m_course = 0;
    int m_data_cursor = -1;
    int m_skill = -1;
    int m_data_count = 0;
};

int SeqDebugQuiberGhostSearchPinPlayer(int ignored);
int SeqDebugQuiberGhostSearchNonPinPlayer(int ignored);
int SeqDebugQuiberGhostSearchLast(int ignored);
int SeqDebugQuiberGhostSearchDefault(int ignored);
