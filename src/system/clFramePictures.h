#pragma once

#include <string>

// A developer's record of the frames a sequence draws, for following a screen frame by frame
// where grabbing the window from outside cannot tell one frame from the next. While a prefix is
// set, every frame the frame loop draws is written, before it is shown, as "<prefix>_<n>.bmp"
// (n counting from 1 at Start, four digits at least), and "[PICTURE] <path>" is printed once the
// file is whole, so that a reader can line the pictures up with the log's other lines. A reader
// that keeps up may delete each file as it has read it. Main thread only.
class clFramePictures {
public:
    static void Start(std::string const& prefix);
    static void Stop();
    static bool IsOn() { return !sm_prefix.empty(); }

    // The frame just drawn (the window's back buffer of width x height) as the next picture;
    // nothing while no prefix is set. False when the picture could not be written.
    static bool Take(int windowWidth, int windowHeight);

    static std::string PictureName(std::string const& prefix, int number);

private:
    static inline std::string sm_prefix;
    static inline int sm_number = 0;  // pictures taken since Start
};
