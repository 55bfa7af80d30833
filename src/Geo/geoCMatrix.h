#pragma once

#include "Geo/geoCAngle.h"
#include "Geo/geoCVector2.h"
#include "Geo/geoCVector3.h"

namespace geo {

class CEuler;

// The same four rows as CMatrix (right, up, at, position), as handed to the debug output.
struct RwMatrix {
    CVector3 right;
    CVector3 up;
    CVector3 at;
    CVector3 pos;
};

// An affine frame: rows 0..2 the x, y and z axes, row 3 the position. Points are row vectors:
// p maps to p.x row0 + p.y row1 + p.z row2 + row3. As a 2-D transform, floats 0 and 1 of rows 0
// and 1 are the axes and floats 0 and 1 of row 2 the translation.
class CMatrix {
public:
    float m[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};

    CMatrix& Set(RwMatrix const* source);
    CMatrix& Set(CAngle angle, int axis, CVector3 const& position);
    CMatrix& Set(CEuler const& euler, CVector3 const& position);
    CMatrix& Set(CVector3 const& axis, CAngle angle, CVector3 const& position);
    CMatrix& Transpose();
    CMatrix& Orthogonize();
    CMatrix& LookAt(CVector3 const& eye, CVector3 const& target, CVector3 const& up);

    // This matrix applied after the argument.
    CMatrix GetMul(CMatrix const& first) const;
    CVector3 GetMul(CVector3 const& point) const;
    CVector2 GetMul(CVector2 const& point) const;

    CVector3 Row(int r) const { return {m[r][0], m[r][1], m[r][2]}; }
    void SetRow(int r, CVector3 const& v) {
        m[r][0] = v.x;
        m[r][1] = v.y;
        m[r][2] = v.z;
    }
};

}  // namespace geo
