#pragma once

#include "system/clFiber.h"

#include <memory>

// The advisory (fiction notice) picture as a still until the picture reports its end, then for
// 180 more frames; ends with next-sequence id 0. It neither fades nor touches the fader, sets no
// join state, plays no sound and changes no shared flag. Only the developers' debug menus run it.
class clSeqAdvisoryNoteThead : public clFiber {
public:
    static constexpr int ANIME = 76;
    static constexpr int AFTER_END_FRAMES = 180;

    clSeqAdvisoryNoteThead();
    ~clSeqAdvisoryNoteThead() override;
    void Run(void* argument);
    void Draw() override;

private:
    struct stPimpl;
    void Yield();
    std::unique_ptr<stPimpl> m_pimpl;
};

// Launcher: runs the advisory note page and returns its next-sequence id.
int SeqAdvisoryNote();
