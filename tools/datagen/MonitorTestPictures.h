#pragma once

#include "toolkit/DdsWriter.h"

#include <optional>

// The operator's monitor test pictures of the image table: colour bars over a grey gradation
// band (id 50), a white crosshatch on black (id 2) and plain white (id 54), at the width and
// height the table gives. Other ids have none.
namespace nsDataGen {

constexpr int MONITOR_GRADATION_ID = 50;
constexpr int MONITOR_CROSSHATCH_ID = 2;
constexpr int MONITOR_FULL_WHITE_ID = 54;

// The seven bars, left to right: white, yellow, cyan, green, magenta, red, blue.
constexpr int MONITOR_BAR_COUNT = 7;
// Steps of the gradation band, black to white.
constexpr int MONITOR_GREY_STEPS = 17;
// The crosshatch: lines this many pixels apart and wide.
constexpr int MONITOR_HATCH_SPACING = 80;
constexpr int MONITOR_HATCH_LINE = 2;

std::optional<nsToolkit::stImage> MonitorTestPicture(int id, int width, int height);

}  // namespace nsDataGen
