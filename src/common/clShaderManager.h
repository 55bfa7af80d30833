#pragma once

#include "common/clShaderObject.h"
#include "common/emShaderID.h"
#include "common/stShaderParam.h"
#include "common/teSingleton.h"

#include <memory>
#include <vector>

// Builds every program of the shader table once at start-up. A program that fails to compile or
// link is a broken installation: once the whole table has been tried, each failure is printed
// with its log and the process ends with status 1.
class clShaderManager : public teSingleton<clShaderManager> {
public:
    clShaderManager();
    ~clShaderManager();
    clShaderManager(clShaderManager const&) = delete;
    clShaderManager& operator=(clShaderManager const&) = delete;

    // The program of row id, or null for an id outside the table.
    clShaderObject* getShader(int id) const;

    // The table's row id, or null for an id outside it.
    static stShaderParam const* getParam(int id);

private:
    std::vector<std::unique_ptr<clShaderObject>> m_shaders;
};
