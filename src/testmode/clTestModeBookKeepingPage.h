#pragma once

#include "system/clFiber.h"
#include "testmode/TestModePage.h"

#include <cstdint>
#include <vector>

// The body shared by the three BOOKKEEPING pages: the cursor moves between NEXT PAGE and EXIT only
// (either select switch goes to the other row), ENTER on NEXT PAGE asks the bookkeeping cycle for
// the next page, ENTER on EXIT leaves the pages. The counters shown are copies taken when the page
// opened; the plays divisor and the stored-player numbers are read at every drawing.
class clTestModeBookKeepingPage : public clFiber {
public:
    clTestModeBookKeepingPage(int rows, int nextRow, int exitRow);
    ~clTestModeBookKeepingPage() override;

    void Run(void* argument);
    void selectMain();
    void Yield() { clFiber::Yield(); }

    int Cursor() const { return m_cursor.Row(); }
    std::uint32_t RowColour(int row) const { return m_cursor.Colour(row); }
    // The copy shown on a row (0 for rows without one).
    int Value(int row) const;

protected:
    // This frame's own work before the cursor moves; true ends the page. The default: ENTER on
    // EXIT leaves, ENTER on NEXT PAGE goes on (EXIT is looked at first).
    virtual bool PageFrame(bool enter);
    // Caps the copies after the cursor moved.
    virtual void CapValues() {}
    // The row the page ended on, kept for the page's unit.
    virtual void KeepRow(int row) = 0;

    void Copy(int row, int position);
    int& ValueAt(int row);
    int const m_next_row;
    int const m_exit_row;
    nsTestMode::clTestModeCursor m_cursor;

private:
    std::vector<int> m_values;
    nsTestMode::clTestModePowerClock m_power;
};
