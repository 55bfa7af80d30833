#pragma once

namespace vx {

class CSlit;
struct SAreaData;

// The developers' view of the course around a position: the sections from 12 behind to 32 ahead
// drawn as road quads with low walls through the renderer's primitive list. All static.
class CDispMesh {
public:
    static constexpr int CAPACITY = 4096;     // entries of the primitive list
    static constexpr int BEHIND = 12;         // sections
    static constexpr int AHEAD = 32;          // sections
    static constexpr float WALL_HEIGHT = 900.0f;  // mm

    static CSlit const* pSlit;
    static SAreaData const* pAreaData;
    static int nSectionCur;
    static bool bRequested;

    // Creates the primitive list unless one exists; End destroys it.
    static void Init();
    static void End();
    // Asks for the neighbourhood of a course position to be drawn by the next Disp.
    static void Request(CSlit const& slit);
    // When requested: the mesh into the list (replacing what it held), then drawn.
    static void Disp();
    // The mesh of the requested neighbourhood into the list; false without a list or a request.
    static bool Fill();
};

}  // namespace vx
