#pragma once

#include <cstddef>
#include <vector>

// The vertices of one shared triangle strip that several ribbons or mark strips append to and
// that goes to OpenGL in a single draw call from client memory. Space is reserved when a ribbon
// is made; appending within it never allocates.
class clStripVertices {
public:
    struct stVertex {
        float x, y, z;
        float u, v;
        float r, g, b, a;
    };

    void Reserve(std::size_t count) { m_vertices.reserve(count); }
    void Clear() { m_vertices.clear(); }
    void Add(stVertex const& vertex) { m_vertices.push_back(vertex); }
    std::size_t Size() const { return m_vertices.size(); }
    bool Empty() const { return m_vertices.empty(); }
    stVertex const& operator[](std::size_t i) const { return m_vertices[i]; }
    stVertex const& Back() const { return m_vertices.back(); }

    // Repeats the last vertex once when the count is odd, so that what follows starts on an even
    // place and keeps the winding it would have as a strip of its own.
    void AlignEven();
    // One glDrawArrays(GL_TRIANGLE_STRIP) of all vertices with positions, texture coordinates on
    // unit 0 and colours; nothing when empty.
    void Draw() const;

private:
    std::vector<stVertex> m_vertices;
};
