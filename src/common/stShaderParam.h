#pragma once

// One row of the shader table: the source files under "./data/shader/resource/" ("0" for a stage
// the program does not have) and the uniform names of slots 0..9. The list ends at the first
// null or empty name or at a placeholder "uni1" .. "uni10".
struct stShaderParam {
    static constexpr int UNIFORM_COUNT = 10;
    char const* vertexFile;
    char const* fragmentFile;
    char const* uniforms[UNIFORM_COUNT];
};
