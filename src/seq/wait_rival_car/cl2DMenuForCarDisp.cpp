/*
 * Shows one turning car in a frame with its own camera and two lights. ReadParam can replace the
 * camera values before construction; the constructor then builds the frame, the car and its
 * shadow. After that, Update turns the car and publishes the lights, and Draw renders the car and
 * composites the result.
 */
#include "seq/wait_rival_car/cl2DMenuForCarDisp.h"

#include "common/clCSVObject.h"
#include "effects/clCarDisp2.h"
#include "draw/clLightControl.h"
#include "seq/system/SeqSheet.h"
#include "seq/wait_rival_car/clCarMenu.h"

namespace nsSeqWaitRivalCar {

stWaitRivalCarParam cl2DMenuForCarDisp::ReadParam(stWaitRivalCarParam param) {
    stSeqSheetCell const cell = FindSeqSheetCell(CAMERA_SHEET, "<<camera_data>>", "<<end_camera_data>>", CAMERA_ROW, "POS_X");
    // Without the cell the caller's values come back unchanged.
    if (cell.sheet == nullptr) {
        return param;
    }
    for (unsigned i = 0; i < 3; ++i) {
        param.eye[i] = cell.sheet->getCellFloat(cell.column + i, cell.row);
        // The cells hold eye, target and height in a row: with POS_X in column 4, the target
        // starts at column 7 and the height is in column 10.
        param.target[i] = cell.sheet->getCellFloat(cell.column + 3 + i, cell.row);
    }
    param.height = cell.sheet->getCellFloat(cell.column + 6, cell.row);
    return param;
}

cl2DMenuForCarDisp::cl2DMenuForCarDisp(stWaitRivalCarParam const& param)
    : m_frame(std::make_unique<clMenuCarDispFrame>(NEAR_CLIP)) {
    m_frame->EnsureShadowManager();
    m_frame->SetCamera(param.eye, param.target, param.height);
    clCarConstructParam const carParam = clMenuCarDispFrame::OwnEntryCarParam();
    m_menu = std::make_unique<clCarMenu>(std::make_unique<clCarDisp2>(carParam, true, -1));
    m_menu->m_scale = param.scale;
    m_menu->m_yaw = param.yaw;
    m_menu->m_shadow = clMenuCarDispFrame::CreateCarShadow(*m_menu->Car(), true);
    m_frame->EnsureLightTable();
    m_frame->View().setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    m_frame->ReadLights(LIGHTING_ROW);
    // Degrees, as the turntable keeps its yaw; the offset stays unused on this screen.
    clMenuCarDispFrame::ReadCarPlacement(CAR_MATRIX_ROW, m_menu->m_yaw, m_menu->m_offset);
}

cl2DMenuForCarDisp::~cl2DMenuForCarDisp() {
    // The menu goes first, so its destructor releases the car shadow while the frame still exists.
    m_menu.reset();
    m_frame.reset();
}

void cl2DMenuForCarDisp::Update(float framePer) {
    m_menu->Turn(framePer);
    if (clLightControl* const lights = clLightControl::getInstance()) {
        int const set = lights->getCurrentSet();
        for (int i = 0; i < 2; ++i) {
            // Written again on each update, into whichever set is current at that moment.
            lights->setLight(set, i, m_frame->OwnLight(i));
            lights->setEnable(set, i, true);
        }
        lights->setLighting(set, true);
    }
}

void cl2DMenuForCarDisp::Draw() {
    m_frame->BeginDraw();
    m_frame->DrawOneCar(m_menu->Car());
    m_frame->EndCarBuffer();
    m_frame->Composite();
}

}  // namespace nsSeqWaitRivalCar
