#pragma once

// The state of a test-mode page: the member function of the page that runs its input once per
// frame (selectMain, selectNum and the like). A state change is the assignment of another member.
namespace nsTestMode {

template <typename Page>
class teStateMachine {
public:
    using State = void (Page::*)();

    explicit teStateMachine(State state) : m_state(state) {}

    teStateMachine& operator=(State state) {
        m_state = state;
        return *this;
    }
    void operator()(Page& page) const {
        if (m_state != nullptr) {
            (page.*m_state)();
        }
    }
    bool Is(State state) const { return m_state == state; }

private:
    State m_state;
};

}  // namespace nsTestMode
