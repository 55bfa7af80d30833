#pragma once

#include "testmode/clTestModeBookKeepingPage.h"

// BOOKKEEPING (2/3): PIN plays and registrations, the stored players with and without PIN (per
// course), and the photos licensed by players with and without PIN.
class clSeqTestModeBookKeeping2Thread : public clTestModeBookKeepingPage {
public:
    static constexpr int ROW_COUNT = 10;
    static constexpr int ROW_NEXT_PAGE = 8;
    static constexpr int ROW_EXIT = 9;
    static constexpr char const* TITLE = "BOOKKEEPING (2/3)";

    clSeqTestModeBookKeeping2Thread();
    ~clSeqTestModeBookKeeping2Thread() override;

    void Draw() override;

protected:
    void CapValues() override;
    void KeepRow(int row) override { sm_seq_id = row; }

private:
    static int sm_seq_id;
};

int SeqTestModeBookKeeping2();
