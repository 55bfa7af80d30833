#pragma once

// How often a sequence draws its 3D scene (a race, a replay, the attract demo): every frame, unless
// the developer switch GAME_SCENE_DRAW_EVERY=N (a whole number from 1 to MOST) asks for one frame
// of N. The frames in between run the sequence's logic as usual but leave the scene undrawn and
// the last drawn picture on the screen, so that a machine rendering in software spends its time
// on the game rather than on pictures nobody watches: the whole-program tests run so. Any other
// value leaves every frame drawn. Main thread only.
class clSceneDrawRate {
public:
    static constexpr char const* ENVIRONMENT = "GAME_SCENE_DRAW_EVERY";
    static constexpr int MOST = 60;

    // N of a switch's value; 1 for none or for a value that is no whole number from 1 to MOST.
    static int Parse(char const* text);
    static int FromEnvironment();

    explicit clSceneDrawRate(int every) : m_every(every < 1 ? 1 : every) {}
    clSceneDrawRate() : clSceneDrawRate(FromEnvironment()) {}

    // Counts a frame; true when its scene is drawn. A frame left undrawn asks the frame loop to
    // keep the last picture shown.
    bool DrawsThisFrame();
    int Every() const { return m_every; }

private:
    int m_every;      // frames
    int m_frame = 0;  // frames counted since the last drawn one
};
