#include "graphics/GraphicsMisuse.h"

#include <cstdio>

void ReportGraphicsMisuse([[maybe_unused]] char const* what) {
#ifndef NDEBUG
    std::fprintf(stderr, "[GRAPHICS] refused: %s\n", what);
#endif
}
