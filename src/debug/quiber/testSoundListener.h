#pragma once

#include "system/clFiber.h"

// The listener page: two rows and a cursor; "x" leaves. It makes no sound call.
class clDebugSoundListener : public clFiber {
public:
    struct stMenu {
        int id;
        char const* label;
    };
    static constexpr int ROWS = 2;
    static stMenu const MENU_LIST[ROWS];

    struct stPage {
        int cursor = 0;
    };

    void Run(void* argument);
    void Draw() override;
    stPage const& page() const { return m_page; }

private:
    stPage m_page;
};

int SeqDebugQuiberSoundListener(int ignored);
