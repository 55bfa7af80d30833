#pragma once

#include <string>

// The developer's screenshot key: the window's picture and depth as
// "./screenshot/screenshot_<n>.bmp" and "./screenshot/screenshot_<n>_depth.bmp", n counting up
// from 0 over the run, skipping numbers whose files exist. The directory is made when missing.
class clScreenshot {
public:
    static constexpr char const* DIRECTORY = "./screenshot";
    // Numbers tried from the next number on before giving up.
    static constexpr int TRIES = 513;

    // Saves the next free number through the graphics front; false when no number among the
    // next TRIES is free, there is no graphics front, or the files could not be written.
    static bool Take(int windowWidth, int windowHeight);

    static std::string ColourName(int number);
    static std::string DepthName(int number);
    static int GetNextNumber() { return sm_number; }

private:
    static inline int sm_number = 0;
};
