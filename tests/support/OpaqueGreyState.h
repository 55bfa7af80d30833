#pragma once

#include "graphics/clRenderState.h"

// Sets the render state for plain geometry the tests draw under what they check: opaque, one grey,
// untextured, unlit, depth tested and written, both faces.
inline void SetOpaqueGreyState(float grey) {
    clRenderState& rs = *clRenderState::getInstance();
    stWriteState write = rs.GetWriteState();
    write.b.is_depth_test = 1;
    write.b.is_depth_mask = 1;
    write.b.is_cull = 0;
    rs.SetWriteState(write);
    stColorState colour = rs.GetColorState();
    colour.b.is_color_blend = 0;
    colour.b.is_color_material = 0;
    colour.color[0] = colour.color[1] = colour.color[2] = grey;
    colour.color[3] = 1.0f;
    rs.SetColorState(colour);
    stTextureState texture = rs.GetTextureState();
    for (auto& unit : texture.unit) unit.enable = 0;
    rs.SetTextureState(texture);
    rs.SetLighting(false);
    rs.Setup();
}
