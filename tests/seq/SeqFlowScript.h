#pragma once

// Scripted pages for the play cycle and its race flows: every page records its call and ends with
// the next id scripted for it (0 when none is left), the race fibers are real fibers that end at
// their first turn, and the clocks advance only when a race runs.
#include "seq/SeqFlowPages.h"

#include "game/clCarConstructParam.h"
#include "system/clApplication.h"
#include "system/clFiber.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class clFlowScript;

// A built fiber (entry list or race) that records its first turn and ends with its id.
class clScriptedFlowFiber : public clFiber {
public:
    struct stArgument {
        clFlowScript* script;
        std::string name;
        int id;
    };
    void Run(void* argument);
};

class clFlowScript {
public:
    clFlowScript() {
        auto page = [this](char const* name) { return [this, name] { return Page(name); }; };
        auto fiber = [this](char const* name) { return [this, name] { return Fiber(name); }; };
        m_pages.m_attract = page("attract");
        m_pages.m_select_menu = page("select menu");
        m_pages.m_fotavi_shot = page("photo shot");
        m_pages.m_game_rule_single = page("rule single");
        m_pages.m_game_rule_battle = page("rule battle");
        m_pages.m_continue_wait = page("continue wait");
        m_pages.m_continue = page("continue");
        m_pages.m_create_entry_list = fiber("entry list");
        m_pages.m_create_race_single = fiber("race single");
        m_pages.m_create_race_battle = fiber("race battle");
        m_pages.m_create_car_disp = [this](int entry, clCarConstructParam const&) { m_car_displays.push_back(entry); };
        m_pages.m_wall_seconds = [this] { return m_clock; };
        m_pages.m_date_seconds = [this] { return static_cast<std::int64_t>(m_clock); };
        m_previous = SetSeqFlowPages(&m_pages);
    }
    ~clFlowScript() { SetSeqFlowPages(m_previous); }
    clFlowScript(clFlowScript const&) = delete;
    clFlowScript& operator=(clFlowScript const&) = delete;

    // The ids a page ends with, in order.
    void Ids(std::string const& page, std::vector<int> const& ids) {
        for (int const id : ids) m_ids[page].push_back(id);
    }
    // Runs when the page of that name is called (or the fiber of that name gets its turn).
    void On(std::string const& page, std::function<void()> hook) { m_hooks[page] = std::move(hook); }
    // The pages called so far, with the fibers that ran.
    std::vector<std::string> const& calls() const { return m_calls; }
    int count(std::string const& page) const {
        int n = 0;
        for (std::string const& call : m_calls) n += call == page ? 1 : 0;
        return n;
    }
    void clearCalls() { m_calls.clear(); }
    // Fibers built and never given a turn are not in calls(); turns of each name are here.
    int fibersBuilt(std::string const& name) const {
        auto const found = m_built.find(name);
        return found != m_built.end() ? found->second : 0;
    }

    // A name's hook and id, for the fibers.
    int Called(std::string const& name) {
        m_calls.push_back(name);
        auto const hook = m_hooks.find(name);
        if (hook != m_hooks.end() && hook->second) hook->second();
        return NextId(name);
    }

    double m_clock = 5000.0;  // s
    bool m_no_slot_for_race = false;
    std::vector<int> m_car_displays;

private:
    int NextId(std::string const& name) {
        auto& queue = m_ids[name];
        if (queue.empty()) return 0;
        int const id = queue.front();
        queue.pop_front();
        return id;
    }
    int Page(char const* name) { return Called(name); }
    clFiber* Fiber(char const* name) {
        if (m_no_slot_for_race && std::string(name).rfind("race", 0) == 0) return nullptr;
        ++m_built[name];
        m_arguments.push_back({this, name, 0});
        return clApplication::getInstance()->m_fibers.Launch<clScriptedFlowFiber>(&m_arguments.back());
    }

    stSeqFlowPages m_pages;
    stSeqFlowPages const* m_previous = nullptr;
    std::map<std::string, std::deque<int>> m_ids;
    std::map<std::string, std::function<void()>> m_hooks;
    std::map<std::string, int> m_built;
    std::vector<std::string> m_calls;
    std::deque<clScriptedFlowFiber::stArgument> m_arguments;
};

inline void clScriptedFlowFiber::Run(void* argument) {
    stArgument& arg = *static_cast<stArgument*>(argument);
    int const id = arg.script->Called(arg.name);
    clApplication::getInstance()->SetNextSeqId(static_cast<emSeqId>(id));
}
