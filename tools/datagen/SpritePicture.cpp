#include "datagen/SpritePicture.h"

#include "datagen/SampleFiles.h"
#include "toolkit/DdsWriter.h"
#include "toolkit/LabelFont.h"

#include <algorithm>
#include <vector>

namespace nsDataGen {

namespace {

constexpr int MAX_LABEL_SCALE = 8;

void Fill(nsToolkit::stImage& image, int x0, int y0, int x1, int y1, nsToolkit::Rgba colour) {
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            std::copy(colour.begin(), colour.end(), &image.rgba[4 * (static_cast<std::size_t>(y) * image.width + x)]);
        }
    }
}

}  // namespace

int SpriteLabelScale(int width, int height, std::size_t longestLine, std::size_t lineCount) {
    int const lineWidth = static_cast<int>(std::max<std::size_t>(1, longestLine)) * nsToolkit::LABEL_ADVANCE;
    int const linesHeight = static_cast<int>(std::max<std::size_t>(1, lineCount)) * nsToolkit::LABEL_LINE;
    int const byWidth = (width * 9 / 10) / lineWidth;
    int const byHeight = (height * 45 / 100) / linesHeight;
    return std::clamp(std::min(byWidth, byHeight), 1, MAX_LABEL_SCALE);
}

std::string SpritePlaceholder(int id, std::string const& fileName, int width, int height, bool alpha) {
    using namespace nsToolkit;
    std::vector<std::string> const lines{"ID " + std::to_string(id), StemOf(fileName)};
    std::size_t longest = 0;
    for (std::string const& line : lines) {
        longest = std::max(longest, line.size());
    }
    int const scale = SpriteLabelScale(width, height, longest, lines.size());
    Rgba const ink{0, 0, 0, 255};
    stImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    Fill(image, 0, 0, width, height, LabelBackground(static_cast<unsigned>(id), alpha ? 160 : 255));
    // A frame as thick as a label pixel shows where the picture ends.
    Fill(image, 0, 0, width, scale, ink);
    Fill(image, 0, height - scale, width, height, ink);
    Fill(image, 0, 0, scale, height, ink);
    Fill(image, width - scale, 0, width, height, ink);
    int y = 2 * scale;
    for (std::string const& line : lines) {
        for (std::string const& part : WrapLabel(line, width - 4 * scale, scale)) {
            DrawLabel(image, part, 2 * scale, y, scale, ink);
            y += LABEL_LINE * scale;
        }
    }
    return WriteDDS(alpha ? enDDSFormat::DXT5 : enDDSFormat::DXT1, image, false);
}

}  // namespace nsDataGen
