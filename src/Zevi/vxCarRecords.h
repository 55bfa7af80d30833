#pragma once

#include "Geo/geoCMatrix.h"
#include "Geo/geoCVector3.h"
#include "game/car_interface/carSeqStatus.h"

namespace vx {

class CBodyBasic;

// Pieces of the display-side records that every car replayed or driven without the player's
// car model fills the same way. Positions are handed in mm and stored in display units (x 0.01).

// The body matrix of the display record: the pose turned half a turn about its vertical axis (the
// car models face the other way), placed at the position.
void SetDispBody(SInfoCarDisp* out, geo::CMatrix const& pose, geo::CVector3 const& position);
// The four wheels of the display record in the basic body's order: world matrix with the spin
// about the axle, drawing matrix in the body frame, spin angle in radians.
void SetDispWheels(SInfoCarDisp* out, CBodyBasic const& body);
// The camera record's view matrix: the inverse of the frame `pose` placed at `eye`; a degenerate
// frame gives the zero matrix. Distance 5, the blur and spare values 0.
void SetCameraView(SInfoCarCamera* out, geo::CMatrix const& pose, geo::CVector3 const& eye, float fov);

}  // namespace vx
