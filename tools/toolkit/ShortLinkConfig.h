#pragma once

#include "network/clNet.h"

#include <chrono>
#include <string>

namespace nsToolkit {

// The cabinet link's settings for cabinets that tests and developers run on one machine: the
// run directory, and time-outs short enough that a dead cabinet is seen within a second or two.
inline clNet::stConfig ShortLinkConfig(std::string const& root) {
    clNet::stConfig config;
    config.root = root;
    config.timeouts.connect = std::chrono::milliseconds(1000);
    config.timeouts.send = std::chrono::milliseconds(1000);
    config.timeouts.receive = std::chrono::milliseconds(1500);
    config.timeouts.destroy = std::chrono::milliseconds(2000);
    config.pingTargetsWait = std::chrono::milliseconds(100);
    return config;
}

}  // namespace nsToolkit
