#pragma once

#include "common/clConfig.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "draw/clLightControl.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/TempDir.h"
#include "toolkit/DrawShaderWriter.h"
#include "toolkit/ModelWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

// Generated models and the managers the drawable objects need, for the tests of the model renderer.
namespace nsDrawTest {

inline void WriteBytes(std::string const& path, std::string const& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline uint32_t Get32(std::string const& bytes, uint32_t at) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    }
    return value;
}

inline void Put32(std::string& bytes, uint32_t at, uint32_t value) {
    for (uint32_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

// A square of side 2 x half in the plane z = 0 facing +z, in one colour, with texture coordinates
// 0 to 1 across it.
inline nsToolkit::stMeshDesc MakeQuadMesh(float half, int32_t material, std::array<float, 4> colour = {1, 1, 1, 1}) {
    nsToolkit::stMeshDesc mesh;
    mesh.materialIndex = material;
    mesh.bound = {0.0f, 0.0f, 0.0f, half * 1.5f};
    float const corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (auto const& corner : corners) {
        mesh.positions.insert(mesh.positions.end(), {corner[0] * half, corner[1] * half, 0.0f});
        mesh.normals.insert(mesh.normals.end(), {0.0f, 0.0f, 1.0f});
        mesh.colours.insert(mesh.colours.end(), colour.begin(), colour.end());
        mesh.texCoords.insert(mesh.texCoords.end(), {(corner[0] + 1) * 0.5f, (corner[1] + 1) * 0.5f});
    }
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

inline nsToolkit::stNodeDesc MakeNode(std::string const& name, std::array<float, 3> translation = {0, 0, 0}) {
    nsToolkit::stNodeDesc node;
    node.name = name;
    node.translation = translation;
    return node;
}

// The configuration, the texture table, the light sets and the draw manager, in a run directory
// of their own (the working directory while the object lives). The render state and the matrix
// stack belong to the caller.
class clDrawEnvironment {
public:
    struct stOptions {
        bool drawShader = false;
        bool indexMesh = true;
        bool writeShaders = false;
    };

    clDrawEnvironment() : clDrawEnvironment(stOptions{}) {}
    explicit clDrawEnvironment(stOptions const& options) : m_cwd(m_dir.path()) {
        if (options.writeShaders) {
            std::string error;
            bool const written =
                nsToolkit::WriteDrawShaders(nsToolkit::RepositoryAssetDirectory(), m_dir.file("data/draw"), &error);
            EXPECT_TRUE(written) << error;
        }
        clConfig* const config = new clConfig();
        config->USE_DRAW_SHADER = options.drawShader;
        config->USE_INDEX_MESH = options.indexMesh;
        mmCreateTextureControler();
        new clLightControl();
        new clDrawManager();
    }
    ~clDrawEnvironment() {
        teSingleton<clDrawManager>::destroyInstance();
        teSingleton<clLightControl>::destroyInstance();
        mmDestoryTextureControler();
        teSingleton<clConfig>::destroyInstance();
        clMMVIEW::active = nullptr;
    }
    clDrawEnvironment(clDrawEnvironment const&) = delete;
    clDrawEnvironment& operator=(clDrawEnvironment const&) = delete;

    std::string const& directory() const { return m_dir.path(); }
    std::string file(std::string const& relative) const { return m_dir.file(relative); }

    // Writes a model file under the run directory and returns its path.
    std::string writeModel(std::string const& name, nsToolkit::stModelDesc const& model) const {
        std::string const path = m_dir.file(name);
        WriteBytes(path, nsToolkit::WriteModel(model));
        return path;
    }
    std::string writeMotion(std::string const& name, nsToolkit::stMotionDesc const& motion) const {
        std::string const path = m_dir.file(name);
        WriteBytes(path, nsToolkit::WriteMotion(motion));
        return path;
    }

    // A view over the whole test window looking down -z from the origin (60 degrees, 1 to 100),
    // made active with an identity view matrix.
    clMMVIEW& setupView(int width, int height) {
        m_view = std::make_unique<clMMVIEW>(0, 0, width, height, 60.0f, 1.0f, 100.0f);
        m_view->setupView();
        return *m_view;
    }

    // Light set 0 with lighting on and light 0 a white directional light along direction (towards
    // the light), or with lighting off; made current and applied to the render state.
    static void UseLighting(bool on, std::array<float, 3> direction = {0.0f, 0.0f, 1.0f}) {
        clLightControl& lights = *clLightControl::getInstance();
        clLight light;
        light.diffuse[0] = light.diffuse[1] = light.diffuse[2] = 1.0f;
        light.position[0] = direction[0];
        light.position[1] = direction[1];
        light.position[2] = direction[2];
        light.position[3] = 0.0f;
        lights.setLight(0, 0, light);
        lights.setEnable(0, 0, on);
        lights.setLighting(0, on);
        lights.setCurrentSet(0);
        clRenderState& renderState = *clRenderState::getInstance();
        stLightState state = renderState.GetLightState();
        state.b.is_lighting = on ? 1 : 0;
        state.light[0].enable = on ? 1 : 0;
        for (int i = 0; i < 4; ++i) {
            state.light[0].diffuse[i] = light.diffuse[i];
            state.light[0].position[i] = light.position[i];
            state.light[0].ambient[i] = i == 3 ? 1.0f : 0.0f;
            state.light[0].specular[i] = i == 3 ? 1.0f : 0.0f;
        }
        state.light[1].enable = 0;
        renderState.SetLightState(state);
    }

private:
    TempDir m_dir;
    ScopedWorkingDirectory m_cwd;
    std::unique_ptr<clMMVIEW> m_view;
};

// A world matrix: turned by yaw degrees about the vertical axis, then moved to (x, y, z).
inline clMatrix44f Placement(float yaw, float x, float y, float z) {
    float const a = yaw * 3.14159265f / 180.0f;
    clMatrix44f m = clMatrix44f::Identity();
    m[0] = std::cos(a);
    m[2] = -std::sin(a);
    m[8] = std::sin(a);
    m[10] = std::cos(a);
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

}  // namespace nsDrawTest

#include "support/GLCallRecorder.h"

namespace nsDrawTest {

// Tests of the drawable objects that need no OpenGL: a recording call table stands in for the
// driver (buffer names are handed out by it), with a fresh render state, matrix stack and draw
// environment (drawing shaders off) per test.
class clDrawLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        new clRenderState();
        new clMatrixStack();
        m_environment = std::make_unique<clDrawEnvironment>();
    }
    void TearDown() override {
        m_environment.reset();
        teSingleton<clMatrixStack>::destroyInstance();
        teSingleton<clRenderState>::destroyInstance();
    }

    int drawCalls() { return m_recorder->count("glDrawElements") + m_recorder->count("glDrawArrays"); }

    ScopedGLCallRecorder m_recorder;
    std::unique_ptr<clDrawEnvironment> m_environment;
};

}  // namespace nsDrawTest
