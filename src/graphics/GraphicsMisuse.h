#pragma once

// Reports a call that the rendering core refused (a stack overflow or underflow, an id out of
// range). Debug builds name the fault on stderr; release builds stay silent. Either way the caller
// has already refused the call, so the message is never the only guard.
void ReportGraphicsMisuse(char const* what);
