#pragma once

// Thrown inside a fiber that has been finished, to unwind its stack back to the fiber's entry.
// It derives from nothing, so handlers for standard exceptions in sequence code let it pass.
struct stFiberUnwind {};
