/*
 * Declares the default-ghost search page, a fiber whose course, skill and record cursor are
 * written by its nested input loops and read by Draw and the accessors.
 */
#pragma once

#include "debug/quiber/testGhostSearchParts.h"
#include "game/ghost/stGhostDefaultPlayerData.h"
#include "system/clFiber.h"

#include <array>
#include <string>
#include <vector>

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
    // -1 while no record list is open; otherwise a row index, 0 even for an empty list.
    int m_data_cursor = -1;
    // -1 until a skill is first chosen, then 1 to 8.
    int m_skill = -1;
    int m_data_count = 0;
};

int SeqDebugQuiberGhostSearchDefault(int ignored);
