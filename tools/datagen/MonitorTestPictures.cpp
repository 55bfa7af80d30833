/*
 * Paints the monitor test pictures in memory as RGBA images, chosen by picture id. Each painter
 * starts from a zero-filled buffer and sets every pixel through one shared helper, which also
 * makes it opaque. The size is checked once at the public entry point, so the painters rely on a
 * positive width and height.
 */
#include "datagen/MonitorTestPictures.h"

#include <array>
#include <cstdint>

namespace nsDataGen {

namespace {

using Rgb = std::array<std::uint8_t, 3>;

constexpr std::array<Rgb, MONITOR_BAR_COUNT> BARS = {{
    {255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0}, {255, 0, 255}, {255, 0, 0}, {0, 0, 255},
}};

nsToolkit::stImage Blank(int width, int height) {
    nsToolkit::stImage image;
    image.width = width;
    image.height = height;
    // Widening each factor before multiplying keeps the byte count out of int arithmetic.
    image.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u, 0);
    return image;
}

// Does no bounds check: x and y must lie inside the image, as the painters' loops ensure.
void Put(nsToolkit::stImage& image, int x, int y, Rgb const& colour) {
    std::size_t const at = 4u * (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                 static_cast<std::size_t>(x));
    image.rgba[at] = colour[0];
    image.rgba[at + 1] = colour[1];
    image.rgba[at + 2] = colour[2];
    image.rgba[at + 3] = 255;
}

// Edges on whole 4 x 4 blocks, so that every block but the gradation's holds one colour.
int BlockEdge(int index, int count, int side) {
    // Integer division rounds down to a multiple of 4: edge 1 of 7 at width 1360 is 194, then 192.
    return index * side / count / 4 * 4;
}

// The bars fill the top two thirds; the gradation band the rest.
nsToolkit::stImage Gradation(int width, int height) {
    nsToolkit::stImage image = Blank(width, height);
    int const band = height * 2 / 3 / 4 * 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (y < band) {
                int bar = 0;
                // The count test stops at the last bar, which takes the columns left over when the
                // width is not a multiple of 4.
                while (bar + 1 < MONITOR_BAR_COUNT && x >= BlockEdge(bar + 1, MONITOR_BAR_COUNT, width)) {
                    ++bar;
                }
                Put(image, x, y, BARS[static_cast<std::size_t>(bar)]);
            } else {
                int const step = x * MONITOR_GREY_STEPS / width;
                // The step runs from 0 to 16, so dividing by 16 makes the last one exactly 255;
                // step 8 gives 127.
                auto const grey = static_cast<std::uint8_t>(255 * step / (MONITOR_GREY_STEPS - 1));
                Put(image, x, y, Rgb{grey, grey, grey});
            }
        }
    }
    return image;
}

// Square cells: vertical lines from the left edge, horizontal lines centred in the height.
nsToolkit::stImage Crosshatch(int width, int height) {
    nsToolkit::stImage image = Blank(width, height);
    // Half the remainder goes above the first line: height 768 leaves 48, so lines start at row
    // 24.
    int const top = (height % MONITOR_HATCH_SPACING) / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The second test closes the right edge, where a width of 1360 would put the next line
            // just outside.
            bool const vertical = x % MONITOR_HATCH_SPACING < MONITOR_HATCH_LINE || x >= width - MONITOR_HATCH_LINE;
            // Without y >= top, the negative remainders above the first line would count as line
            // and turn those rows white.
            bool const horizontal = y >= top && (y - top) % MONITOR_HATCH_SPACING < MONITOR_HATCH_LINE;
            Put(image, x, y, vertical || horizontal ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
        }
    }
    return image;
}

nsToolkit::stImage White(int width, int height) {
    nsToolkit::stImage image = Blank(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Put(image, x, y, Rgb{255, 255, 255});
        }
    }
    return image;
}

}  // namespace

std::optional<nsToolkit::stImage> MonitorTestPicture(int id, int width, int height) {
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    switch (id) {
        case MONITOR_GRADATION_ID:
            return Gradation(width, height);
        case MONITOR_CROSSHATCH_ID:
            return Crosshatch(width, height);
        case MONITOR_FULL_WHITE_ID:
            return White(width, height);
        default:
            return std::nullopt;
    }
}

}  // namespace nsDataGen
