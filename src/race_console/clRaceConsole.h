#pragma once

// The race HUD: the ready-set-go, goal, finishing-position and time-up displays, updated and
// drawn once per race frame.
//
// Stand-in until the race HUD exists: it keeps the calls the race scene and its resources make
// and shows nothing.
class clRaceConsole {
public:
    clRaceConsole() = default;
    ~clRaceConsole() = default;
    clRaceConsole(clRaceConsole const&) = delete;
    clRaceConsole& operator=(clRaceConsole const&) = delete;

    void PreloadBGM() {}
    void StartReadySet() {}
    void SetGoal() {}
    void SetGoalResultPosition() {}
    void SetTimeUp() {}
    void Update() {}
    void Draw() {}
};
