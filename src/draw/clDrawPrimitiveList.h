#pragma once

#include "common/teSingleton.h"

#include <GL/glew.h>

#include <vector>

// A developer aid: road quads of the course sections around the current one, each subdivided
// into 16 smaller quads, drawn lit with the road test texture.
class clDrawPrimitiveList : public teSingleton<clDrawPrimitiveList> {
public:
    struct stVertex {
        float x;
        float y;
        float z;
        float u;
        float v;
    };
    struct stVector3 {
        float x;
        float y;
        float z;
    };
    struct stVector2 {
        float x;
        float y;
    };

    // Acquires the road texture "data/model/test/debug_menu/road_sample.dds" from the texture
    // table (slot -1 when none can be had) and reserves capacity vertices in both lists.
    explicit clDrawPrimitiveList(int capacity);
    ~clDrawPrimitiveList();
    clDrawPrimitiveList(clDrawPrimitiveList const&) = delete;
    clDrawPrimitiveList& operator=(clDrawPrimitiveList const&) = delete;

    // Four corners in order around the quad with their texture coordinates: 16 quads, 64 vertices.
    bool entryRoad(stVector3 const* corner, stVector2 const* uv);
    // The four corners and the first again, at texture coordinates (0, 0); never drawn.
    bool entryWall(stVector3 const* corner);
    // Splits quad (4 vertices) into its four quarters (16 vertices), each turning as quad does.
    static void SubdividMesh(stVertex* out, stVertex const* quad);

    void clear();
    void draw();

    std::vector<stVertex> const& roadVertices() const { return m_road; }
    std::vector<stVertex> const& wallVertices() const { return m_wall; }
    int textureSlot() const { return m_textureSlot; }

private:
    int m_textureSlot;
    std::vector<stVertex> m_road;
    std::vector<stVertex> m_wall;
};
