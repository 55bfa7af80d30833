/*
 * Builds affine row-vector frames from raw rows, a single-axis turn, Euler angles, an axis with an
 * angle, or a viewpoint, and composes and applies them. The Set overloads and LookAt write the
 * position row, while Transpose and Orthogonize clear it. Methods change the matrix in place and
 * return it for chaining, except the GetMul overloads, which return a new value.
 */
#include "Geo/geoCMatrix.h"

#include "Geo/geoCEuler.h"

#include <cmath>
#include <utility>

namespace geo {

namespace {

CVector3 Normalize(CVector3 const& v) {
    return v.Normalized();
}

}  // namespace

CMatrix& CMatrix::Set(RwMatrix const* source) {
    SetRow(0, source->right);
    SetRow(1, source->up);
    SetRow(2, source->at);
    SetRow(3, source->pos);
    return *this;
}

// Positive angles turn axis u toward axis w, the next two in cyclic order: for axis 1 (y), u is 2
// and w is 0, so z turns toward x.
CMatrix& CMatrix::Set(CAngle angle, int axis, CVector3 const& position) {
    *this = CMatrix();
    int const u = (axis + 1) % 3;
    int const w = (u + 1) % 3;
    float const c = std::cos(angle.Rad());
    float const s = std::sin(angle.Rad());
    m[u][u] = c;
    m[u][w] = s;
    m[w][u] = -s;
    m[w][w] = c;
    SetRow(3, position);
    return *this;
}

// No reset to identity is needed here, because all nine rotation entries and the position are
// written.
CMatrix& CMatrix::Set(CEuler const& e, CVector3 const& position) {
    int const i = CEuler::eul_order[e.order][0];
    int const j = CEuler::eul_order[e.order][1];
    int const k = CEuler::eul_order[e.order][2];
    bool const odd = (e.order & 1) != 0;
    float const a = odd ? -e.a[i].Rad() : e.a[i].Rad();
    float const b = odd ? -e.a[j].Rad() : e.a[j].Rad();
    float const c = odd ? -e.a[k].Rad() : e.a[k].Rad();
    float const ca = std::cos(a), sa = std::sin(a);
    float const cb = std::cos(b), sb = std::sin(b);
    float const cc = std::cos(c), sc = std::sin(c);
    m[i][i] = cb * cc;
    m[i][j] = cb * sc;
    m[i][k] = -sb;
    m[j][i] = sb * sa * cc - ca * sc;
    m[j][j] = sb * sa * sc + ca * cc;
    m[j][k] = sa * cb;
    m[k][i] = sb * ca * cc + sa * sc;
    m[k][j] = sb * ca * sc - sa * cc;
    m[k][k] = ca * cb;
    SetRow(3, position);
    return *this;
}

CMatrix& CMatrix::Set(CVector3 const& axis, CAngle angle, CVector3 const& position) {
    *this = CMatrix();
    float const length = axis.Length();
    if (length > 0.0f) {
        // The half angle is cut to a whole unit before use: 3 units give 1.5, which becomes 1, so
        // the matrix turns by 2 units.
        float const h = CAngle::ANG2RAD *
                        static_cast<float>(CAngle::Wrap(TruncToInt32(angle.Units() * 0.5f)).Units());
        float const w = std::cos(h);
        // Dividing by the length lets callers pass an axis of any size; x, y, z and w then form a
        // unit quaternion. A zero axis skips this block and leaves the rotation as identity.
        CVector3 const q = axis * (std::sin(h) / length);
        float const x = q.x, y = q.y, z = q.z;
        m[0][0] = w * w + x * x - y * y - z * z;
        m[0][1] = 2 * (x * y + w * z);
        m[0][2] = 2 * (x * z - w * y);
        m[1][0] = 2 * (x * y - w * z);
        m[1][1] = w * w - x * x + y * y - z * z;
        m[1][2] = 2 * (y * z + w * x);
        m[2][0] = 2 * (x * z + w * y);
        m[2][1] = 2 * (y * z - w * x);
        m[2][2] = w * w - x * x - y * y + z * z;
    }
    SetRow(3, position);
    return *this;
}

// The result undoes the rotation only while the three axes are orthonormal.
CMatrix& CMatrix::Transpose() {
    std::swap(m[0][1], m[1][0]);
    std::swap(m[0][2], m[2][0]);
    std::swap(m[1][2], m[2][1]);
    SetRow(3, {0, 0, 0});
    return *this;
}

// The direction of row 2 is kept, row 0 only helps to find y, and x is rebuilt from both. If rows
// 0 and 2 are parallel, y and x come out as zero.
CMatrix& CMatrix::Orthogonize() {
    CVector3 const z = Normalize(Row(2));
    CVector3 const y = Normalize(z.Cross(Row(0)));
    CVector3 const x = y.Cross(z);
    SetRow(0, x);
    SetRow(1, y);
    SetRow(2, z);
    SetRow(3, {0, 0, 0});
    return *this;
}

CMatrix& CMatrix::LookAt(CVector3 const& eye, CVector3 const& target, CVector3 const& up) {
    // z points from the target back to the eye, so the frame looks along its negative z axis. An
    // up vector parallel to z leaves x and y zero.
    CVector3 const z = Normalize(eye - target);
    CVector3 const x = Normalize(up.Cross(z));
    CVector3 const y = z.Cross(x);
    SetRow(0, x);
    SetRow(1, y);
    SetRow(2, z);
    SetRow(3, eye);
    return *this;
}

CMatrix CMatrix::GetMul(CMatrix const& first) const {
    CMatrix out;
    for (int r = 0; r < 3; ++r) {
        // Row r of the first matrix's rotation, carried through this rotation.
        CVector3 const row = Row(0) * first.m[r][0] + Row(1) * first.m[r][1] + Row(2) * first.m[r][2];
        out.SetRow(r, row);
    }
    // The first matrix's position goes through the point overload, so it is rotated and then
    // offset by this position.
    out.SetRow(3, GetMul(first.Row(3)));
    return out;
}

CVector3 CMatrix::GetMul(CVector3 const& p) const {
    return Row(0) * p.x + Row(1) * p.y + Row(2) * p.z + Row(3);
}

CVector2 CMatrix::GetMul(CVector2 const& q) const {
    return {m[0][0] * q.z + m[1][0] * q.x + m[2][0], m[0][1] * q.z + m[1][1] * q.x + m[2][1]};
}

}  // namespace geo
