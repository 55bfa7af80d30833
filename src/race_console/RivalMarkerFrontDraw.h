#pragma once

#include "race_console/RivalMarkerCommon.h"
#include "race_console/stFotaviData.h"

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

// One quad of a marker picture with the layout, placed by matrix (row vectors: v x matrix), blended
// at alpha over the scene without depth test or depth writes.
void DrawMarkerQuad(int image, stFotaviData const& layout, clMatrix44f const& matrix, float alpha);

// What both front managers build first: the frame picture loaded, the marker program with its
// samplers on units 0 (picture) and 1 (scene depth), and one marker per entry showing images[i].
void CreateFrontMarkers(std::unique_ptr<clRivalMarkerFront> (&markers)[ENTRY_COUNT],
                        std::unique_ptr<clShader>* shader, int const (&images)[ENTRY_COUNT]);
// The other way round: the markers (which give back their pictures), the program, the frame.
void DeleteFrontMarkers(std::unique_ptr<clRivalMarkerFront> (&markers)[ENTRY_COUNT],
                        std::unique_ptr<clShader>* shader);

// The row "Front" of the tuning sheet; every value 0 without it.
struct stFrontRow {
    float scale_max = 0.0f;
    float scale_min = 0.0f;
    float dist_max = 0.0f;  // m
    float dist_min = 0.0f;  // m
    float height = 0.0f;    // scene units
    float alpha_dist = 0.0f;  // m
};
stFrontRow ReadFrontRow();

// The size for a distance: the line from (dist_min, scale_min) to (dist_max, scale_max) held in
// the range of the two sizes.
float FrontSize(float distance, float distMin, float scaleMin, float distMax, float scaleMax);

}  // namespace nsRivalMarker
