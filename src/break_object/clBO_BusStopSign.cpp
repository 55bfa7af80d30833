/*
 * Supplies the broken box and model name to clBO_SignObject, which handles the hit.
 */
#include "break_object/clBO_BusStopSign.h"

namespace {

// The broken shape the object tumbles and rests on once broken.
constexpr float BROKEN_CORNERS[8][3] = {
    {0.2093f, -4.58f, -6.2196f},
    {-2.5331f, -4.58f, -6.2196f},
    {-2.5331f, -11.09f, 1.8671f},
    {0.2093f, -11.09f, 1.8671f},
    {4.0926f, 12.8087f, 3.9862f},
    {-0.1763f, 12.8087f, 3.9862f},
    {-0.1763f, 8.024f, 7.7072f},
    {4.0926f, 8.024f, 7.7072f}};
// The box leans, so these must be recomputed whenever a corner moves. Face 5 follows the edge from
// corner 4 to 7, (-4.7847, 3.721) in y and z, giving (0.6139, 0.7894).
constexpr float BROKEN_NORMALS[6][3] = {
    {0.0f, 0.506178f, -0.862429f},
    {-0.993091f, 0.091409f, 0.073587f},
    {0.0f, -0.292205f, 0.956356f},
    {0.972916f, -0.141909f, -0.182476f},
    {0.0f, -0.778956f, -0.627079f},
    {0.0f, 0.613896f, 0.789387f}};

}  // namespace

clBO_BusStopSign::clBO_BusStopSign(stEditorObjectInfo const& info, clCSVObject const& csv)
    : clBO_SignObject(TYPE, info, csv, BREAK_MODEL_INDEX, "bo_busstopsign_break", BROKEN_CORNERS, BROKEN_NORMALS) {}
