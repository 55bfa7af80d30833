#pragma once

#include <chrono>
#include <memory>
#include <string>

class clNet;

namespace nsToolkit {

// One cabinet's link for a linked headless race: the cabinet link started in a run directory
// (ROOT/save0/ifconfig.txt holds the address the cabinet is to have; the address commands go to
// the process's command runner, which runs nothing off a cabinet) and stepped between race steps.
class clHeadlessLink {
public:
    clHeadlessLink(std::string const& root, int group, int pcb, int total);
    ~clHeadlessLink();
    clHeadlessLink(clHeadlessLink const&) = delete;
    clHeadlessLink& operator=(clHeadlessLink const&) = delete;

    // Steps the link until every cabinet of the group is connected; false when the time ran out
    // or the link failed to start.
    bool WaitLinked(std::chrono::milliseconds limit);
    // The link failed to start (the reason was printed): waiting longer changes nothing.
    bool Failed() const;
    // One frame of the link, then the rest of the frame's time asleep: the race link counts frames,
    // so all cabinets stepping at the same pace keeps them in step.
    void Frame(std::chrono::milliseconds period);

private:
    std::unique_ptr<clNet> m_net;
    int m_total;
    std::chrono::steady_clock::time_point m_next;
};

}  // namespace nsToolkit
