#pragma once

#include "xarnCore/CxarnCoreDevice.h"

#include <cstdlib>
#include <string>

namespace nsSoundTest {

// Points the mixer's device at the output driver library of the build tree, without the drain
// delay and the memory lock a game run has, and with no priority daemon (its pipe a path nothing
// listens on). The device keeps `library` as it is given (a literal, such as the build's path).
// `output` is what ZQADRV_OUTPUT takes ("null", "wav:FILE"); empty leaves it unset.
inline void UseBuildTreeDriver(char const* library, std::string const& noDaemonPipe,
                               std::string const& output = std::string()) {
    XARN_DEVICE_OPTIONS options;
    options.libraryPath = library;
    options.releaseDelayMicroseconds = 0;
    options.lockMemory = false;
    CxarnCoreDevice::SetOptions(options);
    setenv("ALTHMAN_PIPE", noDaemonPipe.c_str(), 1);
    if (!output.empty()) {
        setenv("ZQADRV_OUTPUT", output.c_str(), 1);
    }
}

// Puts back the device's options and the environment the driver reads.
inline void StopUsingBuildTreeDriver() {
    CxarnCoreDevice::SetOptions(XARN_DEVICE_OPTIONS{});
    unsetenv("ZQADRV_OUTPUT");
    unsetenv("ALTHMAN_PIPE");
}

}  // namespace nsSoundTest
