#include "datagen/SpritePicture.h"

#include "datagen/SampleFiles.h"
#include "toolkit/LabelFont.h"

#include <algorithm>
#include <vector>

namespace nsDataGen {

namespace {

using nsToolkit::Rgba;
using nsToolkit::stImage;

constexpr int MAX_LABEL_SCALE = 8;
constexpr int BLOCK = 4;
constexpr std::size_t DDS_HEAD_SIZE = 128;
Rgba const INK{0, 0, 0, 255};

int RoundUpToBlock(int value) {
    return (value + BLOCK - 1) / BLOCK * BLOCK;
}

void Fill(stImage& image, int x0, int y0, int x1, int y1, Rgba colour) {
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            std::copy(colour.begin(), colour.end(), &image.rgba[4 * (static_cast<std::size_t>(y) * image.width + x)]);
        }
    }
}

// What the picture shows, worked out once for its strips.
struct stLayout {
    int width;
    int height;
    int scale;
    Rgba background;
    std::vector<std::string> lines;  // wrapped to the width
    int labelBottom;                 // first row below the label
};

stLayout Layout(int id, std::string const& fileName, int width, int height, bool alpha) {
    std::vector<std::string> const words{"ID " + std::to_string(id), StemOf(fileName)};
    std::size_t longest = 0;
    for (std::string const& line : words) {
        longest = std::max(longest, line.size());
    }
    stLayout layout{width, height, SpriteLabelScale(width, height, longest, words.size()),
                    LabelBackground(static_cast<unsigned>(id), alpha ? 160 : 255), {}, 0};
    for (std::string const& line : words) {
        for (std::string const& part : nsToolkit::WrapLabel(line, width - 4 * layout.scale, layout.scale)) {
            layout.lines.push_back(part);
        }
    }
    layout.labelBottom = 2 * layout.scale + static_cast<int>(layout.lines.size()) * nsToolkit::LABEL_LINE * layout.scale;
    return layout;
}

// Rows first to first + rows of the picture; the frame is as thick as a label pixel.
stImage Strip(stLayout const& layout, int first, int rows) {
    stImage strip;
    strip.width = layout.width;
    strip.height = rows;
    strip.rgba.resize(static_cast<std::size_t>(layout.width) * rows * 4);
    Fill(strip, 0, 0, layout.width, rows, layout.background);
    int const s = layout.scale;
    Fill(strip, 0, 0, s, rows, INK);
    Fill(strip, layout.width - s, 0, layout.width, rows, INK);
    Fill(strip, 0, -first, layout.width, s - first, INK);
    Fill(strip, 0, layout.height - s - first, layout.width, layout.height - first, INK);
    if (first < layout.labelBottom) {
        int y = 2 * s - first;
        for (std::string const& line : layout.lines) {
            nsToolkit::DrawLabel(strip, line, 2 * s, y, s, INK);
            y += nsToolkit::LABEL_LINE * s;
        }
    }
    return strip;
}

}  // namespace

int SpriteLabelScale(int width, int height, std::size_t longestLine, std::size_t lineCount) {
    int const lineWidth = static_cast<int>(std::max<std::size_t>(1, longestLine)) * nsToolkit::LABEL_ADVANCE;
    int const linesHeight = static_cast<int>(std::max<std::size_t>(1, lineCount)) * nsToolkit::LABEL_LINE;
    int const byWidth = (width * 9 / 10) / lineWidth;
    int const byHeight = (height * 45 / 100) / linesHeight;
    return std::clamp(std::min(byWidth, byHeight), 1, MAX_LABEL_SCALE);
}

stImage SpritePicture(int id, std::string const& fileName, int width, int height, bool alpha) {
    return Strip(Layout(id, fileName, width, height, alpha), 0, height);
}

std::string SpritePlaceholder(int id, std::string const& fileName, int width, int height, bool alpha) {
    using namespace nsToolkit;
    enDDSFormat const format = alpha ? enDDSFormat::DXT5 : enDDSFormat::DXT1;
    stLayout const layout = Layout(id, fileName, width, height, alpha);
    // Block rows of the label and the top frame, one plain block row repeated, then the bottom frame.
    int const top = std::min(height, RoundUpToBlock(std::max(layout.labelBottom, layout.scale)));
    int const bottom = std::min(height - top, RoundUpToBlock(layout.scale));
    int const plainRows = (height - top - bottom) / BLOCK;
    std::string const topBlocks = EncodeLevel(format, Strip(layout, 0, top));
    std::string const plain = plainRows > 0 ? EncodeLevel(format, Strip(layout, top, BLOCK)) : std::string();
    std::string const bottomBlocks = bottom > 0 ? EncodeLevel(format, Strip(layout, height - bottom, bottom)) : std::string();
    // The head of a one-block file of the format, with the picture's height and width.
    stImage block;
    block.width = block.height = BLOCK;
    block.rgba.assign(BLOCK * BLOCK * 4, 0);
    std::string file = WriteDDS(format, block, false).substr(0, DDS_HEAD_SIZE);
    for (int i = 0; i < 4; ++i) {
        file[12 + i] = static_cast<char>((static_cast<unsigned>(height) >> (8 * i)) & 0xFF);
        file[16 + i] = static_cast<char>((static_cast<unsigned>(width) >> (8 * i)) & 0xFF);
    }
    file.reserve(file.size() + topBlocks.size() + plain.size() * static_cast<std::size_t>(plainRows) + bottomBlocks.size());
    file += topBlocks;
    for (int i = 0; i < plainRows; ++i) {
        file += plain;
    }
    file += bottomBlocks;
    return file;
}

}  // namespace nsDataGen
