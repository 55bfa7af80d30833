#pragma once

#include "testmode/clTestModeBookKeepingPage.h"

// BOOKKEEPING (3/3): the share of plays per car (three columns), gearbox and course (two columns).
class clSeqTestModeBookKeeping3Thread : public clTestModeBookKeepingPage {
public:
    static constexpr int ROW_COUNT = 19;
    static constexpr int ROW_NEXT_PAGE = 17;
    static constexpr int ROW_EXIT = 18;
    static constexpr char const* TITLE = "BOOKKEEPING (3/3)";

    clSeqTestModeBookKeeping3Thread();
    ~clSeqTestModeBookKeeping3Thread() override;

    void Draw() override;

protected:
    void KeepRow(int row) override { sm_seq_id = row; }

private:
    static int sm_seq_id;
};

int SeqTestModeBookKeeping3();
