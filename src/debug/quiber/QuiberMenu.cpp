/*
 * Runs the list menus by passing the decided id through one shared int. RunMenuLoop shows a page
 * through the show callback, the page's Run writes the id of the decided row to *m_menu.seq_id and
 * ends, and the loop then looks that id up and starts its launcher. When the launcher returns 0, a
 * new page is shown.
 */
#include "debug/quiber/QuiberMenu.h"

#include "common/clPoint2f.h"
#include "debug/PelnorText.h"
#include "debug/quiber/QuiberPage.h"

namespace nsQuiber {

std::function<int(tLauncher)> sm_launch_hook;
bool sm_keep_texts = false;

std::vector<stDrawnText>& DrawnTexts() {
    static std::vector<stDrawnText> texts;
    return texts;
}

void Text(float x, float y, std::string const& text, int font) {
    if (sm_keep_texts) DrawnTexts().push_back({text, x, y, font});
    nsPelnor::DrawPrintEx(clPoint2f(x, y), text.c_str(), WHITE, DATRUMS_LEFT_MIDDLE, font);
}

tLauncher LauncherOf(stMenu const& menu, int id) {
    for (int i = 0; i < menu.entry_count; ++i) {
        if (menu.entries[i].id == id) return menu.entries[i].launcher;
    }
    return nullptr;
}

int RunMenuLoop(stMenu const& menu, bool (*show)(int* result)) {
    for (;;) {
        *menu.seq_id = menu.exit_id;
        int result = 0;
        bool const shown = show(&result);
        if (result != 0) return result;
        // Without a free slot no row was decided: leave instead of starting the last test again.
        if (!shown) return 0;
        // The loop presets this to exit_id on each round, so a page that ends without deciding a
        // row counts as an exit.
        int const id = *menu.seq_id;
        if (id == menu.exit_id) return 0;
        if (tLauncher const launcher = LauncherOf(menu, id)) {
            int const started = sm_launch_hook ? sm_launch_hook(launcher) : launcher(0);
            if (started != 0) return started;
        }
    }
}

}  // namespace nsQuiber

using namespace nsQuiber;

void clQuiberListPage::Run(void*) {
    for (;;) {
        // The decide is read before the cursor moves, so O and down in the same frame take the row
        // the cursor was already on.
        if (Trigger(BUTTON_O)) {
            *m_menu.seq_id = m_menu.rows[m_cursor].id;
            clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
            return;
        }
        m_cursor = MoveCursor(m_cursor, m_menu.count);
        Yield();
    }
}

void clQuiberListPage::Draw() {
    for (int r = 0; r < m_menu.count; ++r) Text(100.0f, 100.0f + 18.0f * static_cast<float>(r), m_menu.rows[r].label);
    Text(70.0f, 100.0f + 18.0f * static_cast<float>(m_cursor), "->");
    Text(30.0f, 30.0f, m_menu.title, FONT_TITLE);
}
