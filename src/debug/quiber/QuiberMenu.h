#pragma once

#include "debug/quiber/QuiberPage.h"
#include "system/clFiber.h"

#include <functional>
#include <string>
#include <vector>

// The Quiber list menus: a page that shows rows {id, label} with a "->" cursor and ends when a
// row is decided, and a launcher loop that runs the page, starts what the decided id names and
// shows a fresh page again until the exit row is decided.
namespace nsQuiber {

using tLauncher = int (*)(int);

struct stMenuRow {
    int id;
    char const* label;
};

// What an id starts: a launcher, or nothing (null) for ids that only show the menu again.
struct stMenuEntry {
    int id;
    tLauncher launcher;
};

struct stMenu {
    char const* title;
    stMenuRow const* rows;
    int count;
    int exit_id;
    stMenuEntry const* entries;
    int entry_count;
    int* seq_id;  // the unit's l_seq_id: the id of the row last decided
};

// The launcher an id starts; null when it starts nothing.
tLauncher LauncherOf(stMenu const& menu, int id);

// A text of the menus and the ghost-store pages, white and anchored left and vertically centred.
void Text(float x, float y, std::string const& text, int font = FONT_BODY);

// Tests read the drawn texts back: while sm_keep_texts is on, every Text is kept in DrawnTexts.
struct stDrawnText {
    std::string text;
    float x;
    float y;
    int font;
};
extern bool sm_keep_texts;
std::vector<stDrawnText>& DrawnTexts();

// Tests replace the start of a test page: the hook gets the launcher an id names and returns
// what the launcher would. Unset, the launcher runs with argument 0.
extern std::function<int(tLauncher)> sm_launch_hook;

// The launcher loop of a menu whose page class is T (T::MENU is its stMenu). Returns 0 once the
// exit row is decided, or the first non-zero next-sequence id of its page or of a test it
// started (the test switch, quit), so that these leave every nested menu.
template <typename T>
int RunMenu();
int RunMenuLoop(stMenu const& menu, bool (*show)(int* result));

}  // namespace nsQuiber

// A list-menu page; the derived class names its menu.
class clQuiberListPage : public clFiber {
public:
    explicit clQuiberListPage(nsQuiber::stMenu const& menu) : m_menu(menu) {}
    ~clQuiberListPage() override = default;
    void Run(void* argument);
    void Draw() override;
    int cursor() const { return m_cursor; }

private:
    nsQuiber::stMenu const& m_menu;
    int m_cursor = 0;
};

namespace nsQuiber {
// Shows one fresh page of class T; false when no fiber slot was free for it.
template <typename T>
bool ShowPage(int* result);

template <typename T>
int RunMenu() {
    return RunMenuLoop(T::MENU, &ShowPage<T>);
}
}  // namespace nsQuiber

template <typename T>
bool nsQuiber::ShowPage(int* result) {
    clApplication* const application = clApplication::getInstance();
    T* const page = application->m_fibers.template Launch<T>();
    if (page != nullptr) {
        application->m_fibers.SetDraw(page);
    }
    *result = application->Exec(page);
    return page != nullptr;
}
