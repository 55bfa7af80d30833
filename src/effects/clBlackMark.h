#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"

#include <cstdint>
#include <vector>

class clStripVertices;

enum emBlackMarkAttr : int32_t {
    BLACK_MARK_TYRE = 0,
    BLACK_MARK_NITRO = 1,
};

// One tyre's mark on the road: a ring of vertex pairs laid across the wheel's track, newest at
// head - 1. A full ring overwrites its oldest pair, so old marks give way to new ones. A mark
// starts with an invisible pair (it fades in), goes on while the level stays above 0 and ends
// with an invisible pair when it drops to 0.
class clBlackMark {
public:
    struct stVertexData {
        clVector3f position;
        float u = 0.0f;      // 0 left edge, 1 right edge
        float v = 0.0f;      // along the mark: every pair samples the texture's tread row
        float alpha = 0.0f;  // 0: invisible
    };

    // The texture row every pair samples: the sample mark texture keeps its tread there.
    static constexpr float TREAD_V = 0.77f;
    // The marks float this far above the contact point.
    static constexpr float LIFT = 0.3f;

    // A ring of capacity vertices, all invisible. A capacity below 2 holds no pair: such a strip
    // takes no points and draws nothing.
    explicit clBlackMark(int capacity);

    // Adds one pair across the car's sideways axis (the matrix's first row) at the point, with the
    // level as alpha. A level of 0 or less ends the current mark.
    void AddData(float level, clVector3f const& point, clMatrix44f const& matrix, emBlackMarkAttr attribute);
    // Takes fade from every vertex's alpha, never below 0.
    void Update(float fade);
    // Appends the visible run of the ring to the shared strip, with invisible joins at both ends;
    // false (and nothing appended) when no vertex is visible.
    bool AppendTo(clStripVertices& strip) const;

    int GetCapacity() const { return m_capacity; }
    int GetHead() const { return m_head; }
    bool IsEnded() const { return m_ended; }
    bool GetDrawFlag() const { return m_drawFlag; }
    void SetDrawFlag(bool draw) { m_drawFlag = draw; }
    // Vertex i of the ring, wrapped into 0..capacity-1; a default vertex for an empty ring.
    stVertexData const& GetVertex(int i) const;

private:
    int Wrap(int i) const;
    void Write(stVertexData const& vertex);

    int32_t m_capacity = 0;
    bool m_drawFlag = true;
    std::vector<stVertexData> m_vertices;
    int32_t m_head = 0;
    bool m_ended = true;
};
