#pragma once

#include "Geo/geoCMatrix.h"
#include "Geo/geoCVector3.h"
#include "game/car_interface/carSeqStatus.h"

namespace vx {

class CBodyBasic;
class CSlit;
struct SLxPacketRival;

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

// The part of a race-packet car record that every car driven on this cabinet fills alike: the
// drawn body's orientation (axis order 4) and position (mm), the spin of wheels 0 (front) and 2
// (rear), the four suspension strokes, and the tracker's odometer, lateral position and area
// (0 when the tracker has none). Steering, odometer rate and best, height, sound, flags and
// motion are each car's own.
void SetLxPacketPlace(SLxPacketRival* out, geo::CMatrix const& pose, geo::CVector3 const& position,
                      CBodyBasic const& body, CSlit const& slit);

}  // namespace vx
