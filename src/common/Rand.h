#pragma once

// The program-wide random source: one generator over [0, 2^31 - 1], made before the entry point
// runs and seeded from the time. Used from the main thread and the sequence fibers, one at a time.
class Rand {
public:
    // A value in [min, max): max itself is never returned; min, without drawing, when they are equal.
    static int Get(int min, int max);

    // A value from min towards max (the largest draws give max itself); min, without drawing, when
    // they are equal.
    static float GetFloat(float min, float max);

    // Restarts the program-wide generator with a fixed seed, for repeatable runs.
    static void SetSeed(unsigned int seed);

    // The arithmetic of Get and GetFloat for one draw r of the program-wide generator.
    static int ScaleDraw(unsigned int r, int min, int max);
    static float ScaleDrawFloat(unsigned int r, float min, float max);
};
