#pragma once

// An empty developer entry that starts nothing: returns 0 at once.
int SeqDebugDastof();
