#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "common/teSingleton.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>

class clDrawMaterial;
class clDrawMesh;
class clDrawShader;

// Ties the drawable objects together across draws: the permutation programs by feature mask, the
// material and program currently set up (so that meshes in a row skip redundant state work), the
// per-scene switches that material setup reads, the road reflection matrix, and the queue of
// translucent meshes that a scene draws after its opaque geometry, each with the matrices, light
// set and switches it was queued with. Main thread only.
class clDrawManager : public teSingleton<clDrawManager> {
public:
    // Loads light set 0-3 of the light control into the render state (nothing without one).
    static void applyLightSet(int set);

    static constexpr int ALPHA_MESH_MAX = 1024;
    static constexpr int MASK_COUNT = 8192;

    // Builds one program per usable mask when the configuration's USE_DRAW_SHADER is on.
    clDrawManager();
    ~clDrawManager();
    clDrawManager(clDrawManager const&) = delete;
    clDrawManager& operator=(clDrawManager const&) = delete;

    // Whether a feature mask is one the programs are built for (240 of the 8192).
    static bool IsProgramMask(int mask);

    // Queues a translucent mesh with the current matrices, light set and switches. A full queue
    // refuses the mesh: it is counted and the first refusal of a pass is written to standard error.
    void addAlphaMesh(clDrawMesh* mesh, clVector3f const& offsetColor, float alpha, std::uint32_t materialMask);
    // Draws the queue in queue order and empties it.
    void drawAlphaMesh();
    // Empties the queue without drawing.
    void clrAlphaMesh();
    int getAlphaMeshCount() const { return m_alphaCount; }
    // Meshes refused by a full queue since the manager was made.
    long getDroppedAlphaMeshCount() const { return m_droppedAlphaMeshes; }

    // Rebuilds the road reflection matrix from the view matrix and the sun direction.
    clMatrix44f* getRoadReflectMatrix();
    clMatrix44f const& roadReflectMatrix() const { return m_roadReflect; }

    // The program of a mask, or null when none was built for it.
    clDrawShader* findProgram(int mask) const;
    int getProgramCount() const { return static_cast<int>(m_programs.size()); }

    // What material setup keeps here between draws.
    clDrawMaterial* getCurrentMaterial() const { return m_currentMaterial; }
    float getCurrentAlpha() const { return m_currentAlpha; }
    void setCurrentMaterial(clDrawMaterial* material, float alpha);
    // Cancels the current material (restoring its render state) and forgets it.
    void cancelCurrentMaterial();
    clDrawShader* getCurrentProgram() const { return m_currentProgram; }
    // Makes program current and binds its program object (0 when it failed to build).
    void useProgram(clDrawShader* program);
    // Binds program 0 and forgets the current program, when there is one.
    void releaseProgram();

    bool isShaderPass() const { return m_shaderPass != 0; }
    void setShaderPass(bool on) { m_shaderPass = on ? 1 : 0; }
    bool isLDR() const { return m_ldr != 0; }
    void setLDR(bool on) { m_ldr = on ? 1 : 0; }
    bool isShadow() const { return m_shadow != 0; }
    void setShadow(bool on) { m_shadow = on ? 1 : 0; }
    bool isCullFlip() const { return m_cullFlip != 0; }
    void setCullFlip(bool on) { m_cullFlip = on ? 1 : 0; }
    bool getCourseFlag(int i) const { return (i == 0 || i == 1) && m_courseFlag[i] != 0; }
    void setCourseFlag(int i, bool on) {
        if (i == 0 || i == 1) {
            m_courseFlag[i] = on ? 1 : 0;
        }
    }

    // Whether fog is on for what is drawn next. With fog control set, every change is also sent to
    // OpenGL (GL_FOG enabled or disabled); without it only the state is kept.
    bool isFog() const { return m_fog != 0; }
    void setFog(bool on);
    bool isFogControl() const { return m_fogControl != 0; }
    void setFogControl(bool on) { m_fogControl = on ? 1 : 0; }

    void setFogLength(float nearDistance, float farDistance) {
        m_fogNear = nearDistance;
        m_fogFar = farDistance;
    }
    float getFogNear() const { return m_fogNear; }
    float getFogFar() const { return m_fogFar; }
    void setFogColor(clVector3f const& colour) { m_fogColor = colour; }
    // The fixed-function fog gets the colour halved (the scenes that brighten their output later).
    bool isFogHalfColor() const { return m_fogHalfColor != 0; }
    void setFogHalfColor(bool on) { m_fogHalfColor = on ? 1 : 0; }
    clVector3f const& getFogColor() const { return m_fogColor; }
    void setSunVector(clVector3f const& direction) { m_sunDirection = direction; }
    clVector3f const& getSunVector() const { return m_sunDirection; }

private:
    struct stAlphaMesh {
        clDrawMesh* mesh = nullptr;
        float modelView[16] = {};
        float texture0[16] = {};
        float alpha = 1.0f;
        int lightSet = 0;
        clVector3f offsetColor;
        std::uint8_t cullFlip = 0;
        std::uint32_t materialMask = 0;
    };
    static constexpr std::uint32_t STATE_LIGHTING = 0x1;
    static constexpr std::uint32_t STATE_SHADER = 0x2;

    void buildPrograms();

    clDrawMaterial* m_currentMaterial = nullptr;
    float m_currentAlpha = 1.0f;
    std::map<int, std::unique_ptr<clDrawShader>> m_programs;
    clDrawShader* m_currentProgram = nullptr;
    std::uint8_t m_shaderPass = 0;
    std::uint8_t m_ldr = 0;
    std::uint8_t m_shadow = 1;
    std::uint8_t m_cullFlip = 0;
    std::uint8_t m_courseFlag[2] = {};
    std::uint8_t m_fog = 0;
    std::uint8_t m_fogControl = 0;
    std::uint8_t m_fogHalfColor = 0;
    float m_fogNear = 1000.0f;
    float m_fogFar = 10000.0f;
    clVector3f m_fogColor;
    clVector3f m_sunDirection{0.0f, 1.0f, 0.0f};
    clMatrix44f m_roadReflect = clMatrix44f::Identity();
    int m_alphaCount = 0;
    std::array<std::uint32_t, ALPHA_MESH_MAX> m_alphaState{};
    std::array<stAlphaMesh, ALPHA_MESH_MAX> m_alphaMesh{};
    long m_droppedAlphaMeshes = 0;
    bool m_droppedThisPass = false;
};
