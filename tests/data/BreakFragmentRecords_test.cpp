// The fragment records of the objects that break into pieces against the generated break models:
// each record's box encloses its node's mesh in the node's frame, and its six normals are unit
// normals of the box's faces in the order -z, -x, +z, +x, bottom, top.
#include "break_object/clBO_ArrowBoard.h"
#include "break_object/clBO_Benti01.h"
#include "break_object/clBO_Benti02.h"
#include "break_object/clBO_BigCone.h"
#include "break_object/clBO_BusStop.h"
#include "break_object/clBO_Hanbai_01.h"
#include "break_object/clBO_Hanbai_02.h"
#include "break_object/clBO_Hanbai_03.h"
#include "break_object/clBO_PlasticFence.h"
#include "draw/MDLRoot.h"
#include "draw/clModelFileCheck.h"
#include "support/SampleTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// One kind of object with its class type removed, so that a single loop can go through all of
// them. The pointers refer to the classes' own tables; nothing is copied.
struct stKindTable {
    char const* model;
    // The length of both arrays below. Entry i of one belongs to entry i of the other.
    int count;
    char const* const* nodeName;
    stBOFragmentParam const* const* record;
};

template <typename T>
stKindTable TableOf() {
    // Works for any class that has these four static members, so a new kind needs only its include
    // and an entry in the test's list.
    return {T::BREAK_MODEL, T::PIECE_COUNT, T::null_name, T::dataTable};
}

// The corners of each face, in the normals' order.
constexpr int FACE_CORNERS[6][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {0, 1, 2, 3}, {4, 5, 6, 7}};

clVector3f Corner(stBOFragmentParam const& r, int i) { return clVector3f(r.box[i][0], r.box[i][1], r.box[i][2]); }
clVector3f Sub(clVector3f a, clVector3f b) { return clVector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
float Dot(clVector3f a, clVector3f b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
clVector3f Cross(clVector3f a, clVector3f b) {
    return clVector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// The average of the listed corners: all 8 give the box's middle, the 4 of a face give the face's
// centre.
clVector3f Centre(stBOFragmentParam const& r, int const* corners, int count) {
    clVector3f sum;
    for (int i = 0; i < count; ++i) {
        clVector3f const c = Corner(r, corners[i]);
        sum = clVector3f(sum.x + c.x, sum.y + c.y, sum.z + c.z);
    }
    return clVector3f(sum.x / count, sum.y / count, sum.z / count);
}

// How far the point lies outside the box's face planes (0 or less: inside).
float Outside(stBOFragmentParam const& r, clVector3f p) {
    int const all[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    clVector3f const middle = Centre(r, all, 8);
    // Starts below any real distance, so the first face always replaces it.
    float worst = -1e9f;
    for (auto const& face : FACE_CORNERS) {
        clVector3f const a = Corner(r, face[0]);
        // The normal comes from the two edges that meet at the face's first corner, towards its
        // second and fourth. It is computed from the corners, not taken from the record, so a
        // wrong normal in the record cannot affect this check.
        clVector3f n = Cross(Sub(Corner(r, face[1]), a), Sub(Corner(r, face[3]), a));
        // The corner lists do not all run the same way round, so the cross product may point
        // inwards. It is turned to point away from the box's middle.
        if (Dot(n, Sub(a, middle)) < 0.0f) n = clVector3f(-n.x, -n.y, -n.z);
        float const length = std::sqrt(Dot(n, n));
        // Dividing by the length gives a signed distance in model units, and the largest over the
        // six faces decides. For a cube with edges of 1, its middle gives -0.5 and a point 0.2
        // beyond one face gives 0.2.
        worst = std::max(worst, Dot(n, Sub(p, a)) / length);
    }
    return worst;
}

TEST(BreakFragmentRecords, EachBoxEnclosesItsNodeMeshAndItsNormalsAreUnitFaceNormalsInOrder) {
    std::string const root = SampleTreeRoot();
    ASSERT_FALSE(root.empty());
    stKindTable const kinds[] = {TableOf<clBO_ArrowBoard>(), TableOf<clBO_Benti01>(),   TableOf<clBO_Benti02>(),
                                 TableOf<clBO_BigCone>(),    TableOf<clBO_BusStop>(),   TableOf<clBO_Hanbai_01>(),
                                 TableOf<clBO_Hanbai_02>(),  TableOf<clBO_Hanbai_03>(), TableOf<clBO_PlasticFence>()};
    int records = 0;
    for (stKindTable const& kind : kinds) {
        std::string const path = root + "/data/model/effect/break_object_after/" + kind.model + ".bin";
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses round the first iterator keep this from being parsed as a function
        // declaration. The view and the model below point into this string, so it has to stay
        // alive for the whole pass.
        std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        clByteView const view(reinterpret_cast<uint8_t const*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        // The check comes first because it also finds the root that MDLRoot is built from.
        stModelFileCheck const check = clModelFileCheck::CheckModel(view);
        ASSERT_TRUE(check.accepted) << path;
        MDLRoot const model(view, check.root);
        for (int i = 0; i < kind.count; ++i) {
            SCOPED_TRACE(std::string(kind.model) + " " + kind.nodeName[i]);
            stBOFragmentParam const& record = *kind.record[i];
            // Stays empty unless a name matches, which is what the ASSERT after the search tests.
            MDLNode node;
            for (int32_t n = 0; n < model.namedNodeCount(); ++n) {
                stMDLNamedNode const named = model.namedNode(n);
                if (named.name != nullptr && std::strcmp(named.name, kind.nodeName[i]) == 0) node = named.node;
            }
            ASSERT_TRUE(node) << "the node is missing";
            // Without this a node with no meshes would pass, since the loops below would check
            // nothing.
            ASSERT_GT(node.meshCount(), 0u);
            for (uint32_t m = 0; m < node.meshCount(); ++m) {
                teFileArray<float> const positions = node.mesh(m).positions();
                // Three floats make a vertex. The bound v + 2 keeps the last read inside the array
                // even when the size is not a multiple of 3.
                for (uint32_t v = 0; v + 2 < positions.size(); v += 3) {
                    clVector3f const p(positions[v], positions[v + 1], positions[v + 2]);
                    // Points on a face give about 0, so the small tolerance absorbs rounding in
                    // the distances.
                    EXPECT_LE(Outside(record, p), 1e-4f) << "vertex " << v / 3;
                }
            }
            int const all[8] = {0, 1, 2, 3, 4, 5, 6, 7};
            clVector3f const middle = Centre(record, all, 8);
            for (int f = 0; f < 6; ++f) {
                clVector3f const n(record.normal[f][0], record.normal[f][1], record.normal[f][2]);
                EXPECT_NEAR(std::sqrt(Dot(n, n)), 1.0f, 1e-4f) << "normal " << f;
                // A positive product means the normal points to the same side of the middle as the
                // face with its index. Normals stored for opposite faces in swapped order, or
                // pointing inwards, give a negative one.
                EXPECT_GT(Dot(n, Sub(Centre(record, FACE_CORNERS[f], 4), middle)), 0.0f) << "normal " << f;
            }
            ++records;
        }
    }
    // Guards the loops themselves: if a kind lost pieces or dropped out of the list, all the
    // checks above could still pass.
    EXPECT_EQ(records, 32) << "the arrow board's right panel and the 31 others";
}

}  // namespace
