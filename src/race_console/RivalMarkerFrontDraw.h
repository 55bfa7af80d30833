#pragma once

#include "race_console/RivalMarkerCommon.h"

#include <functional>
#include <memory>

class clRivalMarkerFront;
class clShader;

namespace nsRivalMarker {

// The frame picture of every front marker.
constexpr int FRAME_IMAGE = 292;

// Draws the front markers that shown() accepts from the farthest car to the nearest (as the
// camera of the current view matrix sees them), each board turned to the camera and standing
// height scene units above its car: photo images[e] first, the frame over it. With an effect
// manager the boards go through the shader with the scene's depth on unit 1; without one through
// the fixed pipeline.
void DrawFrontMarkers(std::unique_ptr<clRivalMarkerFront> const (&markers)[ENTRY_COUNT],
                      int const (&images)[ENTRY_COUNT], clShader const& shader, float height,
                      std::function<bool(int entry)> const& shown);

// The marker matrix of a board: a uniform scale, the camera's rotation (the inverse view with
// its translation row cleared) and the move to position, composed for row vectors
// (S x R x T).
clMatrix44f MarkerMatrix(float scale, clMatrix44f const& inverseView, clVector3f const& position);

// Binds the shader's samplers to units 0 (picture) and 1 (scene depth), leaving no program bound.
void SetupMarkerShader(clShader const& shader);

}  // namespace nsRivalMarker
