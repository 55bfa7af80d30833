/*
 * Prints a line for a refused call unless s_said has seen its text; null texts share one
 * placeholder.
 */
#include "graphics/GraphicsMisuse.h"

#include "common/clReportOnce.h"

#include <cstdio>

namespace {

clReportOnce s_said;

}  // namespace

void ReportGraphicsMisuse(char const* what) {
    char const* const text = what != nullptr ? what : "(unnamed call)";
    if (s_said.first(text)) {
        std::fprintf(stderr, "[GRAPHICS] refused: %s\n", text);
    }
}
