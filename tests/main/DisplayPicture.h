#pragma once

// What a display of the test's own shows, read from the X server: for the whole-program tests that
// look at the game's window (the only window there, at the origin).

// Google Test before Xlib, whose macros (None, Bool) would otherwise break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace nsRunningGame {

using Rgb = std::array<int, 3>;

// One picture of a rectangle of the screen, RGB.
struct stDisplayPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    bool empty() const { return rgb.empty(); }
    Rgb at(int x, int y) const {
        std::size_t const i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Writes the picture as a binary PPM; false when the file could not be written.
    bool WritePpm(std::string const& path) const {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        out.write(reinterpret_cast<char const*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
        return static_cast<bool>(out);
    }
};

// The sum of the channels' differences.
inline int ColourDistance(Rgb const& a, Rgb const& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// A connection to a display, closed with the object.
class clDisplayReader {
public:
    explicit clDisplayReader(std::string const& name) : m_display(XOpenDisplay(name.c_str())) {}
    ~clDisplayReader() {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }
    clDisplayReader(clDisplayReader const&) = delete;
    clDisplayReader& operator=(clDisplayReader const&) = delete;
    bool isOpen() const { return m_display != nullptr; }

    // The rectangle at the screen's origin; empty when the server gives no picture.
    stDisplayPicture Read(int width, int height) const {
        stDisplayPicture picture;
        XImage* const image = XGetImage(m_display, DefaultRootWindow(m_display), 0, 0, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (image == nullptr) {
            return picture;
        }
        picture.width = width;
        picture.height = height;
        picture.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        std::size_t i = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                unsigned long const pixel = XGetPixel(image, x, y);
                picture.rgb[i++] = static_cast<std::uint8_t>(pixel >> 16 & 0xFF);
                picture.rgb[i++] = static_cast<std::uint8_t>(pixel >> 8 & 0xFF);
                picture.rgb[i++] = static_cast<std::uint8_t>(pixel & 0xFF);
            }
        }
        XDestroyImage(image);
        return picture;
    }

private:
    Display* m_display;
};

}  // namespace nsRunningGame
