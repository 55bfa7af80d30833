#pragma once

#include "system/clFiber.h"

#include <memory>

class clGameRulePage2D;
class clLampPack;

// What the three developer rule pages share: one rule page widget, the menu lamp pattern, join
// state 16 on every frame, and the page's course of entrance, 180 frames shown and exit. Only the
// developer sequence menu starts them.
class clSeqGameRuleDevPage : public clFiber {
public:
    static constexpr int JOIN_STATE = 16;
    static constexpr int SHOWN_FRAMES = 180;

    ~clSeqGameRuleDevPage() override;
    void Draw() override;

protected:
    clSeqGameRuleDevPage(std::unique_ptr<clGameRulePage2D> page, bool firstLamp);
    // The widget's and the lamps' step, join state 16, then the turn ends.
    void Yield();
    void YieldFrames(int frames);
    // The entrance, AppearFirst and the frames shown.
    void ShowPage();
    // Decide and the exit.
    void LeavePage();
    clGameRulePage2D& Page() { return *m_page; }

private:
    void WaitBound();

    std::unique_ptr<clGameRulePage2D> m_page;
    std::unique_ptr<clLampPack> m_lamp;
};
