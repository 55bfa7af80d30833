// Material setup: a material's render state, texture units and permutation program.
#include "draw/clDrawMaterial.h"

#include "common/clConfig.h"
#include "draw/DrawSceneLookups.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawShader.h"
#include "draw/clMMTEXCTRL.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

namespace {

bool DrawShaderConfigured() {
    clConfig const* const config = clConfig::getInstance();
    return config != nullptr && config->USE_DRAW_SHADER;
}

bool LDRConfigured() {
    clConfig const* const config = clConfig::getInstance();
    return config != nullptr && config->USE_LDR;
}

// GL_FRONT_AND_BACK passes through unchanged, so a cull flip does not affect it.
GLenum SwappedFace(GLenum face) {
    if (face == GL_FRONT) {
        return GL_BACK;
    }
    if (face == GL_BACK) {
        return GL_FRONT;
    }
    return face;
}

// Resets the target to 2D as well, so a caller that wants a cube map has to change bind_type after
// this call.
void Use2D(stTextureState::stUnit& unit, GLuint texture) {
    unit.enable = 1;
    unit.bind_type = GL_TEXTURE_2D;
    unit.bind_id = texture;
}

void SetColour(float* to, float r, float g, float b, float a) {
    to[0] = r;
    to[1] = g;
    to[2] = b;
    to[3] = a;
}

// A combiner stage of up to two sources; fields not named keep the unit's wanted values.
void SetCombineRGB(stTextureCombine& c, GLenum function, GLenum source0, GLenum source1) {
    c.combine_rgb = function;
    c.source0_rgb = source0;
    c.source1_rgb = source1;
    c.operand0_rgb = GL_SRC_COLOR;
    c.operand1_rgb = GL_SRC_COLOR;
}

// The alpha operands are left alone. Callers using GL_REPLACE, which reads one source only, pass
// the present source1 back in to leave it unchanged.
void SetCombineAlpha(stTextureCombine& c, GLenum function, GLenum source0, GLenum source1) {
    c.combine_alpha = function;
    c.source0_alpha = source0;
    c.source1_alpha = source1;
}

}  // namespace

// State and program are handled separately: the state is set only when the material or alpha
// changes, but the program is chosen on every call, since extraFeatureBits may differ from mesh to
// mesh.
clDrawShader* clDrawMaterial::setup(float alpha, int extraFeatureBits, bool vertexColours) {
    clDrawManager* const manager = clDrawManager::getInstance();
    if (manager == nullptr) {
        return nullptr;
    }
    clDrawMaterial* const current = manager->getCurrentMaterial();
    // Any difference of alpha, NaN included, sets the state again.
    bool const reuse = current == this && manager->getCurrentAlpha() == alpha;
    if (!reuse) {
        // The old material has to be cancelled before the new one is recorded and pushes its
        // state; otherwise the cancel would hit the new material or pop the wrong level of the
        // state stack.
        manager->cancelCurrentMaterial();
        manager->setCurrentMaterial(this, alpha);
        setupState(alpha, vertexColours);
    }
    return selectProgram(alpha, extraFeatureBits);
}

// Everything after the Push works by reading a state, changing a copy and setting it, so fields
// not touched here keep what the scene set. The matching Pop is in cancel(true).
void clDrawMaterial::setupState(float alpha, bool vertexColours) {
    clDrawManager& manager = *clDrawManager::getInstance();
    clRenderState& renderState = *clRenderState::getInstance();
    std::uint32_t const materialMask = GetMaterialMask();
    renderState.Push();

    stWriteState write = renderState.GetWriteState();
    write.b.is_cull = cull ? 1 : 0;
    write.cull_face = manager.isCullFlip() ? SwappedFace(cullFace) : cullFace;
    write.b.is_alpha_test = alphaTest ? 1 : 0;
    write.alpha_func = alphaFunc;
    write.alpha_clamp = alphaRef;
    write.b.is_depth_test = depthTest ? 1 : 0;
    write.b.is_depth_mask = depthWrite ? 1 : 0;
    write.depth_func = GL_LEQUAL;
    renderState.SetWriteState(write);

    // A material can switch the scene's lighting off but not on: a lit material in an unlit scene
    // stays unlit. The Pop in cancel brings the scene's lighting back.
    bool lighting = renderState.GetLightState().b.is_lighting != 0;
    if (!lit && lighting) {
        renderState.SetLighting(false);
        flags |= FLAG_LIGHTING_OFF;
        lighting = false;
    }
    // featureBits outlives a single setup, so the unlit branch has to clear lighting bits left by
    // an earlier lit one. A shadow receiver gets FEATURE_SHADOW in both branches.
    if (lighting) {
        featureBits |= FEATURE_LIGHTING;
        if (flags & FLAG_OBJECT) {
            featureBits |= FEATURE_LIGHTING_OBJECT;
        } else if (flags & FLAG_SHADOW_RECEIVER) {
            featureBits |= FEATURE_SHADOW;
        }
    } else {
        featureBits &= ~(FEATURE_LIGHTING | FEATURE_LIGHTING_OBJECT);
        if (flags & FLAG_SHADOW_RECEIVER) {
            featureBits |= FEATURE_SHADOW;
        }
    }
    if (flags & FLAG_SHADOW_SECOND) {
        featureBits |= FEATURE_SHADOW_SECOND;
    }

    // Overwritten whenever the state is set up, so a value written to this public field from
    // outside does not last.
    flatShading = vertexColours ? 0 : 1;

    stTextureState texture = renderState.GetTextureState();
    stTextureState::stUnit& unit0 = texture.unit[0];
    if (flags & FLAG_DIFFUSE) {
        Use2D(unit0, textureName[NAME_DIFFUSE]);
        unit0.tex_env = GL_MODULATE;
    } else {
        unit0.enable = 0;
        unit0.bind_id = 0;
        unit0.tex_env = GL_ADD;
    }

    // The material mask uses the same bit values as the material flags. A bit missing there
    // suppresses the texture for this draw while the material's own flags stay as they are.
    bool const environment = (flags & FLAG_ENVIRONMENT) != 0 && (materialMask & FLAG_ENVIRONMENT) != 0;
    bool const reflection = (flags & FLAG_REFLECTION) != 0 && (materialMask & FLAG_REFLECTION) != 0;
    // The scene's picture is a flat texture whatever the material's own environment was.
    bool const sceneEnvironment = (flags & FLAG_SCENE_ENVIRONMENT) != 0;
    GLuint const environmentTexture = sceneEnvironment ? nsDrawScene::EnvironmentTexture() : textureName[NAME_ENVIRONMENT];
    bool cubeEnvironment = false;
    // The slot is looked up again at setup because the bind target must match the texture the slot
    // holds now. The scene's picture is excluded, since it is bound as 2D even when the material's
    // own environment is a cube map.
    if (!sceneEnvironment && mm_control_texture != nullptr && textureSlot[SLOT_ENVIRONMENT] >= 0 &&
        textureSlot[SLOT_ENVIRONMENT] < clMMTEXCTRL::SLOT_COUNT) {
        clMMTEXCTRL const& slot = mm_control_texture[textureSlot[SLOT_ENVIRONMENT]];
        cubeEnvironment = slot.refCount > 0 && slot.glName > 0 && slot.cubeMap != 0;
    }

    // selectProgram tests the same three conditions, and they must stay in step: here each texture
    // has a fixed unit, 1 specular, 2 reflection, 3 environment, 4 normal or colour map, while the
    // fixed pipeline below hands units out differently.
    if (GetUseShaderFlag() && DrawShaderConfigured() && manager.isShaderPass()) {
        flags |= FLAG_SHADER;
        if ((flags & FLAG_SPECULAR) && (materialMask & FLAG_SPECULAR)) {
            Use2D(texture.unit[1], textureName[NAME_SPECULAR]);
        }
        if (reflection) {
            Use2D(texture.unit[2], textureName[NAME_REFLECTION]);
        }
        if (environment) {
            Use2D(texture.unit[3], environmentTexture);
            if (cubeEnvironment) {
                texture.unit[3].bind_type = GL_TEXTURE_CUBE_MAP;
            }
        }
        if (flags & FLAG_NORMAL_OR_COLOR) {
            Use2D(texture.unit[4], textureName[NAME_NORMAL_OR_COLOR]);
            texture.unit[4].filter_bias = -5.0f;
        }
    } else {
        bool ldrApplied = false;
        // The first unit left free by the environment stages: 1 without an environment, 2 with an
        // environment alone, 3 when a reflection texture is used too. The LDR or alpha stage goes
        // there.
        int next = 1;
        float const ldrScale = GetLDRScaleFromFixedPipeline();
        if (environment) {
            stTextureState::stUnit& unit1 = texture.unit[1];
            Use2D(unit1, environmentTexture);
            unit1.b.is_gen_s = 1;
            unit1.b.is_gen_t = 1;
            // A cube map is looked up by a direction and needs three generated coordinates; a
            // sphere map is a flat picture and needs only s and t.
            if (cubeEnvironment) {
                unit1.bind_type = GL_TEXTURE_CUBE_MAP;
                unit1.b.is_gen_r = 1;
                unit1.gen_mode_s = unit1.gen_mode_t = unit1.gen_mode_r = GL_REFLECTION_MAP;
            } else {
                unit1.gen_mode_s = unit1.gen_mode_t = GL_SPHERE_MAP;
            }
            if (!reflection) {
                unit1.tex_env = GL_ADD;
                next = 2;
            } else {
                unit1.tex_env = GL_COMBINE;
                Use2D(texture.unit[2], textureName[NAME_REFLECTION]);
                texture.unit[2].tex_env = GL_COMBINE;
                next = 3;
                stTextureCombine combine1 = renderState.GetTextureCombineState(1);
                stTextureCombine combine2 = renderState.GetTextureCombineState(2);
                if (flags & FLAG_ROAD_REFLECTION) {
                    // (environment x reflection + diffuse) x vertex colour.
                    flags |= FLAG_ROAD_MATRIX_PUSHED;
                    unit0.tex_env = GL_COMBINE;
                    stTextureCombine combine0 = renderState.GetTextureCombineState(0);
                    // Unit 0 multiplies the textures of units 1 and 2, unit 1 adds the diffuse
                    // texture and unit 2 applies the vertex colour. Environment 0.8, reflection
                    // 0.5, diffuse 0.3 and vertex colour 0.5 give 0.4, then 0.7, then 0.35.
                    SetCombineRGB(combine0, GL_MODULATE, GL_TEXTURE1, GL_TEXTURE2);
                    SetCombineRGB(combine1, GL_ADD, GL_PREVIOUS, GL_TEXTURE0);
                    SetCombineRGB(combine2, GL_MODULATE, GL_PREVIOUS, GL_PRIMARY_COLOR);
                    renderState.SetTextureCombineState(0, combine0);
                    clMatrixStack& matrices = *clMatrixStack::getInstance();
                    // Loaded on top of a pushed entry so that the generated environment
                    // coordinates of unit 1 go through the road matrix. FLAG_ROAD_MATRIX_PUSHED,
                    // set above, tells cancel to pop it.
                    matrices.PushMatrix(MATRIX_TEXTURE1);
                    matrices.LoadMatrix(MATRIX_TEXTURE1, manager.roadReflectMatrix());
                } else {
                    // The reflection picture blends between the environment and the diffuse result.
                    SetCombineRGB(combine1, GL_INTERPOLATE, GL_TEXTURE, GL_PREVIOUS);
                    combine1.source2_rgb = GL_TEXTURE2;
                    combine1.operand2_rgb = GL_SRC_COLOR;
                    SetCombineAlpha(combine1, GL_REPLACE, GL_PREVIOUS, combine1.source1_alpha);
                    // Unit 2 must be enabled for unit 1 to read its texture, so its own stage also
                    // runs and has to do something neutral: it passes the result on, or scales it
                    // under LDR, which saves a further stage.
                    if (!manager.isLDR()) {
                        SetCombineRGB(combine2, GL_REPLACE, GL_PREVIOUS, combine2.source1_rgb);
                        SetCombineAlpha(combine2, GL_REPLACE, GL_PREVIOUS, combine2.source1_alpha);
                    } else {
                        SetCombineRGB(combine2, GL_MODULATE, GL_PREVIOUS, GL_CONSTANT);
                        SetCombineAlpha(combine2, GL_REPLACE, GL_PREVIOUS, combine2.source1_alpha);
                        SetColour(combine2.color, ldrScale, ldrScale, ldrScale, combine2.color[3]);
                        ldrApplied = true;
                    }
                }
                renderState.SetTextureCombineState(1, combine1);
                renderState.SetTextureCombineState(2, combine2);
            }
        }
        if (manager.isLDR() && !ldrApplied) {
            stTextureState::stUnit& unit = texture.unit[next];
            // The stage reads only the previous result and the constant colour. A texture is bound
            // because a fixed-function stage takes part only while its unit has an enabled
            // texture.
            Use2D(unit, textureName[NAME_DIFFUSE]);
            unit.tex_env = GL_COMBINE;
            stTextureCombine combine = renderState.GetTextureCombineState(next);
            SetCombineRGB(combine, GL_MODULATE, GL_PREVIOUS, GL_CONSTANT);
            // A draw at full alpha keeps the alpha of the earlier stages; below 1 it is multiplied
            // by the constant, so texture alpha 0.8 drawn at 0.5 becomes 0.4.
            if (alpha >= 1.0f) {
                SetCombineAlpha(combine, GL_REPLACE, GL_PREVIOUS, combine.source1_alpha);
            } else {
                SetCombineAlpha(combine, GL_MODULATE, GL_PREVIOUS, GL_CONSTANT);
            }
            SetColour(combine.color, ldrScale, ldrScale, ldrScale, alpha);
            renderState.SetTextureCombineState(next, combine);
        } else if (!manager.isLDR() && alpha < 1.0f) {
            stTextureState::stUnit& unit = texture.unit[next];
            Use2D(unit, textureName[NAME_DIFFUSE]);
            unit.tex_env = GL_COMBINE;
            stTextureCombine combine = renderState.GetTextureCombineState(next);
            SetCombineRGB(combine, GL_REPLACE, GL_PREVIOUS, combine.source1_rgb);
            SetCombineAlpha(combine, GL_MODULATE, GL_PREVIOUS, GL_CONSTANT);
            SetColour(combine.color, 1.0f, 1.0f, 1.0f, alpha);
            renderState.SetTextureCombineState(next, combine);
        }
    }

    // The unit settings above were gathered in a local copy and take effect only here, unlike the
    // combiner states, which were set along the way.
    renderState.SetTextureState(texture);
    clGLStateCalls& gl = glStateCalls();
    gl.Materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specularColor);
    gl.Materialfv(GL_FRONT_AND_BACK, GL_SHININESS, &shininess);

    write = renderState.GetWriteState();
    write.shade_model = flatShading ? GL_FLAT : GL_SMOOTH;
    renderState.SetWriteState(write);

    stColorState colour = renderState.GetColorState();
    colour.b.is_color_blend = blend ? 1 : 0;
    // With blending off the factors and equation are left as the surrounding state had them, so
    // they say nothing about this material.
    if (blend) {
        colour.b.is_blend_separate = blendSeparate ? 1 : 0;
        if (blendSeparate) {
            for (int i = 0; i < 4; ++i) {
                colour.blend_func_separate[i] = blendSeparateFunc[i];
            }
        } else {
            colour.blend_func_src = blendSrc;
            colour.blend_func_dst = blendDst;
        }
        colour.blend_equation = blendEquation;
        for (int i = 0; i < 4; ++i) {
            colour.color[i] = modulateColor[i];
        }
    }
    renderState.SetColorState(colour);

    if (alpha < 1.0f) {
        colour = renderState.GetColorState();
        // GL_ONE with GL_ZERO overwrites the target and would ignore the fade, so it is treated
        // like no blending and replaced by the source-alpha pair. Other factors, such as additive
        // ones, are kept because they were chosen for the material's look.
        bool const opaqueBlend = colour.blend_func_src == GL_ONE && colour.blend_func_dst == GL_ZERO;
        if (!colour.b.is_color_blend || opaqueBlend) {
            colour.b.is_color_blend = 1;
            colour.blend_func_src = GL_SRC_ALPHA;
            colour.blend_func_dst = GL_ONE_MINUS_SRC_ALPHA;
            renderState.SetColorState(colour);
        }
        // Fading lowers every pixel's alpha, so the material's own threshold would cut the mesh
        // away: with GL_GREATER and 0.5, a solid pixel drawn at 0.4 fails. Testing for not equal
        // to 0 drops only fully transparent pixels.
        if (alphaTest) {
            write = renderState.GetWriteState();
            write.alpha_func = GL_NOTEQUAL;
            write.alpha_clamp = 0.0f;
            renderState.SetWriteState(write);
        }
    }
}

// Joins the mesh's bits with the material's, removes features this draw does not supply and looks
// up the exact mask. A null result means that the mesh is drawn without a permutation program.
clDrawShader* clDrawMaterial::selectProgram(float alpha, int extraFeatureBits) {
    if (!GetUseShaderFlag() || !DrawShaderConfigured()) {
        return nullptr;
    }
    clDrawManager& manager = *clDrawManager::getInstance();
    std::uint32_t const materialMask = GetMaterialMask();
    int mask = extraFeatureBits | featureBits;
    // The bit must be in both the material mask and the flags. Reflection goes too, because it
    // only weights an environment.
    if ((materialMask & flags & FLAG_ENVIRONMENT) == 0) {
        mask &= ~(FEATURE_ENVIRONMENT_CUBE | FEATURE_ENVIRONMENT | FEATURE_REFLECTION);
    }
    // FEATURE_SPECULAR comes from the shininess alone, but it is dropped here without a specular
    // map: a material with shininess 20 and no such texture runs without either specular feature.
    if ((materialMask & flags & FLAG_SPECULAR) == 0) {
        mask &= ~(FEATURE_SPECULAR | FEATURE_SPECULAR_MAP);
    }
    if (flags & FLAG_SCENE_ENVIRONMENT) {
        // The scene's picture is bound as a flat texture (see the units above).
        mask &= ~FEATURE_ENVIRONMENT_CUBE;
    }
    if (!manager.isShaderPass()) {
        return nullptr;
    }
    // The clearing above leaves the sign bit alone, so a negative extraFeatureBits such as -1
    // arrives here still negative and lets a mesh refuse any program.
    if (mask < 0) {
        manager.releaseProgram();
        return nullptr;
    }
    if (manager.isLDR() && LDRConfigured()) {
        mask |= FEATURE_LDR;
    }
    // There is no nearest match: lighting 0x1, shadow 0x4 and diffuse 0x10 need a program built
    // for exactly 0x15. On a miss the old program is released so that it does not draw this mesh.
    clDrawShader* const program = manager.findProgram(mask);
    if (program == nullptr) {
        manager.releaseProgram();
        return nullptr;
    }
    if (program != manager.getCurrentProgram()) {
        // The program must be bound before its uniforms are set, since glUniform writes to the
        // bound program. A location of -1 means the program has no such uniform.
        manager.useProgram(program);
        GLint const shadow = program->getUniformLocation(clDrawShader::UNIFORM_SHADOW);
        if ((mask & FEATURE_SHADOW) != 0 && shadow != -1) {
            glUniform1iARB(shadow, manager.isShadow() ? 1 : 0);
        }
    }
    // Sent on every call, outside the program-change test, so that a program shared by many meshes
    // gets the matrices ShadowBinding supplies for this draw.
    if (flags & FLAG_SHADOW_RECEIVER) {
        clMatrix44f textureMatrix;
        clMatrix44f lightMatrix;
        nsDrawScene::ShadowBinding(&textureMatrix, &lightMatrix);
        GLint const textureLocation = program->getUniformLocation(clDrawShader::UNIFORM_SHADOW_TEX_MAT);
        GLint const lightLocation = program->getUniformLocation(clDrawShader::UNIFORM_SHADOW_LIGHT_MAT);
        if (textureLocation != -1) {
            glUniformMatrix4fvARB(textureLocation, 1, GL_FALSE, textureMatrix.data());
        }
        if (lightLocation != -1) {
            glUniformMatrix4fvARB(lightLocation, 1, GL_FALSE, lightMatrix.data());
        }
    }
    program->setModulateAlpha(alpha);
    return program;
}
