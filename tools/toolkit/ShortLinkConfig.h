#pragma once

#include "network/clNet.h"

#include <chrono>
#include <string>

namespace nsToolkit {

// The cabinet link's settings for cabinets that tests and developers run on one machine: the
// run directory, and time-outs short enough that a silent cabinet is seen within a few seconds
// (a cabinet that ends is seen at once: its connections close).
//
// A client session hears from its server only the echo of the keep-alive its own frame loop
// sends every 30 frames: 0.9 s with frames of 30 ms, and longer whenever a frame is held up (a
// loaded machine writing players' files stalls frames for a second and more). The receive
// time-out must outlast that, or a merge loses its partners to cabinets that are only slow.
inline clNet::stConfig ShortLinkConfig(std::string const& root) {
    clNet::stConfig config;
    config.root = root;
    config.timeouts.connect = std::chrono::milliseconds(1000);
    config.timeouts.send = std::chrono::milliseconds(1000);
    config.timeouts.receive = std::chrono::milliseconds(4000);
    config.timeouts.destroy = std::chrono::milliseconds(2000);
    config.pingTargetsWait = std::chrono::milliseconds(100);
    return config;
}

}  // namespace nsToolkit
