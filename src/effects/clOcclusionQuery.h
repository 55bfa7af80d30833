#pragma once

#include <GL/glew.h>

#include <cstdint>

// A samples-passed query that never stalls the frame: a new query is only begun once the last
// result has arrived, and a result is only read when OpenGL reports it available. Without sample
// counter bits no query object is made and none is ever begun: the first poll then reports no
// result and no further query is begun.
class clOcclusionQuery {
public:
    // With counterBits 0 no query object is made.
    explicit clOcclusionQuery(int counterBits);
    ~clOcclusionQuery();
    clOcclusionQuery(clOcclusionQuery const&) = delete;
    clOcclusionQuery& operator=(clOcclusionQuery const&) = delete;

    // Starts counting (only when ready); End stops it.
    void Begin();
    void End();
    // Reads the result when it has arrived; nothing while no query is pending.
    void Poll();

    // The sample counter's bits of samples-passed queries on this OpenGL; 0 when it has none.
    static int CounterBits();

    bool IsPending() const { return m_pending; }
    bool IsReady() const { return m_ready; }
    std::uint32_t GetResult() const { return m_result; }
    GLuint GetId() const { return m_id; }

private:
    bool m_pending = false;
    bool m_ready = true;
    std::uint32_t m_result = 1;
    GLuint m_id = 0;
    bool m_counting = false;
};
