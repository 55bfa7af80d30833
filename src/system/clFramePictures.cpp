/*
 * Writes numbered pictures of drawn frames while a prefix is set, through the graphics front's
 * screenshot call. Start sets the prefix and restarts the count, Take uses both, and Stop clears
 * only the prefix.
 */
#include "system/clFramePictures.h"

#include "system/clGraphics.h"

#include <cstdio>

void clFramePictures::Start(std::string const& prefix) {
    sm_prefix = prefix;
    sm_number = 0;
}

void clFramePictures::Stop() {
    sm_prefix.clear();
}

std::string clFramePictures::PictureName(std::string const& prefix, int const number) {
    char digits[16];
    // Four is a minimum width: 7 gives "0007", 12345 keeps its five digits.
    std::snprintf(digits, sizeof digits, "%04d", number);
    return prefix + "_" + digits + ".bmp";
}

bool clFramePictures::Take(int const windowWidth, int const windowHeight) {
    clGraphics* const graphics = clGraphics::getInstance();
    if (sm_prefix.empty() || graphics == nullptr) {
        return false;
    }
    // The number is used up even when the write fails, so a failure leaves a gap in the names.
    std::string const path = PictureName(sm_prefix, ++sm_number);
    if (!graphics->saveBufferBMP(path.c_str(), nullptr, 0, 0, windowWidth, windowHeight)) {
        std::printf("[PICTURE] %s could not be written\n", path.c_str());
        std::fflush(stdout);
        return false;
    }
    std::printf("[PICTURE] %s\n", path.c_str());
    std::fflush(stdout);
    return true;
}
