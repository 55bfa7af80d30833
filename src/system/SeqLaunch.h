#pragma once

#include "common/clFileCacheManager.h"
#include "system/clApplication.h"

#include <cstdio>
#include <stdexcept>
#include <string>

// Builds sequence T in a free fiber slot, puts it on the draw list and runs frames until it ends;
// returns its next-sequence id. With every slot taken the frame loop still runs once without a
// fiber and its id is returned, so the flow branches as on any other end. `name` is printed as
// "[SEQ] <name>" when the sequence starts, so that the flow can be followed in the log.
template <typename T>
int RunFlowSequence(char const* name, void* argument = nullptr) {
    std::printf("[SEQ] %s\n", name);
    std::fflush(stdout);
    clApplication* const application = clApplication::getInstance();
    T* const sequence = application->m_fibers.Launch<T>(argument);
    if (sequence == nullptr) {
        std::printf("[SEQ] no free fiber slot for %s\n", name);
        return application->Exec(nullptr);
    }
    application->m_fibers.SetDraw(sequence);
    return application->Exec(sequence);
}

// The play screens' launchers. A screen logs its own "[SEQ]" start and end lines (see
// stSeqScreenLog), so that a screen run as another screen's child shows in the log as well.

// How a stand-alone screen treats the file cache's background loading while it builds: the
// loading screens pause it for their construction and restart it with their split type.
struct stScreenLoading {
    bool pause = false;
    clFileCacheManager::emSplitType split = clFileCacheManager::SPLIT_NONE;
};

// The Seq launcher of a play screen: builds T in a free slot (argument goes to its Run), puts it
// on the draw list and runs frames until it ends; returns the next-sequence id. A full slot table
// is a fault of the flow and throws, as every stand-alone sequence does.
template <typename T>
int RunScreen(char const* name, stScreenLoading const& loading = stScreenLoading{}, void* argument = nullptr) {
    clApplication* const application = clApplication::getInstance();
    clFileCacheManager* const cache = loading.pause ? clFileCacheManager::getInstance() : nullptr;
    if (cache != nullptr) {
        cache->stop();
    }
    T* const screen = application->m_fibers.Launch<T>(argument);
    if (screen == nullptr) {
        std::printf("[SEQ] no free fiber slot for %s\n", name);
        std::fflush(stdout);
        throw std::runtime_error(std::string("no free fiber slot for ") + name);
    }
    application->m_fibers.SetDraw(screen);
    if (cache != nullptr) {
        cache->startLoad(loading.split);
    }
    return application->Exec(screen);
}

// The CreateSeq launcher of a play screen: builds T in a free slot and returns it new (its first
// turn would come in the next frame); the caller suspends it at once. Null, with a "[SEQ]" line,
// when every slot is taken: the caller then goes on without that screen.
template <typename T>
T* CreateScreen(char const* name) {
    T* const screen = clApplication::getInstance()->m_fibers.Launch<T>();
    if (screen == nullptr) {
        std::printf("[SEQ] no free fiber slot for %s\n", name);
        std::fflush(stdout);
    }
    return screen;
}

// A parent screen's run of one child built by a CreateSeq launcher and suspended: resumes it, puts
// it on the draw list (it is drawn from this frame on) and calls yieldFrame, the parent's own
// one-frame step, until the child has ended; then kills it (nothing happens to one that ended by
// itself) and forgets the handle. The frame loop reaps the child two frames after its end. A null
// child (none could be built) is skipped.
template <typename YieldFrame>
void RunChildScreen(clFiber*& child, YieldFrame&& yieldFrame) {
    if (child == nullptr) {
        return;
    }
    child->Resume();
    clApplication::getInstance()->m_fibers.SetDraw(child);
    while (!child->IsKilled()) {
        yieldFrame();
    }
    child->Kill();
    child = nullptr;
}
