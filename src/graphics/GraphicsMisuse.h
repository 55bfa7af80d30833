#pragma once

// Reports a call that the rendering core refused (a stack overflow or underflow, an id out of
// range) with one line on stderr, in every build: once per kind of misuse, since a faulty draw
// repeats it every frame. The caller has already refused the call, so the message is never the
// only guard.
void ReportGraphicsMisuse(char const* what);
