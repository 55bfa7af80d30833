/*
 * Runs one OpenGL samples-passed query in repeated rounds of Begin, End and Poll, where the ready
 * flag set by a poll decides whether the next Begin does anything.
 */
#include "effects/clOcclusionQuery.h"

int clOcclusionQuery::CounterBits() {
    // GLEW entry points are function pointers, null when not loaded, so both are tested before the
    // call.
    if (glGetQueryiv == nullptr || glGenQueries == nullptr) return 0;
    GLint bits = 0;
    glGetQueryiv(GL_SAMPLES_PASSED, GL_QUERY_COUNTER_BITS, &bits);
    return bits;
}

clOcclusionQuery::clOcclusionQuery(int counterBits) {
    if (counterBits > 0) glGenQueries(1, &m_id);
}

clOcclusionQuery::~clOcclusionQuery() {
    if (m_id != 0) glDeleteQueries(1, &m_id);
}

void clOcclusionQuery::Begin() {
    if (!m_ready) return;
    m_pending = true;
    if (m_id == 0) return;
    glBeginQuery(GL_SAMPLES_PASSED, m_id);
    m_counting = true;
}

void clOcclusionQuery::End() {
    // Set only after glBeginQuery, so glEndQuery is not issued without an open query.
    if (!m_counting) return;
    glEndQuery(GL_SAMPLES_PASSED);
    m_counting = false;
}

void clOcclusionQuery::Poll() {
    if (!m_pending) return;
    GLuint available = 0;
    if (m_id != 0) glGetQueryObjectuiv(m_id, GL_QUERY_RESULT_AVAILABLE, &available);
    m_ready = available != 0;
    if (!m_ready) return;
    m_pending = false;
    GLuint samples = 0;
    glGetQueryObjectuiv(m_id, GL_QUERY_RESULT, &samples);
    m_result = samples;
}
