#pragma once

// The developer console drawn over the sequence layer. It draws nothing in this game; the frame
// loop still clears it every frame.
class clConsole {
public:
    static void Init() { sm_ready = true; }
    static void Quit() { sm_ready = false; }
    static void Clear() {}
    static void Draw() {}
    static bool isReady() { return sm_ready; }

private:
    static inline bool sm_ready = false;
};
