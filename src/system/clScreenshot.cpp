/*
 * Finds a number whose picture and depth files are both absent, then has the graphics object write
 * the pair. The next number to try is kept for the whole run.
 */
#include "system/clScreenshot.h"

#include "system/clGraphics.h"

#include <boost/filesystem.hpp>

namespace {

// The error_code overload does not throw; a check that fails reads as "not there".
bool Exists(std::string const& path) {
    boost::system::error_code error;
    return boost::filesystem::exists(path, error);
}

}  // namespace

std::string clScreenshot::ColourName(int number) {
    return std::string(DIRECTORY) + "/screenshot_" + std::to_string(number) + ".bmp";
}

std::string clScreenshot::DepthName(int number) {
    return std::string(DIRECTORY) + "/screenshot_" + std::to_string(number) + "_depth.bmp";
}

bool clScreenshot::Take(int windowWidth, int windowHeight) {
    clGraphics* const graphics = clGraphics::getInstance();
    if (graphics == nullptr) {
        return false;
    }
    boost::system::error_code error;
    // A failure here is not reported by itself.
    boost::filesystem::create_directories(DIRECTORY, error);
    for (int tried = 0; tried < TRIES; ++tried) {
        int const number = sm_number + tried;
        std::string const colour = ColourName(number);
        std::string const depth = DepthName(number);
        if (Exists(colour) || Exists(depth)) {
            continue;
        }
        // Moved on before the write, so a failed save still uses up its number. When all tries are
        // taken it stays put, and the next call tries the same range.
        sm_number = number + 1;
        return graphics->saveBufferBMP(colour.c_str(), depth.c_str(), 0, 0, windowWidth, windowHeight);
    }
    return false;
}
