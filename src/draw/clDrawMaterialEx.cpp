/*
 * Animates texture coordinates on top of the base material. The constructor takes speeds and step
 * data from the record, update advances the offsets, and setup hands them over: scroll and steps
 * as a matrix on texture unit 0, the second scroll as a program uniform. The matrix is pushed by
 * every setup, even when the base state is reused, so a cancel must come between two setups;
 * cancel(false) is enough.
 */
#include "draw/clDrawMaterialEx.h"

#include "draw/clDrawShader.h"
#include "graphics/clMatrixStack.h"
#include "common/FrameSettings.h"

namespace {

// Corrects by one unit at most, so offsets stay within 0 to 1 only while a single advance is
// shorter than 1. 0.95 plus 0.1 wraps to 0.05 and -0.02 becomes 0.98; exactly 1.0 is kept.
float Wrap(float v) {
    if (v > 1.0f) {
        v -= 1.0f;
    }
    if (v < 0.0f) {
        v += 1.0f;
    }
    return v;
}

}  // namespace

clDrawMaterialEx::clDrawMaterialEx(char const* directory, MDLRoot const& root, MDLMaterial const& record,
                                   bool objectFlag, bool environmentFlag, enCourseId course)
    : clDrawMaterial(directory, root, record, objectFlag, environmentFlag, course) {
    std::uint8_t const recordFlags = record.flags();
    stMDLMaterialAnimation const animation = record.animation();
    if (recordFlags & MDLMaterial::FLAG_SCROLL) {
        scrollSpeedU = animation.uSpeed;
        scrollSpeedV = animation.vSpeed;
        flags |= FLAG_SCROLL | FLAG_TEXTURE_MATRIX;
    }
    // For steps the two speeds are the width and height of one cell of the sheet, not rates. The
    // timer starts full so that the first cell is shown for a whole interval.
    if (recordFlags & MDLMaterial::FLAG_STEPS) {
        stepCounter = 0;
        stepCount = animation.stepCount;
        stepRate = animation.stepRate;
        stepTimer = 1.0f;
        scrollSpeedU = animation.uSpeed;
        scrollSpeedV = animation.vSpeed;
        flags |= FLAG_STEPS | FLAG_TEXTURE_MATRIX;
    }
    if (recordFlags & MDLMaterial::FLAG_SECOND_SCROLL) {
        secondScrollSpeed = animation.uSpeed;
        secondScrollOffset = 0.0f;
        flags |= FLAG_SECOND_SCROLL;
    }
    flags |= FLAG_ANIMATED;
}

void clDrawMaterialEx::update() {
    float const ratio = nsFrameSettings::FramePer();
    float& u = textureMatrix[12];
    float& v = textureMatrix[13];
    if (flags & FLAG_SCROLL) {
        u = Wrap(u + scrollSpeedU * ratio);
        v = Wrap(v + scrollSpeedV * ratio);
    }
    if (flags & FLAG_STEPS) {
        stepTimer -= stepRate * ratio;
        if (stepTimer <= 0.0f) {
            // Adding 1 instead of resetting keeps the overshoot, so the average rate holds: at 0.3
            // per update the timer runs 0.7, 0.4, 0.1, then -0.2 becomes 0.8. One update advances
            // one cell at most.
            stepTimer += 1.0f;
            if (stepCounter + 1 < stepCount) {
                ++stepCounter;
                // With cells 0.25 wide, u runs 0, 0.25, 0.5, 0.75; the next step would reach 1.0,
                // so u returns to 0 and v moves a row. A zero width means a single column, where
                // every step changes the row.
                if (u + scrollSpeedU >= 1.0f || scrollSpeedU == 0.0f) {
                    u = 0.0f;
                    v -= scrollSpeedV;  // next row of the sheet
                } else {
                    u += scrollSpeedU;
                }
            } else {
                stepCounter = 0;
                u = 0.0f;
                v = 0.0f;
            }
        }
    }
    if (flags & FLAG_SECOND_SCROLL) {
        secondScrollOffset = Wrap(secondScrollOffset + secondScrollSpeed * ratio);
    }
}

void clDrawMaterialEx::clear() {
    textureMatrix[12] = 0.0f;
    textureMatrix[13] = 0.0f;
    stepTimer = 1.0f;
    stepCounter = 0;
    secondScrollOffset = 0.0f;
}

clDrawShader* clDrawMaterialEx::setup(float alpha, int extraFeatureBits, bool vertexColours) {
    clDrawShader* const program = clDrawMaterial::setup(alpha, extraFeatureBits, vertexColours);
    // Programs are shared by materials with the same mask, so the offset is sent on each setup.
    // The base setup has left this program bound, which glUniform relies on.
    if ((flags & FLAG_SECOND_SCROLL) && program != nullptr && (program->getMask() & FEATURE_COLOR_MAP) != 0) {
        GLint const location = program->getUniformLocation(clDrawShader::UNIFORM_COL_COORD);
        if (location != -1) {
            glUniform2fARB(location, 0.0f, secondScrollOffset);
        }
    }
    if (flags & FLAG_TEXTURE_MATRIX) {
        clMatrixStack& matrices = *clMatrixStack::getInstance();
        matrices.PushMatrix(MATRIX_TEXTURE0);
        matrices.MultMatrix(MATRIX_TEXTURE0, textureMatrix);
        matrices.SetType(MATRIX_MODEL);
        flags |= FLAG_TEXTURE_MATRIX_PUSHED;
    }
    return program;
}

void clDrawMaterialEx::cancel(bool restore) {
    clDrawMaterial::cancel(restore);
    // Runs whatever restore says, because the matrix belongs to one draw and not to the reusable
    // state. Clearing the flag makes a second cancel harmless for the matrix stack.
    if (flags & FLAG_TEXTURE_MATRIX_PUSHED) {
        clMatrixStack& matrices = *clMatrixStack::getInstance();
        matrices.PopMatrix(MATRIX_TEXTURE0);
        matrices.SetType(MATRIX_MODEL);
        flags &= ~FLAG_TEXTURE_MATRIX_PUSHED;
    }
}
