/*
 * Checks the node tree of a drawn object: name lookup, visibility and culling, pose blending, bone
 * links and playing motions. Build writes a stModelDesc to a model file and loads it back as a
 * clDrawObject, so the tests see nodes as the loader makes them. Drawing is judged by the number
 * of recorded draw calls, mostly through DrawnMeshes, which sets up the view and places the object
 * first. In the pose tests setMotion only changes the stored pose; effectMotion then turns it into
 * the node matrices.
 */
#include "draw/DrawMath.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawNodeAnim.h"
#include "draw/clDrawObject.h"

#include "DrawTestSupport.h"
#include "support/ScopedServicingApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using nsDrawTest::MakeNode;
using nsDrawTest::MakeQuadMesh;
using nsToolkit::stModelDesc;
using nsToolkit::stNodeDesc;

// Objects are owned by the test bodies and so are destroyed before the base fixture tears down the
// environment and the recorder.
class clDrawNodeTest : public nsDrawTest::clDrawLogicTest {
protected:
    std::unique_ptr<clDrawObject> Build(stModelDesc const& model, bool animated = false) {
        // Each call gets its own file name, so a test can load several models side by side.
        std::string const path = m_environment->writeModel("model" + std::to_string(m_count++) + ".mdl", model);
        auto object = std::make_unique<clDrawObject>(path.c_str(), animated, false, false, COURSE_ID_NONE);
        // A fatal assertion cannot be used in a function that returns a value, so a failed load is
        // reported here and the test continues with the object.
        EXPECT_TRUE(object->isLoaded());
        return object;
    }

    // Draws object placed at z = -10 in front of a 60-degree view and returns the draw calls made.
    int DrawnMeshes(clDrawObject& object) {
        m_environment->setupView(128, 128);
        (*object.getMatrix())[14] = -10.0f;
        // Clearing right before the draw leaves only this draw's calls in the count, so a test can
        // call the function repeatedly and compare the results.
        m_recorder->clear();
        object.draw(true, true);
        return drawCalls();
    }

    static stNodeDesc MeshNode(std::string const& name, std::array<float, 3> translation = {0, 0, 0}) {
        stNodeDesc node = MakeNode(name, translation);
        node.meshes.push_back(MakeQuadMesh(0.5f, 0));
        return node;
    }

    static stModelDesc WithMaterial() {
        stModelDesc model;
        model.materials.resize(1);
        return model;
    }

    int m_count = 0;
};

// Four nodes in two top-level branches. The body and the wheel have both a mesh and a motion name;
// the door and the shadow have neither, which lets tests tell the full name list from the motion
// list.
stModelDesc Car() {
    stModelDesc model;
    model.materials.resize(1);
    stNodeDesc body = MakeNode("car.body");
    body.motionNamed = true;
    body.meshes.push_back(MakeQuadMesh(1.0f, 0));
    stNodeDesc wheel = MakeNode("car.wheel_fl", {1, 0, 0});
    wheel.motionNamed = true;
    wheel.meshes.push_back(MakeQuadMesh(0.25f, 0));
    stNodeDesc door = MakeNode("door", {0, 1, 0});
    body.children = {wheel, door};
    model.topNodes = {body, MakeNode("shadow")};
    return model;
}

TEST_F(clDrawNodeTest, NamedNodesAreFoundByWholeNameOrByTheirLastPart) {
    auto object = Build(Car());
    clDrawNode* const body = object->getTopNode(0);
    clDrawNode* const wheel = body->getChild(0);
    clDrawNode* const door = body->getChild(1);

    EXPECT_EQ(object->getNamedNode("car.body"), body);
    EXPECT_EQ(object->getNamedNode("body"), nullptr) << "whole names only";
    // The second lookup compares only what follows the dot, so "body" finds "car.body".
    EXPECT_EQ(object->getNamedNode2("body"), body);
    EXPECT_EQ(object->getNamedNode2("wheel_fl"), wheel);
    EXPECT_EQ(object->getNamedNode2("door"), door) << "a name without a dot is compared whole";
    EXPECT_EQ(object->getNamedNode(nullptr), nullptr);
    EXPECT_EQ(object->getNamedNode("car.BODY"), nullptr) << "case-sensitive";
    EXPECT_EQ(object->getMatrix("door"), door->getMatrix());
    // Element 13 is the y translation, which Car sets to 1 for the door.
    EXPECT_FLOAT_EQ((*object->getMatrix2("door"))[13], 1.0f);
    EXPECT_EQ(object->getMatrix("nothing"), nullptr);

    // The motion list holds only the motion-named nodes.
    EXPECT_EQ(object->getNode("car.wheel_fl"), wheel);
    EXPECT_EQ(object->getNode2("wheel_fl"), wheel);
    // The door is in the list of all named nodes but is not motion-named, so this lookup must miss
    // it.
    EXPECT_EQ(object->getNode("door"), nullptr);

    // Nodes link themselves after their descendants.
    std::vector<std::string> order;
    for (clDrawNamedNode const& entry : object->getNamedNodes()) {
        order.push_back(entry.name);
    }
    // Siblings keep their order and a parent follows its children: wheel, door, then body, then
    // the next top node.
    EXPECT_EQ(order, (std::vector<std::string>{"car.wheel_fl", "door", "car.body", "shadow"}));
    EXPECT_EQ(object->getMaterial(0), object->getMaterial(0));
    EXPECT_NE(object->getMaterial(0), nullptr);
    // The model has one material, so the indices just past either end must give null.
    EXPECT_EQ(object->getMaterial(1), nullptr);
    EXPECT_EQ(object->getMaterial(-1), nullptr);
}

TEST_F(clDrawNodeTest, ANodeListedTwiceIsBoundOnceUnderItsFirstName) {
    stModelDesc model = WithMaterial();
    model.topNodes = {MeshNode("first"), MeshNode("second")};
    // The descriptor gives each node a name of its own, so a node that is listed twice has to be
    // made by patching the written bytes.
    std::string bytes = nsToolkit::WriteModel(model);
    // Point the second entry of the named table at the first entry's node.
    uint32_t const root = nsDrawTest::Get32(bytes, 8);
    // The word at byte 8 locates the root, and the word at root + 20 locates the table of names.
    uint32_t const table = nsDrawTest::Get32(bytes, root + 20);
    // Entries are 8 bytes long with the node at byte 4, so entry 1's node at table + 12 is
    // overwritten with entry 0's at table + 4. The name "second" stays in the table.
    nsDrawTest::Put32(bytes, table + 8 + 4, nsDrawTest::Get32(bytes, table + 4));
    std::string const path = m_environment->file("twice.mdl");
    nsDrawTest::WriteBytes(path, bytes);
    clDrawObject object(path.c_str(), false, false, false, COURSE_ID_NONE);

    // This has to be a fatal assertion because the next line reads element 0.
    ASSERT_EQ(object.getNamedNodes().size(), 1u);
    EXPECT_STREQ(object.getNamedNodes()[0].name, "first");
    EXPECT_EQ(object.getNamedNode("first"), object.getTopNode(0));
    EXPECT_EQ(object.getNamedNode("second"), nullptr);
}

TEST_F(clDrawNodeTest, NodesOutsideTheViewAreNotDrawn) {
    stModelDesc model = WithMaterial();
    // At distance 10 a 60-degree view reaches 10 * tan(30°), about 5.8, to each side, so x = 50 is
    // far outside. The third node ends up at z = -10 + 20 = 10, behind the viewer.
    model.topNodes = {MeshNode("centre"), MeshNode("far right", {50, 0, 0}), MeshNode("behind", {0, 0, 20})};
    auto object = Build(model);
    EXPECT_EQ(DrawnMeshes(*object), 1);

    (*object->getTopNode(1)->getMatrix())[12] = 2.0f;  // owners move parts by writing local matrices
    // At x = 2 the quad of half size 0.5 lies well inside the 5.8, and the new matrix counts on
    // the very next draw.
    EXPECT_EQ(DrawnMeshes(*object), 2);
}

TEST_F(clDrawNodeTest, AHiddenNodeHidesItsChildrenButNotItsGrandchildren) {
    stModelDesc model = WithMaterial();
    stNodeDesc parent = MeshNode("parent");
    // Zero takes away the visible bit. The loader still marks the branch as holding meshes, or the
    // walk would not get as far as the grandchild.
    parent.flag = 0;
    stNodeDesc child = MeshNode("child");
    child.children = {MeshNode("grandchild")};
    parent.children = {child};
    model.topNodes = {parent};
    auto object = Build(model);
    // A node's meshes need its own visible bit and its parent's. The parent fails the first
    // condition and the child the second, while the grandchild meets both.
    EXPECT_EQ(DrawnMeshes(*object), 1);
    EXPECT_EQ(clMatrixStack::getInstance()->GetEntryCount(MATRIX_MODEL), 1) << "every push was popped";
}

// Owners show a node with its subtree by setting both bits and hide it by clearing both; clearing
// the first bit alone hides only the node's own meshes (and those of its children).
TEST_F(clDrawNodeTest, SettingAndClearingFlagBitsShowsAndHidesANode) {
    stModelDesc model = WithMaterial();
    stNodeDesc part = MeshNode("part");
    part.flag = 0;
    part.children = {MeshNode("part child")};
    model.topNodes = {MeshNode("body"), part};
    auto object = Build(model);
    clDrawNode& node = *object->getNamedNode("part");
    std::uint32_t const both = clDrawNode::FLAG_VISIBLE | clDrawNode::FLAG_HAS_MESHES;
    // Only the body is drawn: the part is hidden, and its child is hidden with it.
    EXPECT_EQ(DrawnMeshes(*object), 1);

    node.setFlags(both, true);
    EXPECT_EQ(node.getFlags() & both, both);
    EXPECT_EQ(DrawnMeshes(*object), 3);

    // The count drops from 3 to 1 because the child's quad depends on the part's visible bit as
    // well.
    node.setFlags(clDrawNode::FLAG_VISIBLE, false);
    EXPECT_EQ(node.getFlags() & both, clDrawNode::FLAG_HAS_MESHES);
    EXPECT_EQ(DrawnMeshes(*object), 1);

    node.setFlags(both, false);
    EXPECT_EQ(node.getFlags() & both, 0u);
    EXPECT_EQ(DrawnMeshes(*object), 1);
    // The child now has both bits set, but the walk stops at the part and does not reach it.
    object->getNamedNode("part child")->setFlags(both, true);
    EXPECT_EQ(DrawnMeshes(*object), 1) << "a cleared second bit skips the whole subtree";
}

TEST_F(clDrawNodeTest, BranchesWithoutMeshesAreSkipped) {
    stModelDesc model = WithMaterial();
    stNodeDesc holder = MeshNode("holder");
    holder.children = {MakeNode("empty"), MakeNode("bare")};
    model.topNodes = {holder, MakeNode("nothing")};
    auto object = Build(model);
    EXPECT_EQ(object->getTopNode(0)->getFlags() & clDrawNode::FLAG_HAS_MESHES, clDrawNode::FLAG_HAS_MESHES);
    // A bare child does not get the bit from its parent; the bit tells about the node's own
    // branch.
    EXPECT_EQ(object->getTopNode(0)->getChild(0)->getFlags() & clDrawNode::FLAG_HAS_MESHES, 0u);
    EXPECT_EQ(object->getTopNode(1)->getFlags() & clDrawNode::FLAG_HAS_MESHES, 0u);
    m_environment->setupView(128, 128);
    m_recorder->clear();
    // The node is drawn directly, without the object's own draw around it, so the stack shows what
    // this branch alone leaves behind.
    object->getTopNode(1)->draw(true, 1.0f, clVector3f(), true);
    EXPECT_EQ(clMatrixStack::getInstance()->GetEntryCount(MATRIX_MODEL), 1) << "not even a push";
    EXPECT_EQ(DrawnMeshes(*object), 1);
}

TEST_F(clDrawNodeTest, WithoutPostureMatricesNodesDrawInTheirParentsFrame) {
    stModelDesc model = WithMaterial();
    model.topNodes = {MeshNode("moved away", {50, 0, 0})};
    auto object = Build(model);
    EXPECT_EQ(DrawnMeshes(*object), 0);
    // The switch is global and returns its former value, which is put back below so that later
    // tests keep their culling. The check in between is non-fatal, so the restoring line is
    // reached even if it fails.
    bool const previous = SetCalcPostureMatrix(false);
    EXPECT_EQ(DrawnMeshes(*object), 1) << "the translation is not applied and the node is in view";
    SetCalcPostureMatrix(previous);
}

TEST_F(clDrawNodeTest, AnimatedNodesAreNeverCulled) {
    stModelDesc model = WithMaterial();
    model.topNodes = {MeshNode("far right", {50, 0, 0})};
    // A static object culls the same node at x = 50, as the tests above show; the animated flag is
    // the only difference.
    auto object = Build(model, true);
    EXPECT_EQ(DrawnMeshes(*object), 1);
}

TEST_F(clDrawNodeTest, AMissingModelDrawsNothingAndLeavesNoState) {
    clDrawObject object(m_environment->file("absent.mdl").c_str(), false, false, false, COURSE_ID_NONE);
    EXPECT_FALSE(object.isLoaded());
    EXPECT_EQ(object.getNamedNode("anything"), nullptr);
    EXPECT_EQ(object.getMaterial(0), nullptr);
    // DrawnMeshes writes to the object's matrix, so an object that failed to load must still have
    // one.
    EXPECT_EQ(DrawnMeshes(object), 0);
    clDrawManager const& manager = *clDrawManager::getInstance();
    EXPECT_EQ(manager.getCurrentMaterial(), nullptr);
    EXPECT_EQ(manager.getCurrentProgram(), nullptr);
    EXPECT_FALSE(manager.isShaderPass());
    EXPECT_EQ(clMatrixStack::getInstance()->GetEntryCount(MATRIX_MODEL), 1);
    // Owners may clear and apply motions without checking whether the model was loaded.
    object.setMotion(nullptr);
    object.effectMotion();
}

TEST_F(clDrawNodeTest, ShadowAndMeshOnlyPassesRestoreTheObjectMatrixExactly) {
    auto object = Build(Car());
    clMatrix44f& matrix = *object->getMatrix();
    matrix[12] = 0.1f;
    // Adding an offset and subtracting it again would not restore this value: 1e-7 - 2.5 rounds to
    // -2.5 in a float, which leaves 0 afterwards. Only a saved copy of the matrix passes the
    // comparison below.
    matrix[13] = 1e-7f;
    matrix[14] = -10.3f;
    clMatrix44f const before = matrix;
    m_environment->setupView(128, 128);
    m_recorder->clear();
    object->drawShadow(0.0f, 0.0f);
    // Comparing bytes admits no tolerance and would even tell -0 from 0.
    EXPECT_EQ(std::memcmp(matrix.data(), before.data(), sizeof before.m), 0);
    EXPECT_EQ(drawCalls(), 2) << "the body and the wheel, culled or not";
    object->drawShadow(0.3f, -2.5f);
    object->drawMeshOnly(1.7f, 0.9f);
    EXPECT_EQ(std::memcmp(matrix.data(), before.data(), sizeof before.m), 0);
    // Both passes must pop each render state they push.
    EXPECT_EQ(clRenderState::getInstance()->GetPushDepth(), 0);
}

TEST_F(clDrawNodeTest, ABoneLinkedToItsOwnSkinnedNodeFillsBothEnds) {
    stModelDesc model = WithMaterial();
    model.topNodes = {MeshNode("root")};
    model.topNodes[0].children = {MeshNode("bone")};
    // A link names the skinned node, the bone node and the bone's index. In the first link both
    // names are "root", so one node has to fill both ends.
    model.bones = {{"root", "root", 3}, {"root", "bone", 5}};
    auto object = Build(model, true);
    ASSERT_EQ(object->getBoneLinkCount(), 2);
    EXPECT_EQ(object->getBoneLink(0).skinnedNode, object->getTopNode(0));
    EXPECT_EQ(object->getBoneLink(0).boneNode, object->getTopNode(0));
    EXPECT_EQ(object->getBoneLink(0).boneIndex, 3);
    EXPECT_EQ(object->getBoneLink(1).boneNode, object->getTopNode(0)->getChild(0));

    // The same description is loaded without the animated flag, so the missing links come from the
    // flag and not from the model.
    auto staticObject = Build(model, false);
    EXPECT_EQ(staticObject->getBoneLinkCount(), 0) << "only animated objects keep bone links";
}

// The object must have been built with animated = true; for other nodes the cast gives null and
// the expectation fails.
clDrawNodeAnim& AnimatedNode(clDrawObject& object) {
    auto* const node = dynamic_cast<clDrawNodeAnim*>(object.getTopNode(0));
    EXPECT_NE(node, nullptr);
    return *node;
}

TEST_F(clDrawNodeTest, ThePoseAtRestGivesTheRestMatrix) {
    stModelDesc model = WithMaterial();
    stNodeDesc node = MeshNode("joint", {1, 2, 3});
    node.rotation = {0.3f, -1.1f, 2.0f};
    node.scale = {2.0f, 0.5f, 1.5f};
    model.topNodes = {node};
    auto object = Build(model, true);
    clDrawNodeAnim& joint = AnimatedNode(*object);
    // The base matrix is copied before effectMotion runs, so the comparison is with the value from
    // loading.
    clMatrix44f const base = *joint.getBaseMatrix();
    // No motion has been set, so the matrix is rebuilt from the initial pose. That pose holds its
    // rotation as a quaternion, hence the tolerance instead of exact equality.
    joint.effectMotion();
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR((*joint.getMatrix())[i], base[i], 1e-5) << "element " << i;
    }
    // The scale differs on each axis and is combined with a rotation, so an inverse that handled
    // only uniform scales would fail here.
    clMatrix44f const product = MultiplyMatrix(joint.getRestMatrix(), joint.getInverseRestMatrix());
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(product[i], clMatrix44f::Identity()[i], 1e-5) << "element " << i;
    }
}

TEST_F(clDrawNodeTest, HalfBlendsTwiceGoThreeQuartersOfTheWay) {
    stModelDesc model = WithMaterial();
    model.topNodes = {MeshNode("joint")};
    auto object = Build(model, true);
    clDrawNodeAnim& joint = AnimatedNode(*object);
    MDLTransform target;
    target.scale = {3.0f, 1.0f, 5.0f};
    target.translation = {4.0f, -8.0f, 0.0f};
    target.rotation = {0.0f, 0.0f, 1.0f};
    // Each call covers half of the remaining distance: x scale goes 1, 2, 2.5, z scale 1, 3, 4,
    // and x translation 0, 2, 3. A blend from the rest pose each time would stop at 2, 3 and 2.
    joint.setMotion(target, 0.5f);
    joint.setMotion(target, 0.5f);
    EXPECT_FLOAT_EQ(joint.getPoseScale().x, 2.5f);
    EXPECT_FLOAT_EQ(joint.getPoseScale().z, 4.0f);
    EXPECT_FLOAT_EQ(joint.getPoseTranslation().x, 3.0f);
    EXPECT_FLOAT_EQ(joint.getPoseTranslation().y, -6.0f);
    nsDrawMath::stQuaternion const q = joint.getPoseRotation();
    EXPECT_NEAR(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1.0f, 1e-6) << "stays a unit rotation";

    joint.setMotion(target, 0.0f);
    EXPECT_FLOAT_EQ(joint.getPoseScale().x, 2.5f) << "weight 0 does nothing";
    joint.setMotion(target, 1.0f);
    EXPECT_FLOAT_EQ(joint.getPoseScale().x, 3.0f) << "weight 1 takes the target";
    // Without a target the blend goes towards the rest pose, so scale 3 moves halfway to 1.
    joint.setMotion(0.5f);
    EXPECT_FLOAT_EQ(joint.getPoseScale().x, 2.0f) << "halfway back to the rest pose";
}

TEST_F(clDrawNodeTest, BlendingTowardsTheSameRotationLeavesItUntouched) {
    stModelDesc model = WithMaterial();
    model.topNodes = {MeshNode("joint")};
    auto object = Build(model, true);
    clDrawNodeAnim& joint = AnimatedNode(*object);
    MDLTransform same;  // the rest rotation: d = 1
    same.translation = {2.0f, 0.0f, 0.0f};
    // A spherical blend divides by the sine of the angle between the rotations, which is 0 for
    // both d = 1 and d = -1. The exact comparisons demand that the rotation is left alone, while
    // the translation still blends from 0 to 1.
    joint.setMotion(same, 0.5f);
    EXPECT_EQ(joint.getPoseRotation().w, 1.0f);
    EXPECT_FLOAT_EQ(joint.getPoseTranslation().x, 1.0f);
    MDLTransform opposite;  // a full turn: the negated quaternion, d = -1
    // The half angle is pi, so w is -1 and x almost 0. That is the same orientation as the
    // identity, and blending towards it component by component would pass through zero.
    opposite.rotation = {static_cast<float>(2.0 * M_PI), 0.0f, 0.0f};
    joint.setMotion(opposite, 0.5f);
    EXPECT_EQ(joint.getPoseRotation().w, 1.0f);
    EXPECT_EQ(joint.getPoseRotation().x, 0.0f);
}

// A degenerate rest pose (a scale of 0) has no inverse: the identity stands in for it, where the
// undivided cofactor matrix would scale skinned vertices by arbitrary amounts.
TEST_F(clDrawNodeTest, ASingularRestMatrixGetsTheIdentityAsItsInverse) {
    stModelDesc model = WithMaterial();
    stNodeDesc flat = MeshNode("flat", {1, 2, 3});
    flat.scale = {0.0f, 2.0f, 2.0f};
    // The bind pose is made singular as well, because its inverse is computed and checked
    // separately from that of the rest pose.
    flat.bindScale = {0.0f, 1.0f, 1.0f};
    model.topNodes = {flat};
    auto object = Build(model, true);
    clDrawNodeAnim& node = AnimatedNode(*object);
    EXPECT_EQ(node.getInverseRestMatrix(), clMatrix44f::Identity());
    EXPECT_EQ(node.getInverseBindMatrix(), clMatrix44f::Identity());

    clMatrix44f cofactorProbe = nsDrawMath::TransformMatrix({0.0f, 2.0f, 2.0f}, {}, {1, 2, 3});
    clMatrix44f inverse;
    // InvertMatrix reports the failure and also fills its output, so a caller that ignores the
    // result still gets the identity.
    EXPECT_FALSE(nsDrawMath::InvertMatrix(cofactorProbe, inverse));
    EXPECT_EQ(inverse, clMatrix44f::Identity());
    // Small but regular scales still invert.
    clMatrix44f const tiny = nsDrawMath::TransformMatrix({0.01f, 0.01f, 0.01f}, {}, {});
    // The determinant is only 0.01 cubed, or 1e-6, and must not be taken for zero; the inverse
    // scale is 1 / 0.01 = 100.
    ASSERT_TRUE(nsDrawMath::InvertMatrix(tiny, inverse));
    EXPECT_NEAR(inverse[0], 100.0f, 1e-3);
}

TEST_F(clDrawNodeTest, ObjectsBlendTwoMotionsByWeight) {
    stModelDesc model = WithMaterial();
    stNodeDesc arm = MeshNode("arm");
    arm.motionNamed = true;
    stNodeDesc leg = MeshNode("leg", {0, -1, 0});
    leg.motionNamed = true;
    model.topNodes = {arm, leg};
    auto object = Build(model, true);

    auto writeMotion = [&](std::string const& name, float x) {
        nsToolkit::stMotionDesc motion;
        motion.lastFrame = 1;
        nsToolkit::stTrackDesc track;
        track.name = "arm";
        // Component 6 is the x translation. The track has no channels, so this value holds at
        // every frame.
        track.base[6] = x;
        motion.tracks = {track};
        return m_environment->writeMotion(name, motion);
    };
    std::string const walk = writeMotion("walk.mtn", 2.0f);
    std::string const run = writeMotion("run.mtn", 6.0f);
    std::unique_ptr<clDrawMotion> walking(object->createMotion(walk.c_str(), 0, 0));
    std::unique_ptr<clDrawMotion> running(object->createMotion(run.c_str(), 0, 0));

    (*object->getTopNode(1)->getMatrix())[13] = 7.0f;  // will be rebuilt from the pose
    // The call without a weight takes the pose all the way to x = 2; the next goes halfway from
    // there to 6, giving 4.
    object->setMotion(walking.get());
    object->setMotion(running.get(), 0.5f);
    object->effectMotion();
    EXPECT_FLOAT_EQ((*object->getNamedNode("arm")->getMatrix())[12], 4.0f);
    // The 7 written into the matrix above is gone, since effectMotion rebuilds the matrix from the
    // pose.
    EXPECT_FLOAT_EQ((*object->getNamedNode("leg")->getMatrix())[13], -1.0f) << "no track: the rest pose";
    // destroyMotion takes over the pointer, so the unique_ptr has to release it first or the
    // motion would be deleted twice. A null motion is accepted too.
    object->destroyMotion(walking.release());
    object->destroyMotion(nullptr);
}

}  // namespace

namespace {

TEST_F(clDrawNodeTest, EveryConstructionGivesTheApplicationItsServicingTurn) {
    ScopedServicingApplication application;
    auto object = Build(Car());
    EXPECT_TRUE(application.serviced());
    // Without the reset the second check would already be satisfied by the first object's turn.
    application.rewind();
    clDrawObject missing(m_environment->file("absent.mdl").c_str(), false, false, false, COURSE_ID_NONE);
    EXPECT_TRUE(application.serviced()) << "even a model that cannot be read";
}

}  // namespace
