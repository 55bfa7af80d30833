#pragma once

#include "common/clMatrix44f.h"
#include "effects/clCarEffect.h"
#include "effects/clCarLightDrawHandle.h"
#include "game/clCarConstructParam.h"

#include <array>
#include <memory>
#include <string>

class clCarEffectData;
class clDrawNode;
class clDrawObject;

// The lights of one car: its lamp model laid over the body (brake lamps, the brake glow at night,
// position lamps, head-light lenses and a translucent position overlay), switched every frame from
// the car's brake and head-light bits, and the world matrices of the body's head-light nodes and
// tail-light points sent to the car light draw manager, which draws cones, spots, flares and
// trails from them. Main thread only.
class clCarLight {
public:
    enum emTailNodeId { TR_L1, TR_L2, TR_L3, TR_L4, TR_R1, TR_R2, TR_R3, TR_R4, TAIL_NODE_COUNT };
    static constexpr int HEAD_NODE_COUNT = 10;
    static constexpr char const* HEAD_LIGHT_NODE_LIST[HEAD_NODE_COUNT] = {
        "HL_NULL_L1", "HL_NULL_L2", "HL_NULL_L3", "HL_NULL_L4", "HL_NULL_L5",
        "HL_NULL_R1", "HL_NULL_R2", "HL_NULL_R3", "HL_NULL_R4", "HL_NULL_R5"};
    static constexpr char const* TAIL_LIGHT_NODE_LIST[TAIL_NODE_COUNT] = {"TR_L1", "TR_L2", "TR_L3", "TR_L4",
                                                                          "TR_R1", "TR_R2", "TR_R3", "TR_R4"};
    // The lamp model's nodes by day (row 0) and at night (row 1); null: the row has none.
    enum emLampNode { LAMP_BRAKE, LAMP_BRAKE_GLOW, LAMP_POSITION_OFF, LAMP_POSITION, LAMP_HEADLIGHT, LAMP_ALPHA_POSITION,
                      LAMP_BRAKE_NO_WING, LAMP_NODE_COUNT };
    static constexpr char const* NODE_CONTROL_LIST[2][LAMP_NODE_COUNT] = {
        {"ef_brake_m", nullptr, "ef_position_off_m", "ef_position_m", "ef_headlight", "ef_alpha_posi_m", "ef_brake_nw_m"},
        {"ef_brake_n", "ef_brakegrow", "ef_position_off_n", "ef_position_n", "ef_headlight", "ef_alpha_posi_n",
         "ef_brake_nw_n"}};

    clCarLight(clCarEffectData const& data, clDrawObject const* bodyModel, bool ownCar);
    // As above with the lamp model given by path (the data's own path, or a test's model).
    clCarLight(clCarEffectData const& data, std::string const& lightModelPath, clDrawObject const* bodyModel,
               bool ownCar);
    // Gives the draw slot back while the race's effect manager exists, so that a rebuilt car
    // finds one free.
    ~clCarLight();
    clCarLight(clCarLight const&) = delete;
    clCarLight& operator=(clCarLight const&) = delete;

    void Update(clCarEffect::stUpdateParam const& param);
    void Draw();
    void DrawFirst();
    void DrawSecond();

    // A lamp node (null when the model lacks it or the row has none) and whether it is shown.
    clDrawNode* GetLampNode(emLampNode node) const { return m_lamp[static_cast<std::size_t>(node)]; }
    bool IsShown(emLampNode node) const;
    bool IsVisible() const { return m_visible; }
    clCarLightDrawHandle const& GetHandle() const { return m_handle; }
    clMatrix44f const& GetTailLocalMatrix(int point) const { return m_tailLocal[static_cast<std::size_t>(point)]; }

    // The offset of a tail-light point from its node: Scale x Rotation(x, then y) x Translate.
    static clMatrix44f TailLocalMatrix(float rotX, float rotY, float scaleX, float scaleY, float transX, float transY,
                                       float transZ);

private:
    static void Show(clDrawNode* node, bool on);

    clCarLightDrawHandle m_handle;
    bool m_visible = true;
    bool m_isDay = true;
    clCarConstructParam m_carParam;
    std::unique_ptr<clDrawObject> m_lightModel;
    std::array<clDrawNode*, LAMP_NODE_COUNT> m_lamp{};
    bool m_headOn = true;
    bool m_headHidden = false;
    bool m_ownCar = false;
    std::array<clDrawNode const*, HEAD_NODE_COUNT> m_headNode{};
    std::array<clMatrix44f, HEAD_NODE_COUNT> m_headMatrix;
    bool m_nightOther = false;
    bool m_tailHidden = false;
    std::array<clDrawNode const*, TAIL_NODE_COUNT> m_tailNode{};
    std::array<clMatrix44f, TAIL_NODE_COUNT> m_tailLocal;
};
