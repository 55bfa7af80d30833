#pragma once

#include "system/clFiber.h"


// Empties the ghost store: every record, trail, photo and temporary file goes.
class clDebugGhostDelete : public clFiber {
public:
    static constexpr int ROWS = 2;
    static char const* const MENU_LIST[ROWS];

    ~clDebugGhostDelete() override = default;
    void Run(void* argument);
    void Draw() override;
    int cursor() const { return m_cursor; }

private:
    int m_cursor = 0;
};

// The two-row choice both delete pages share: one frame of it, true when the page ends (back,
// or decide on the second row); decide on the first row runs the action within the frame.
namespace nsQuiberDelete {
bool Frame(int* cursor, int rows, void (*action)());
void DrawPage(char const* const* labels, int rows, int cursor);
}  // namespace nsQuiberDelete

int SeqDebugQuiberGhostDelete(int ignored);
