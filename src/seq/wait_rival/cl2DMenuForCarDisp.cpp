/*
 * Shows the player's own car in a 3-D frame laid over the screen. The constructor sets up camera,
 * car, shadow and lights in m_frame and m_menu; Draw renders the car, composites the result and
 * prints the camera to the debug console.
 */
#include "seq/wait_rival/cl2DMenuForCarDisp.h"

#include "effects/clCarDisp2.h"
#include "seq/wait_rival/clCarMenu.h"
#include "system/clConsole.h"

namespace nsSeqWaitRival {

cl2DMenuForCarDisp::cl2DMenuForCarDisp(stWaitRivalCarParam const& param)
    : m_frame(std::make_unique<clMenuCarDispFrame>(NEAR_CLIP)) {
    m_frame->SetCamera(param.eye, param.target, param.height);
    m_frame->EnsureShadowManager();
    clCarConstructParam const carParam = clMenuCarDispFrame::OwnEntryCarParam();
    m_menu = std::make_unique<clCarMenu>(std::make_unique<clCarDisp2>(carParam, true, -1));
    m_menu->m_scale = param.scale;
    m_menu->m_yaw = param.yaw;
    // Needs the car inside m_menu, so it follows the menu's creation.
    m_menu->m_shadow = clMenuCarDispFrame::CreateCarShadow(*m_menu->Car(), true);
    m_frame->EnsureLightTable();
    m_frame->View().setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    m_frame->ReadLights(LIGHTING_ROW);
    // Comes after the yaw from param is set; the other way round, param would overwrite what this
    // call left in m_yaw.
    clMenuCarDispFrame::ReadCarPlacement(CAR_MATRIX_ROW, m_menu->m_yaw, m_menu->m_position);
}

cl2DMenuForCarDisp::~cl2DMenuForCarDisp() {
    // The car and its shadow go before the frame they were set up with.
    m_menu.reset();
    m_frame.reset();
}

void cl2DMenuForCarDisp::Draw() {
    m_frame->BeginDraw();
    // The car is drawn between BeginDraw and EndCarBuffer, and Composite follows once that buffer
    // is closed.
    m_frame->DrawOneCar(m_menu->Car());
    m_frame->EndCarBuffer();
    m_frame->Composite();
    nsPelnor::clViewerCamera const& camera = m_frame->Camera();
    clConsole::Print(CONSOLE, CONSOLE_COLUMN, CONSOLE_ROW, "CameraPos = {%f, %f, %f}", camera.m_eye[0],
                     camera.m_eye[1], camera.m_eye[2]);
    clConsole::Print(CONSOLE, CONSOLE_COLUMN, CONSOLE_ROW + 1, "CameraTarget = {%f, %f, %f}", camera.m_target[0],
                     camera.m_target[1], camera.m_target[2]);
    clConsole::Print(CONSOLE, CONSOLE_COLUMN, CONSOLE_ROW + 2, "CameraHeight = %f", camera.m_height_offset);
}

}  // namespace nsSeqWaitRival
