#pragma once

#include "testmode/clTestModeBookKeepingPage.h"

class clTestMode;

// BOOKKEEPING (1/3): power-on and play times, plays, continues, coins and the plays per mode. It
// keeps the power-on time up to date while it is shown. ENTER on EXIT with NITROUS and SERVICE
// held copies the records to the USB stick instead of leaving, and shows "Complete!" or
// "It Failed." beside EXIT for 51 frames.
class clSeqTestModeBookKeeping1Thread : public clTestModeBookKeepingPage {
public:
    static constexpr int ROW_COUNT = 15;
    static constexpr int ROW_NEXT_PAGE = 13;
    static constexpr int ROW_EXIT = 14;
    static constexpr int MESSAGE_FRAMES = 50;
    static constexpr char const* TITLE = "BOOKKEEPING (1/3)";
    static constexpr char const* CLEAN_STICK_COMMAND = "sudo rm -f ./save0/usb_csv/*.csv\n";

    clSeqTestModeBookKeeping1Thread();
    ~clSeqTestModeBookKeeping1Thread() override;

    // The export and its clean-up of the cabinet's mount point: 1 for "Complete!", 2 for
    // "It Failed.". The clean-up removes CSV files at the top of save0/usb_csv, so it runs only
    // when no stick is attached there: a stick whose unmount failed keeps the operator's files.
    static int ExportToStick(clTestMode& store);
    // The message shown for an export's result.
    static char const* ResultText(int result) { return result == 1 ? "Complete!" : "It Failed."; }

    void Draw() override;
    bool MessageShown() const { return m_message; }
    int ExportResult() const { return m_result; }
    // The message frames counted so far; kept for the whole run, as the cabinet does.
    static int MessageCount() { return sm_csv_draw_count; }

protected:
    bool PageFrame(bool enter) override;
    void CapValues() override;
    void KeepRow(int row) override { sm_seq_id = row; }

private:
    bool m_message = false;
    int m_result = 0;
    static int sm_csv_draw_count;
    static int sm_seq_id;
};

int SeqTestModeBookKeeping1();
