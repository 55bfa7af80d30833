/*
 * Builds and draws the continue screen's car with its smoke. The constructor sets up the frame
 * first, since the car's shadow, the lights and the drawing rely on it, then combines the screen's
 * parameters with the sheet's placement. Draw puts car and smoke into the car buffer and
 * composites the result. The owner switches the smoke on and counts its frames, while the alpha
 * advances here.
 */
#include "seq/continue/cl2DMenuForCarDisp.h"

#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawObject.h"
#include "effects/clCarDisp2.h"
#include "graphics/clRenderState.h"
#include "seq/continue/clCarModel.h"
#include "common/clCSVObject.h"
#include "seq/system/SeqSheet.h"

#include <GL/glew.h>

#include <algorithm>

namespace nsContinue {

namespace {

constexpr float DEGREE = 3.14159265f / 180.0f;

}  // namespace

cl2DMenuForCarDisp::cl2DMenuForCarDisp(stContinueCarParam const& param)
    : m_frame(std::make_unique<clMenuCarDispFrame>(NEAR_CLIP)) {
    m_frame->EnsureShadowManager();
    m_frame->SetCamera(param.eye, param.target, param.height);

    clCarConstructParam const carParam = clMenuCarDispFrame::OwnEntryCarParam();
    m_car = std::make_unique<clCarModel>(std::make_unique<clCarDisp2>(carParam, true, -1));
    m_car->m_yaw = param.yaw;
    m_car->m_spin_step = param.spin_step;
    m_car->m_spin_growth = param.spin_growth;
    m_car->m_speed = param.speed;
    m_car->m_acceleration = param.acceleration;
    m_car->m_shadow = clMenuCarDispFrame::CreateCarShadow(*m_car->Car(), true);

    m_frame->EnsureLightTable();
    m_frame->View().setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    m_frame->ReadLights(LIGHTING_ROW);

    stSeqSheetCell const matrix = FindSeqSheetCell(clMenuCarDispFrame::CAR_MATRIX_SHEET, "<<car_mat_data>>",
                                                   "<<end_car_mat_data>>", CAR_MATRIX_ROW, "AXIS_X");
    if (matrix.sheet != nullptr) {
        // The sheet's values are added to the screen's parameters, not put in their place. The
        // heading comes from AXIS_X +1 in degrees, so 90 adds about 1.571 radians; the position
        // comes from +3 to +5.
        m_car->m_yaw += matrix.sheet->getCellFloat(matrix.column + 1, matrix.row) * DEGREE;
        for (unsigned axis = 0; axis < 3; ++axis) {
            m_car->m_position[axis] += matrix.sheet->getCellFloat(matrix.column + 3 + axis, matrix.row);
        }
    }

    m_smoke_object = std::make_unique<clDrawObject>(SMOKE_MODEL, true, false, true, static_cast<enCourseId>(0));
    m_smoke_motion.reset(m_smoke_object->createMotion(SMOKE_MOTION, 0.0f, 0.0f));
}

cl2DMenuForCarDisp::~cl2DMenuForCarDisp() {
    // The motion was created from the smoke object, so it is released before it.
    m_smoke_motion.reset();
    m_smoke_object.reset();
    m_car.reset();
    m_frame.reset();
}

void cl2DMenuForCarDisp::Draw() {
    m_frame->BeginDraw();
    m_frame->DrawOneCar(m_car != nullptr ? m_car->Car() : nullptr);
    DrawSmoke();
    m_frame->EndCarBuffer();
    m_frame->Composite();
}

// From full strength, frame 26 gives 0.972 and the smoke is gone after 36 fading draws; the clamps
// keep the level between 0 and 1.
float cl2DMenuForCarDisp::NextSmokeAlpha(float alpha, int frames) {
    if (frames <= SMOKE_FADE_IN_FRAMES) {
        return std::min(1.0f, alpha + SMOKE_FADE_IN_STEP);
    }
    if (frames > SMOKE_FADE_OUT_FRAME) {
        return std::max(0.0f, alpha - SMOKE_FADE_OUT_STEP);
    }
    return alpha;
}

void cl2DMenuForCarDisp::DrawSmoke() {
    clRenderState& rs = *clRenderState::getInstance();
    rs.Push();
    rs.SetLighting(false);
    if (m_smoke.on) {
        // The level moves once per draw, so drawing twice in a frame would fade twice as fast.
        m_smoke.alpha = NextSmokeAlpha(m_smoke.alpha, m_smoke.frames);
        clMenuCarDispFrame::DrawBillboard(*m_smoke_object, m_smoke.alpha, m_smoke.matrix);
    }
    rs.Pop();
}

}  // namespace nsContinue
