#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"

// Matrix and rotation helpers of the node tree, the motion player and the draw manager.
namespace nsDrawMath {

// A rotation as a unit quaternion, w first.
struct stQuaternion {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// T(translation) x Rz x Ry x Rx x S(scale) for column vectors, in OpenGL order.
clMatrix44f TransformMatrix(clVector3f const& scale, clVector3f const& rotation, clVector3f const& translation);

// The general inverse by cofactors. A singular matrix (determinant 0, or a result that is not
// finite) has no inverse: out becomes the identity and the answer is false, so a degenerate
// rest or bind pose leaves its vertices where they are instead of scaling them by the cofactors.
bool InvertMatrix(clMatrix44f const& m, clMatrix44f& out);

// The determinant of m.
float Determinant(clMatrix44f const& m);

// The quaternion the node tree keeps for rotation angles (radians): the conjugate of Rz x Ry x Rx,
// built from the negated half angles.
stQuaternion RotationQuaternion(clVector3f const& rotation);

// The matrix of a pose: rotation from the stored quaternion, then scale per axis, then translation.
clMatrix44f PoseMatrix(stQuaternion const& q, clVector3f const& scale, clVector3f const& translation);

// a x b with the last row of the result forced to (0, 0, 0, 1).
clMatrix44f AffineProduct(clMatrix44f const& a, clMatrix44f const& b);

// The full affine transform of a point by a column-major matrix (w taken as 1, no division).
clVector3f TransformPoint(clMatrix44f const& m, clVector3f const& p);

// The part of the screen some geometry covers, in normalised device coordinates (-1..1 on both
// axes, y up); empty until something is added.
struct stScreenArea {
    float left = 1.0f;
    float bottom = 1.0f;
    float right = -1.0f;
    float top = -1.0f;

    bool isEmpty() const { return left > right || bottom > top; }
    void addWhole();
    void add(stScreenArea const& other);
    // A point through the column-major clip matrix (projection x model-view). A point at or behind
    // the eye makes the whole screen count: a triangle through it can cover any part. Points
    // beyond the screen's edges widen the area only to the edges.
    void addPoint(clMatrix44f const& clip, clVector3f const& p);
};

// The largest squared length of the first three columns (the largest axis scale, squared).
float LargestAxisScaleSquared(clMatrix44f const& m);

}  // namespace nsDrawMath
