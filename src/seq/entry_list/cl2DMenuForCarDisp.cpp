/*
 * Shows up to eight race entries as icons with cars, drawn off-screen and laid between a title
 * panel and a shutter. The constructor picks the entries, builds one slot for each and hands the
 * slots' icons to the title's dots. Draw then runs back to front: title, slots into the car buffer
 * through DrawSlot, composite, shutter. Each slot moves the shared view's projection centre, so
 * Draw resets it once the slots are done.
 */
#include "seq/entry_list/cl2DMenuForCarDisp.h"

#include "common/clSpriteAnime.h"
#include "common/clSpriteManager.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "effects/clCarDisp2.h"
#include "effects/clCarResourceManager.h"
#include "game/clCarConstructParam.h"
#include "game/clGame.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "seq/entry_list/clCarMenu.h"
#include "seq/util/menu/racer_list/clRacerIcon.h"
#include "seq/util/menu/racer_list/clRacerShutter.h"
#include "seq/util/menu/racer_list/clRacerTitle.h"
#include "common/ScreenSize.h"

#include <GL/glew.h>

namespace nsSeqWaitRivalCarAndEntryList {

cl2DMenuForCarDisp::cl2DMenuForCarDisp(clMatrix44f const& camera, stRacerListParam const& param)
    : m_camera(camera), m_frame(std::make_unique<clMenuCarDispFrame>(NEAR_CLIP)) {
    m_offset[0] = param.offset_x;
    m_offset[1] = param.offset_y;
    m_title = std::make_unique<clRacerTitle>();
    m_shutter = std::make_unique<clRacerShutter>();
    m_entries = SlotEntries();
    for (int i = 0; i < SLOT_COUNT; ++i) {
        m_cars[static_cast<std::size_t>(i)] = MakeSlot(m_entries[static_cast<std::size_t>(i)], param);
    }
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (clCarMenu* const slot = Slot(i)) {
            // Image 327 + i of the title becomes slot i's icon, so slot 2 takes the place of image
            // 329. The title refers to the icons from here on.
            m_title->getAnime()->setImageReplace(FIRST_DOT + i, slot->Icon().getAnime());
        }
    }
    m_frame->EnsureLightTable();
    m_frame->View().setClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_frame->ReadLights(LIGHTING_ROW);
}

cl2DMenuForCarDisp::~cl2DMenuForCarDisp() {
    // The title hands its dots to the icons: it goes before them.
    m_title.reset();
    for (auto& slot : m_cars) {
        slot.reset();
    }
    m_shutter.reset();
    m_frame.reset();  // deletes the light table only when this display created it
}

// The search position carries over from slot to slot, so an entry appears once at most and order
// is kept: players in entries 0, 2 and 5 give 0, 2, 5 and then NO_ENTRY. Without a game every slot
// is NO_ENTRY.
std::array<int, cl2DMenuForCarDisp::SLOT_COUNT> cl2DMenuForCarDisp::SlotEntries() {
    std::array<int, SLOT_COUNT> out{};
    clGame const* const game = clGame::getInstance();
    int next = 0;
    for (int& entry : out) {
        while (next < clGame::ENTRY_COUNT &&
               (game == nullptr || clGame::GetStGamePlayer(&game->m_entry[static_cast<std::size_t>(next)]) == 0)) {
            ++next;
        }
        entry = next < clGame::ENTRY_COUNT ? next : NO_ENTRY;
        if (next < clGame::ENTRY_COUNT) {
            ++next;
        }
    }
    return out;
}

std::unique_ptr<clCarMenu> cl2DMenuForCarDisp::MakeSlot(int entry, stRacerListParam const& param) const {
    clGame const* const game = clGame::getInstance();
    bool const present = entry != NO_ENTRY;
    bool const nitro = present && game != nullptr && game->CheckUsePin(entry);
    clCarDisp2* car = nullptr;
    // Stays false for a car borrowed from the resource manager, which the slot must not delete; it
    // is set only when the car is built here.
    bool owns = false;
    if (present) {
        if (clCarResourceManager const* const kept = clCarResourceManager::getInstance()) {
            car = kept->GetCarDisp(static_cast<enGameEntry>(entry));
        }
    }
    if (car == nullptr) {
        // An empty slot, or an entry outside 0-10, shows entry 0's car.
        int const shown = present && entry >= 0 && entry < clGame::ENTRY_COUNT ? entry : 0;
        clCarConstructParam const carParam =
            game != nullptr ? clMenuCarDispFrame::EntryCarParam(game->m_entry[static_cast<std::size_t>(shown)], nitro)
                            : clMenuCarDispFrame::StockCarParam(3, false);
        car = new clCarDisp2(carParam, true, -1);
        owns = true;
    }
    bool const own = present && game != nullptr && entry == game->m_own_pcb;
    auto icon = std::make_unique<clRacerIcon>(own);
    // Entry 4, for example, shows photo 1605 + 4 = 1609.
    icon->getAnime()->setImageReplace(PHOTO_PLACEHOLDER, present ? FIRST_PHOTO + entry : EMPTY_PHOTO);
    return std::make_unique<clCarMenu>(car, owns, std::move(icon), param.angle_x, param.angle_y);
}

// The left edge maps to -1, the middle to 0 and the right edge to 1. Y is negated because pixels
// count downward while the projection centre counts upward.
std::pair<float, float> cl2DMenuForCarDisp::ProjectionCentre(float x, float y) {
    float const w = static_cast<float>(SCREEN_W);
    float const h = static_cast<float>(SCREEN_H);
    return {(x * 2.0f - w) / w, -((y * 2.0f - h) / h)};
}

void cl2DMenuForCarDisp::Draw() {
    clRenderState& rs = *clRenderState::getInstance();
    clDrawManager* const draw = clDrawManager::getInstance();
    clMMVIEW& view = m_frame->View();

    m_frame->BeginState();
    view.setupView();
    view.setFrustum();
    m_frame->ApplyLights();
    if (draw != nullptr) draw->clrAlphaMesh();

    m_title->getSpriteManager()->draw(0, 0, 0, 0);
    m_title->Draw();

    // Shader use and LDR are off while the slots are drawn; the earlier values are kept and put
    // back after the car buffer ends.
    bool const shader = SetUseShaderFlag(false);
    bool const ldr = draw != nullptr && draw->isLDR();
    if (draw != nullptr) draw->setLDR(false);

    clFrameBufferObject& buffer = m_frame->CarBuffer();
    buffer.bind();
    stWriteState write = rs.GetWriteState();
    // glClear obeys the write masks, so depth and all colour channels must be writable, and
    // applied by Setup, before the buffer is cleared.
    write.b.is_depth_mask = 1;
    write.b.is_color_mask_r = write.b.is_color_mask_g = write.b.is_color_mask_b = write.b.is_color_mask_a = 1;
    rs.SetWriteState(write);
    rs.Setup();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(buffer.getBufferBit());

    // One inverse serves all slots: they share the camera and differ only in projection centre.
    clMatrix44f const viewMatrix = m_camera.inverse();
    for (auto const& slot : m_cars) {
        if (slot != nullptr) {
            DrawSlot(*slot, viewMatrix);
        }
    }

    m_frame->EndCarBuffer();  // back to the frame buffer bound when the draw began
    if (draw != nullptr) draw->setLDR(ldr);
    SetUseShaderFlag(shader);
    // The centre still lies under the last slot's icon and would otherwise carry over into what
    // follows.
    view.setPerspectiveCenterX(0.0f);
    view.setPerspectiveCenterY(0.0f);
    view.setupView();

    m_frame->Composite();

    m_shutter->getSpriteManager()->draw(0, 0, 0, 0);
    m_shutter->Draw();
}

void cl2DMenuForCarDisp::DrawSlot(clCarMenu& slot, clMatrix44f const& viewMatrix) {
    clRenderState& rs = *clRenderState::getInstance();
    clMMVIEW& view = m_frame->View();
    clRacerIcon& icon = slot.Icon();
    auto const centre = ProjectionCentre(m_offset[0] + icon.m_dummy_box.m_x, m_offset[1] + icon.m_dummy_box.m_y);
    view.setPerspectiveCenterX(centre.first);
    view.setPerspectiveCenterY(centre.second);
    view.setupView();
    clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, viewMatrix);

    icon.getSpriteManager()->draw(0, 0, 0, 0);
    icon.Draw();

    rs.Push();
    stWriteState write = rs.GetWriteState();
    // The car writes colour but no alpha, so the buffer's alpha stays as the clear and the icons
    // left it.
    write.b.is_color_mask_a = 0;
    rs.SetWriteState(write);
    rs.Setup();
    if (clCarDisp2* const car = slot.Car()) {
        clMenuCarDispFrame::DrawCarParts(*car);
    }
    // Alpha meshes are drawn within the slot, while the projection centre is still under this
    // icon; after the loop they would all use the last slot's.
    if (clDrawManager* const draw = clDrawManager::getInstance()) draw->drawAlphaMesh();
    rs.Pop();
    rs.Setup();
}

}  // namespace nsSeqWaitRivalCarAndEntryList
