#pragma once

#include "seq/clSeqGameRuleDevPage.h"

#include <memory>

class clBattlePhotoTable;

// Developer rule page 2. In a battle it also swaps the photos with the allowed cabinets through a
// photo table of its own, giving up silently after 3600 passes; the photos that arrived whole are
// kept when the page goes.
class clSeqGameRule2Thread : public clSeqGameRuleDevPage {
public:
    static constexpr char const* NAME = "game rule 2";

    clSeqGameRule2Thread();
    ~clSeqGameRule2Thread() override;
    void Run(void* argument);
    // For tests: the passes the exchange ran (0 when it did not run).
    int GetPasses() const { return m_passes; }
    clBattlePhotoTable const& Table() const { return *m_table; }

private:
    std::unique_ptr<clBattlePhotoTable> m_table;
    int m_passes = 0;
};

int SeqGameRule2();
