/*
 * Sends a shared list of interleaved vertices to fixed-function OpenGL as one triangle strip, once
 * its owner has filled it.
 */
#include "effects/clStripVertices.h"

#include "graphics/clGLStateCalls.h"

#include <GL/glew.h>

void clStripVertices::AlignEven() {
    if (!m_vertices.empty() && m_vertices.size() % 2 != 0) m_vertices.push_back(m_vertices.back());
}

void clStripVertices::Draw() const {
    if (m_vertices.empty()) return;
    clGLStateCalls& gl = glStateCalls();
    GLsizei const stride = static_cast<GLsizei>(sizeof(stVertex));
    stVertex const* const first = m_vertices.data();
    // With a buffer bound, the pointers below would be read as offsets into it rather than as
    // addresses in m_vertices.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.EnableClientState(GL_COLOR_ARRAY);
    gl.ClientActiveTexture(GL_TEXTURE0);
    gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.VertexPointer(3, GL_FLOAT, stride, &first->x);
    gl.TexCoordPointer(2, GL_FLOAT, stride, &first->u);
    gl.ColorPointer(4, GL_FLOAT, stride, &first->r);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(m_vertices.size()));
    gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.DisableClientState(GL_COLOR_ARRAY);
    gl.DisableClientState(GL_VERTEX_ARRAY);
}
