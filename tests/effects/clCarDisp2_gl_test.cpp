// The car display on the generated sample cars: the fitted parts shown on the body, the paint
// changed in place, the levels of detail chosen by depth with their material masks, the tyres
// posed and spun, the fitted wheels, the kept displays of the resource manager, and the tyres
// following the race engine's wheels through a headless race. GL_TEST_PICTURES=DIR keeps the
// pictures as PPM files.
#include "Zevi/vxCSeq.h"
#include "Zevi/vxSTireDimension.h"
#include "common/clCSVObjectManager.h"
#include "datagen/DataGenerator.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawMesh.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "draw/clModel.h"
#include "effects/clCarData.h"
#include "effects/clCarDisp2.h"
#include "effects/clCarFBOManager.h"
#include "effects/clCarResourceManager.h"
#include "game/CarTypeList.h"
#include "game/car_interface/carSeqStatus.h"
#include "graphics/clMatrixStack.h"
#include "toolkit/HeadlessRace.h"

#include "CarDrawFixture.h"
#include "CarMergeFixture.h"
#include "draw/DrawTestSupport.h"
#include "support/GLTestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int W = GLTestWindow::WIDTH;
constexpr int H = GLTestWindow::HEIGHT;
constexpr float PI = 3.14159265f;
// A shown node has both flags and a hidden one has neither, so a node with just one of them passes
// neither IsShown nor IsHidden.
constexpr std::uint32_t BOTH = clDrawNode::FLAG_VISIBLE | clDrawNode::FLAG_HAS_MESHES;
using emTireID = clCarDispInterface::emTireID;
using emLodID = clCarDispInterface::emLodID;

// Matrices are column-major: elements 12, 13 and 14 belong to the last column, which holds the
// translation. The position checks further down read the same elements.
clMatrix44f Translation(float x, float y, float z) {
    clMatrix44f m = clMatrix44f::Identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// The car turned about y by yaw and about x by pitch (radians), then moved.
clMatrix44f Place(float yaw, float pitch, float x, float y, float z) {
    // A yaw of PI/2 takes the model's +z axis to +x, which gives the side views. A pitch of PI/2
    // takes +y to +z, towards the viewer, which gives the views from above.
    clMatrix44f turn = clMatrix44f::Identity();
    turn[0] = std::cos(yaw);
    turn[2] = -std::sin(yaw);
    turn[8] = std::sin(yaw);
    turn[10] = std::cos(yaw);
    clMatrix44f tilt = clMatrix44f::Identity();
    tilt[5] = std::cos(pitch);
    tilt[6] = std::sin(pitch);
    tilt[9] = -std::sin(pitch);
    tilt[10] = std::cos(pitch);
    // MultiplyMatrix applies its right-hand matrix first, so the car is turned, then tilted, then
    // moved. Were the move applied first, the car would swing around the origin and not turn in
    // place.
    return MultiplyMatrix(Translation(x, y, z), MultiplyMatrix(tilt, turn));
}

// Colour, aero, vinyl and wheel keep the values the parameter is constructed with. The test of the
// fitted wheel relies on that wheel being the standard one, for which a display has no wheel
// models.
clCarConstructParam Car(int car, int wing, int fin, bool nitro) {
    clCarConstructParam param;
    param.SetCarId(car);
    param.SetWingId(wing);
    param.SetFinId(fin);
    param.SetNitro(nitro);
    param.SetStageId(1);
    return param;
}

// The node's name comes from the car sheet, since it differs from car to car. A missing node is a
// failure in itself; without that check an EXPECT_FALSE on the result would pass for a node that
// does not exist.
bool IsShown(clDrawObject* body, clCarData const& data, clCarData::enPartsNull part) {
    clDrawNode const* const node = body->getNamedNode(data.GetPartsNullName(part));
    EXPECT_NE(node, nullptr) << part;
    return node != nullptr && (node->getFlags() & BOTH) == BOTH;
}

// A missing node counts as not hidden, so a lost or misspelt name fails the expectation and does
// not slip through.
bool IsHidden(clDrawNode const* node) { return node != nullptr && (node->getFlags() & BOTH) == 0; }

class CarDisp : public nsCarDrawTest::CarDrawTest {
protected:
    CarDisp() : CarDrawTest({0.3f, 0.8f, 0.5f}) {}

    // Body, tyres, wheels and glass drawn as the car manager draws a car, read back.
    RgbaImage Draw(clCarDisp2& disp, clMatrix44f const& where, char const* picture) {
        // In bytes the clear colour is about 51, 153, 230, which is the background IsSky
        // recognises. Changing one means changing the other.
        ClearWindow(0.2f, 0.6f, 0.9f);
        disp.Update();
        disp.SetMatrix(where);
        clDrawManager& manager = *clDrawManager::getInstance();
        // The draw manager is shared, so its list of transparent meshes is emptied before this
        // picture. The collected meshes are drawn after the opaque body, tyres and wheels, because
        // blending needs what lies behind them to be there already.
        manager.clrAlphaMesh();
        disp.Draw(clCarDispInterface::DRAW_ID_BODY);
        disp.Draw(clCarDispInterface::DRAW_ID_TIRE);
        disp.Draw(clCarDispInterface::DRAW_ID_WHEEL);
        manager.drawAlphaMesh();
        disp.Draw(clCarDispInterface::DRAW_ID_BODY_ALPHA);
        RgbaImage const image = ReadPixels(0, 0, W, H);
        nsCarMergeTest::KeepPicture(image, picture);
        return image;
    }

    // The window pixel of a point of the car's model space under the car matrix.
    static std::pair<int, int> Pixel(clMatrix44f const& where, clVector3f const& point) {
        clMatrixStack const& stack = *clMatrixStack::getInstance();
        // The product applies the car matrix, then the view, then the projection. The last two are
        // read from the stack at the time of the call, so they must be the ones the picture is
        // drawn with.
        clMatrix44f const clip =
            MultiplyMatrix(stack.GetMatrix(MATRIX_PROJECTION), MultiplyMatrix(stack.GetMatrix(MATRIX_VIEW), where));
        clVector4f const p = TransformColumnMajor(clip, clVector4f(point.x, point.y, point.z, 1.0f));
        // Dividing by w gives -1 to 1, which is spread over the window, so a point in the middle
        // lands on W/2, H/2. The y axis is not flipped: row 0 is the bottom row, as in OpenGL.
        // Nothing is clamped, and a point outside the view gives a pixel outside the image.
        return {static_cast<int>((p.x / p.w + 1.0f) * 0.5f * W), static_cast<int>((p.y / p.w + 1.0f) * 0.5f * H)};
    }

    // The model-space centre of the first mesh under a node.
    static clVector3f MeshCentre(clDrawNode const* node) {
        clMatrix44f model;
        node->getModelMatrix(&model);
        // The walk goes down through first children, so the named node need not hold a mesh
        // itself, but a mesh under a second child is not found.
        for (clDrawNode const* n = node; n != nullptr; n = n->getChildCount() > 0 ? n->getChild(0) : nullptr) {
            if (n->getMeshCount() > 0) {
                clVector3f const c = n->getMesh(0)->getBoundCentre();
                // The bound centre is in the space of the node that holds the mesh, so that node's
                // matrix is needed and not the one of the node passed in.
                n->getModelMatrix(&model);
                return clVector3f(model[0] * c.x + model[4] * c.y + model[8] * c.z + model[12],
                                  model[1] * c.x + model[5] * c.y + model[9] * c.z + model[13],
                                  model[2] * c.x + model[6] * c.y + model[10] * c.z + model[14]);
            }
        }
        return clVector3f();
    }

    // The limits leave some room around the clear colour for rounding: red below 70, green from
    // 131 to 169 and blue above 200.
    static bool IsSky(stRGBA p) { return p.b > 200 && p.r < 70 && p.g > 130 && p.g < 170; }
};

// Wing 2 is the straight one and fin 2 a fitted fin, on a race build. Each level is a model with
// its own nodes, so a part switched on one level alone would appear or vanish as the car moves
// away.
TEST_F(CarDisp, TheFittedWingAndFinShowAndTheOtherWingsAndNitroDoNot) {
    clCarDisp2 disp(Car(4, 2, 2, false), false, -1);
    clCarData const data(disp.GetParam(), false);
    for (int lod = 0; lod < 3; ++lod) {
        clDrawObject* const body = disp.GetBodyModel(static_cast<emLodID>(lod));
        ASSERT_NE(body, nullptr) << lod;
        EXPECT_TRUE(IsShown(body, data, clCarData::PARTS_NULL_FIN));
        EXPECT_TRUE(IsShown(body, data, clCarData::PARTS_NULL_GT_WING_STRAIGHT));
        EXPECT_FALSE(IsShown(body, data, clCarData::PARTS_NULL_NORMAL_WING));
        EXPECT_FALSE(IsShown(body, data, clCarData::PARTS_NULL_GT_WING_3D));
        EXPECT_TRUE(IsShown(body, data, clCarData::PARTS_NULL_NORMAL_BONNET));
        EXPECT_TRUE(IsShown(body, data, clCarData::PARTS_NULL_REAR_LAMP_HALF));
        EXPECT_TRUE(IsShown(body, data, clCarData::PARTS_NULL_LIGHT_ON));
        EXPECT_FALSE(IsShown(body, data, clCarData::PARTS_NULL_REAR_LAMP_OFF));
        EXPECT_FALSE(IsShown(body, data, clCarData::PARTS_NULL_LIGHT_OFF));
        EXPECT_TRUE(IsHidden(body->getNamedNode("NITRO")));
    }
    clDrawObject* const high = disp.GetBodyModel(clCarDispInterface::LOD_ID_HIGH);
    // Checked for null first, because two failed lookups would compare equal below.
    ASSERT_NE(disp.GetVaporNode(clCarDispInterface::VAPOR_ID_L), nullptr);
    EXPECT_EQ(disp.GetVaporNode(clCarDispInterface::VAPOR_ID_L), high->getNamedNode("w2_vapor_l"));
    EXPECT_EQ(disp.GetVaporNode(clCarDispInterface::VAPOR_ID_R), high->getNamedNode("w2_vapor_r"));
    EXPECT_EQ(disp.GetVaporNode(static_cast<clCarDispInterface::emVaporID>(2)), nullptr);

    // From the side the fin rises above the rear window.
    clDrawObject* const body = high;
    clMatrix44f const side = Place(PI / 2, 0.0f, 0.0f, -3.0f, -40.0f);
    RgbaImage const profile = Draw(disp, side, "car4_wing2_fin2_side");
    // The pixel is the projected centre of the fin's mesh, so a fin that was not drawn would leave
    // sky there.
    auto const fin = Pixel(side, MeshCentre(body->getNamedNode(data.GetPartsNullName(clCarData::PARTS_NULL_FIN))));
    EXPECT_FALSE(IsSky(profile.at(fin.first, fin.second))) << fin.first << "," << fin.second;

    // From above the carbon wing 2 covers the deck where the painted tips of wing 3 would rise
    // above it; the same car with wing 3 shows paint there.
    clMatrix44f const above = Place(0.0f, PI / 2, 0.0f, 0.0f, -60.0f);
    clVector3f tip;
    // The nodes of wing 3 are in the model even while wing 2 is fitted, so the tip can be located
    // on this car. Left is +x, so taking 0.6 off x moves the point inwards from the tip.
    body->getNamedNode("w3_vapor_l")->getModelPosition(&tip);
    auto const wing3 = Pixel(above, clVector3f(tip.x - 0.6f, tip.y, tip.z + 1.4f));
    stRGBA const carbon = Draw(disp, above, "car4_wing2_fin2_above").at(wing3.first, wing3.second);
    // This car differs in its wing alone and is drawn under the same matrix, so the same pixel can
    // be compared.
    clCarDisp2 swept(Car(4, 3, 2, false), false, -1);
    stRGBA const paint = Draw(swept, above, "car4_wing3_fin2_above").at(wing3.first, wing3.second);
    // Carbon is grey, paint red.
    EXPECT_LT(std::abs(carbon.r - carbon.g), 20) << int(carbon.r) << "," << int(carbon.g) << "," << int(carbon.b);
    // Red has to dominate clearly: with green at 30, red must be above 80.
    EXPECT_GT(paint.r, 2 * paint.g + 20) << int(paint.r) << "," << int(paint.g) << "," << int(paint.b);
}

// Every car carries the vapour nodes of its fitted wing at the wing's tips, left at +x (each car
// with one of the three wings, so that every wing is seen on several cars).
TEST_F(CarDisp, EveryCarHasTheVapourNodesOfItsFittedWingAtTheTips) {
    for (int car = 1; car <= 8; ++car) {
        // The remainder spreads the wings: cars 3 and 6 get wing 1, cars 1, 4 and 7 get wing 2,
        // and cars 2, 5 and 8 get wing 3.
        int const wing = 1 + car % 3;
        clCarDisp2 disp(Car(car, wing, 1, false), false, -1);
        clDrawObject* const high = disp.GetBodyModel(clCarDispInterface::LOD_ID_HIGH);
        ASSERT_NE(high, nullptr) << car;
        std::string const prefix = "w" + std::to_string(wing) + "_vapor_";
        clDrawNode* const left = disp.GetVaporNode(clCarDispInterface::VAPOR_ID_L);
        clDrawNode* const right = disp.GetVaporNode(clCarDispInterface::VAPOR_ID_R);
        ASSERT_NE(left, nullptr) << car << " " << wing;
        ASSERT_NE(right, nullptr) << car << " " << wing;
        EXPECT_EQ(left, high->getNamedNode((prefix + "l").c_str())) << car << " " << wing;
        EXPECT_EQ(right, high->getNamedNode((prefix + "r").c_str())) << car << " " << wing;
        clVector3f l;
        clVector3f r;
        left->getModelPosition(&l);
        right->getModelPosition(&r);
        EXPECT_GT(l.x, 1.0f) << car << " " << wing;
        // The right tip mirrors the left one. With the left above 1, this puts the right below -1,
        // so the two nodes cannot be swapped or coincide.
        EXPECT_FLOAT_EQ(r.x, -l.x) << car << " " << wing;
    }
}

TEST_F(CarDisp, NitroOnShowsTheNitroNode) {
    clMatrix44f const behind = Place(PI, 0.0f, 0.0f, -4.0f, -30.0f);
    // Both displays differ in the nitro flag alone and are drawn under one matrix, so a change at
    // the pixel comes from the kit.
    clCarDisp2 off(Car(4, 2, 2, false), false, -1);
    clCarDisp2 on(Car(4, 2, 2, true), false, -1);
    clDrawObject* const body = on.GetBodyModel(clCarDispInterface::LOD_ID_HIGH);
    EXPECT_EQ(body->getNamedNode("NITRO")->getFlags() & BOTH, BOTH);
    clVector3f centre = MeshCentre(body->getNamedNode("NITRO"));
    centre.x = 2.4f;   // the inner left exhaust's tip
    centre.y += 0.3f;  // on its rim, outside the bore
    auto const tip = Pixel(behind, centre);
    RgbaImage const without = Draw(off, behind, "car4_nitro_off");
    RgbaImage const with = Draw(on, behind, "car4_nitro_on");
    stRGBA const a = without.at(tip.first, tip.second);
    stRGBA const b = with.at(tip.first, tip.second);
    // The differences of the three channels are summed, so a change in any direction counts. A
    // shift of 10 in each gives 30, which is not yet enough.
    EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 30) << tip.first << "," << tip.second;
    // The kit is polished metal, which the race shows for the whole race: grey under the light,
    // never a flat colour of its own standing out under the bumper.
    int const spread = std::max({b.r, b.g, b.b}) - std::min({b.r, b.g, b.b});
    // A reading of 120, 118, 110 has a spread of 10 and passes, while 150, 100, 90 has a spread of
    // 60 and fails.
    EXPECT_LT(spread, 40) << int{b.r} << "," << int{b.g} << "," << int{b.b};
}

TEST_F(CarDisp, AMenuBuildHasOneLevelWithItsLampsOffAndEveryFeatureAtAnyDepth) {
    clCarDisp2 disp(Car(4, 1, 1, false), true, -1);
    clCarData const data(disp.GetParam(), true);
    clDrawObject* const body = disp.GetBodyModel(clCarDispInterface::LOD_ID_HIGH);
    ASSERT_NE(body, nullptr);
    // clCarData gives a menu car the high model's path for every level, yet the display loads it
    // once and leaves the other two levels null.
    EXPECT_EQ(disp.GetBodyModel(clCarDispInterface::LOD_ID_MIDDLE), nullptr);
    EXPECT_EQ(disp.GetBodyModel(clCarDispInterface::LOD_ID_LOW), nullptr);
    EXPECT_TRUE(IsShown(body, data, clCarData::PARTS_NULL_REAR_LAMP_OFF));
    EXPECT_TRUE(IsShown(body, data, clCarData::PARTS_NULL_LIGHT_OFF));
    EXPECT_FALSE(IsShown(body, data, clCarData::PARTS_NULL_REAR_LAMP_HALF));
    EXPECT_FALSE(IsShown(body, data, clCarData::PARTS_NULL_LIGHT_ON));
    EXPECT_FALSE(IsShown(body, data, clCarData::PARTS_NULL_FIN)) << "fin 1 is no fin";
    // A race build would be at level 1 at 260 and at level 2 with some features masked at 400, so
    // these depths would expose a menu display that still followed the distance.
    for (float const depth : {10.0f, 260.0f, 400.0f}) {
        disp.Update();
        disp.SetMatrix(Translation(0.0f, 0.0f, -depth));
        disp.Draw(clCarDispInterface::DRAW_ID_BODY);
        EXPECT_EQ(disp.GetLodLv(), 0) << depth;
        EXPECT_EQ(disp.GetLastBodyMask(), 0xFFFFFFFFu) << depth;
    }
}

TEST_F(CarDisp, NewPartsRepaintTheBodyWithoutLoadingAModel) {
    clCarConstructParam param = Car(4, 1, 1, false);
    clCarDisp2 disp(param, false, -1);
    clMatrix44f const above = Place(0.0f, PI / 2, 0.0f, 0.0f, -40.0f);
    // A fixed point in model space is projected once, since both pictures use the same matrix and
    // the same place on the body has to be compared.
    auto const roof = Pixel(above, clVector3f(3.0f, 4.0f, 16.0f));
    stRGBA const red = Draw(disp, above, "car4_colour1").at(roof.first, roof.second);
    clDrawObject* const before = disp.GetBodyModel(clCarDispInterface::LOD_ID_HIGH);
    before->getMaterial(0)->shininess = 77.0f;  // a mark that only the same loaded model keeps
    int const models = clModel::pool().count();

    // This is a copy, so the display keeps its old colour and vinyl until ResetCarParts is called
    // with it.
    stCarParts parts = param.GetParts();
    parts.m_color = static_cast<enCarPartsBodyColorId>(5);
    parts.m_vinyl = static_cast<enCarPartsVinylId>(2);
    EXPECT_TRUE(disp.ResetCarParts(parts));
    stRGBA const other = Draw(disp, above, "car4_colour5").at(roof.first, roof.second);
    // An equal address alone would prove little, as a new model could reuse the address of a freed
    // one. The shininess mark and the unchanged number of models close that gap.
    EXPECT_EQ(disp.GetBodyModel(clCarDispInterface::LOD_ID_HIGH), before);
    EXPECT_EQ(disp.GetBodyModel(clCarDispInterface::LOD_ID_HIGH)->getMaterial(0)->shininess, 77.0f);
    EXPECT_EQ(clModel::pool().count(), models);
    EXPECT_EQ(disp.GetParam().GetColorId(), 5);
    EXPECT_GT(std::abs(red.r - other.r) + std::abs(red.g - other.g) + std::abs(red.b - other.b), 40)
        << roof.first << "," << roof.second;
}

TEST_F(CarDisp, AnAeroChangeRebuildsOnlyAMenuDisplay) {
    for (bool const menu : {false, true}) {
        clCarDisp2 disp(Car(4, 1, 1, false), menu, -1);
        // A mark on the body's matrix survives only while the body model does.
        (*disp.GetBodyModel(clCarDispInterface::LOD_ID_HIGH)->getMatrix())[12] = 123.0f;
        stCarParts parts = disp.GetParam().GetParts();
        parts.m_aero = static_cast<enCarPartsAeroId>(2);
        EXPECT_TRUE(disp.ResetCarParts(parts));
        // For a race build both sides are true, as the matrix still holds 123. For a menu build
        // both are false, as the rebuilt model has a matrix of its own. The new aero id is stored
        // either way.
        EXPECT_EQ((*disp.GetBodyModel(clCarDispInterface::LOD_ID_HIGH)->getMatrix())[12] == 123.0f, !menu) << menu;
        EXPECT_EQ(disp.GetParam().GetAeroId(), 2);
    }
}

TEST_F(CarDisp, TheMenuSwitchTurnsTheLampsAndTheSceneEnvironment) {
    clCarConstructParam param = Car(4, 1, 1, false);
    // The scene environment is asked for when the display is built. The last check expects the
    // flag to come back, so this setting has to outlive the time in menu mode.
    param.SetScreenEnv(true);
    clCarDisp2 disp(param, false, 5);
    clDrawObject* const body = disp.GetBodyModel(clCarDispInterface::LOD_ID_HIGH);
    // The result tells whether the mode changed: false on a race build is no change, and neither
    // is a second true further down.
    EXPECT_FALSE(disp.ResetMenuSet(false));
    EXPECT_TRUE(disp.ResetMenuSet(true));
    clCarData const menu(disp.GetParam(), true);
    // The body pointer was taken before the switch and is used again after the switch back, so the
    // lamps have to be turned on the loaded model and not on a new one.
    EXPECT_TRUE(IsShown(body, menu, clCarData::PARTS_NULL_LIGHT_OFF));
    EXPECT_FALSE(IsShown(body, menu, clCarData::PARTS_NULL_LIGHT_ON));
    for (int lod = 0; lod < 3; ++lod) {
        clDrawObject* const model = disp.GetBodyModel(static_cast<emLodID>(lod));
        ASSERT_NE(model, nullptr) << "a race build keeps its levels";
        for (int i = 0; i < model->getMaterialCount(); ++i) {
            EXPECT_EQ(model->getMaterial(i)->flags & clDrawMaterial::FLAG_SCENE_ENVIRONMENT, 0u) << lod << " " << i;
        }
    }
    EXPECT_FALSE(disp.ResetMenuSet(true));
    EXPECT_TRUE(disp.ResetMenuSet(false));
    EXPECT_TRUE(IsShown(body, menu, clCarData::PARTS_NULL_LIGHT_ON));
    EXPECT_NE(body->getMaterial(0)->flags & clDrawMaterial::FLAG_SCENE_ENVIRONMENT, 0u);
}

// Depth, base level and the configuration switch for body levels go in; the body's level, the
// tyres' level and the material mask are expected out.
struct stLevelCase {
    float depth;
    int base;
    bool lodBody;
    int bodyLod;
    int tireLod;
    std::uint32_t mask;
};

TEST_F(CarDisp, TheLevelFollowsTheDepthWithStrictEdgesAndTheFeaturesFadeWithDistance) {
    std::uint32_t const all = 0xFFFFFFFFu;
    // In these rows level 1 holds at 250 and level 2 at 300, while mask bits go only beyond an
    // edge: 300 loses none, 350 loses 0x400, and 350.1 loses 0x1C00, which is 0x400, 0x800 and
    // 0x1000. A base of 1 adds a level, taking depth 260 from 1 to 2. With body levels switched
    // off at 310 the body stays at 0, but the tyres and the mask still follow the depth.
    stLevelCase const cases[] = {
        {249.0f, 0, true, 0, 0, all},          {250.0f, 0, true, 1, 1, all},
        {260.0f, 0, true, 1, 1, all},          {350.0f, 0, true, 2, 2, all & ~0x400u},
        {260.0f, 1, true, 2, 2, all},          {310.0f, 0, false, 0, 2, all & ~0x400u},
        {300.0f, 0, true, 2, 2, all},          {350.1f, 0, true, 2, 2, all & ~0x1C00u},
    };
    for (stLevelCase const& c : cases) {
        // The configuration is shared, so every row writes the switch. Otherwise the rows after
        // the one that turns it off would run without body levels too.
        clConfig::getInstance()->USE_LOD_CAR_BODY = c.lodBody;
        clCarDisp2 disp(Car(4, 1, 1, false), false, -1);
        disp.SetLodBaseLv(c.base);
        // A negative base has to be ignored. If -1 replaced the base just set, the row with base 1
        // would not reach level 2 at depth 260.
        disp.SetLodBaseLv(-1);
        disp.Update();
        disp.SetMatrix(Translation(0.0f, 0.0f, -c.depth));
        disp.Draw(clCarDispInterface::DRAW_ID_BODY);
        EXPECT_EQ(disp.GetLodLv(), c.bodyLod) << c.depth << " base " << c.base;
        EXPECT_EQ(disp.GetTireLodLv(), c.tireLod) << c.depth << " base " << c.base;
        EXPECT_EQ(disp.GetLastBodyMask(), c.mask) << c.depth;
        // The mask is shared drawing state: bits left cleared would carry over to whatever is
        // drawn next.
        EXPECT_EQ(GetMaterialMask(), all) << "the mask is put back";
    }
}

TEST_F(CarDisp, ASpinAngleStoresARotationAboutTheAxle) {
    clCarDisp2 disp(Car(4, 1, 1, false), false, -1);
    disp.SetTireSpeedRotate(clCarDispInterface::TIRE_ID_RL, PI / 2);
    disp.Update();
    disp.SetMatrix(Translation(0.0f, 0.0f, -30.0f));
    disp.Draw(clCarDispInterface::DRAW_ID_TIRE);
    clMatrix44f const& spin = *disp.GetTireModel(clCarDispInterface::LOD_ID_HIGH)->getNamedNode("TIRE_ROT_RL")->getMatrix();
    // Written column by column, the second column is (0, 0, -1), so an angle of +PI/2 takes +y to
    // -z. That is the opposite of the usual right-handed turn about +x, and the race test below
    // accordingly passes the engine's spins negated.
    float const expected[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) {
        // PI is a float, so the cosine of PI/2 comes out as a tiny number and not as 0, which the
        // tolerance absorbs.
        EXPECT_NEAR(spin[i], expected[i], 1e-6f) << i;
    }
}

// A world tyre matrix at the tyre's own place (z negated) leaves the node at its local scale and
// rest pose; a local identity does the same. The poses are computed once per new matrices,
// whichever of tyres and wheels draws first.
TEST_F(CarDisp, TyreNodesArePosedOncePerNewMatricesWhicheverDrawsFirst) {
    for (bool const tiresFirst : {true, false}) {
        clCarDisp2 disp(Car(4, 1, 1, false), false, -1);
        clDrawNode* const node = disp.GetTireModel(clCarDispInterface::LOD_ID_HIGH)->getNamedNode("TIRE_FL");
        clVector3f const p = disp.GetLocalTirePos(clCarDispInterface::TIRE_ID_FL);
        disp.SetTireMatrix(clCarDispInterface::TIRE_ID_FL, Translation(p.x, p.y, -p.z));
        disp.Update();
        disp.SetMatrix(Translation(0.0f, 0.0f, -30.0f));
        disp.Draw(tiresFirst ? clCarDispInterface::DRAW_ID_TIRE : clCarDispInterface::DRAW_ID_WHEEL);
        EXPECT_EQ(*node->getMatrix(), *node->getBaseMatrix()) << "L is the identity for a scaling of 1";
        *node->getMatrix() = Translation(1.0f, 2.0f, 3.0f);
        // The translation just written by hand serves as a marker: posing the node again would
        // overwrite it.
        disp.Draw(tiresFirst ? clCarDispInterface::DRAW_ID_WHEEL : clCarDispInterface::DRAW_ID_TIRE);
        EXPECT_EQ(*node->getMatrix(), Translation(1.0f, 2.0f, 3.0f)) << "not posed a second time";
        disp.SetTireLocalMatrix(clCarDispInterface::TIRE_ID_FL, clMatrix44f::Identity());
        // There is no Update in between. Passing a new matrix is enough to make the next draw pose
        // the node again, and the marker disappears.
        disp.Draw(clCarDispInterface::DRAW_ID_TIRE);
        EXPECT_EQ(*node->getMatrix(), *node->getBaseMatrix());
    }
}

TEST_F(CarDisp, AFittedWheelLoadsItsModelsHidesTheStandardWheelAndKeepsThePoses) {
    clCarDisp2 disp(Car(4, 1, 1, false), false, -1);
    for (int lod = 0; lod < 3; ++lod) {
        EXPECT_EQ(disp.GetWheelModel(static_cast<emLodID>(lod)), nullptr) << lod;
    }
    // The tyre is put at a place of its own choosing, so that its pose can be recognised after the
    // wheel has been changed.
    disp.SetTireMatrix(clCarDispInterface::TIRE_ID_FR, Translation(-6.0f, 3.0f, -12.0f));
    disp.Update();
    disp.SetMatrix(Translation(0.0f, 0.0f, -30.0f));
    disp.Draw(clCarDispInterface::DRAW_ID_TIRE);
    // Copied by value, since a reference would follow the node and the comparison after the change
    // would prove nothing.
    clMatrix44f const pose = *disp.GetTireModel(clCarDispInterface::LOD_ID_HIGH)->getNamedNode("TIRE_FR")->getMatrix();

    stCarParts parts = disp.GetParam().GetParts();
    parts.m_wheel = static_cast<enCarPartsWheelId>(5);
    EXPECT_TRUE(disp.ResetCarParts(parts));
    clCarData const data(disp.GetParam(), false);
    for (int lod = 0; lod < 3; ++lod) {
        clDrawObject* const wheel = disp.GetWheelModel(static_cast<emLodID>(lod));
        // A wheel model is expected exactly where the sheets name one; a level without a path
        // stays null.
        EXPECT_EQ(wheel != nullptr, data.GetWheelModelPath(lod) != nullptr) << lod;
        if (clDrawObject* const tire = disp.GetTireModel(static_cast<emLodID>(lod))) {
            EXPECT_TRUE(IsHidden(tire->getNamedNode("TIRE_ROT_FR"))) << lod;
        }
    }
    clDrawObject* const tire = disp.GetTireModel(clCarDispInterface::LOD_ID_HIGH);
    clDrawObject* const wheel = disp.GetWheelModel(clCarDispInterface::LOD_ID_HIGH);
    ASSERT_NE(wheel, nullptr);
    // Nothing is drawn between the change of wheel and this check, so ResetCarParts itself has to
    // carry the pose over to the new wheel's nodes.
    EXPECT_EQ(*tire->getNamedNode("TIRE_FR")->getMatrix(), pose);
    EXPECT_EQ(*wheel->getNamedNode("TIRE_FR")->getMatrix(), pose);
    EXPECT_EQ(wheel->getNamedNode("TIRE_FR")->getFlags() & clDrawNode::FLAG_VISIBLE, 0u);
    for (int t = 0; t < 4; ++t) {
        disp.SetTireLocalMatrix(static_cast<emTireID>(t), clMatrix44f::Identity());  // every tyre at rest
    }
    Draw(disp, Place(PI / 2, 0.0f, 0.0f, -3.0f, -40.0f), "car4_wheel5_side");

    // The fitted wheels draw on their own although their tyre nodes hide their own meshes.
    ClearWindow(0.2f, 0.6f, 0.9f);
    disp.Update();
    // SetMatrix is not called again, so the wheels appear under the matrix of the picture before,
    // in the side view.
    disp.Draw(clCarDispInterface::DRAW_ID_WHEEL);
    RgbaImage const wheels = ReadPixels(0, 0, W, H);
    nsCarMergeTest::KeepPicture(wheels, "car4_wheel5_wheels_only");
    int drawn = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            drawn += IsSky(wheels.at(x, y)) ? 0 : 1;
        }
    }
    // The count is of pixels that are not background, and the limit keeps a few stray ones from
    // passing for wheels.
    EXPECT_GT(drawn, 100);
}

// For every car with the standard wheel, the geometry the race scene hands the race engine is the
// car's row of the car-type table, and the engine takes it.
TEST_F(CarDisp, TheTyreGeometryOfEveryCarIsItsCarTypeRow) {
    for (int car = 1; car <= 8; ++car) {
        clCarDisp2 disp(Car(car, 1, 1, false), false, -1);
        clVector3f const front = disp.GetLocalTirePos(clCarDispInterface::TIRE_ID_FL);
        clVector3f const rear = disp.GetLocalTirePos(clCarDispInterface::TIRE_ID_RL);
        SConfigCarType type;
        type.eCarId = static_cast<enGameCarId>(car);
        type.fFront[0] = front.x;
        // The middle element is the tyre's radius and not a height; the first and third are the
        // tyre's x and z.
        type.fFront[1] = disp.GetTireRadius(clCarDispInterface::TIRE_ID_FL);
        type.fFront[2] = front.z;
        type.fRear[0] = rear.x;
        type.fRear[1] = disp.GetTireRadius(clCarDispInterface::TIRE_ID_RL);
        type.fRear[2] = rear.z;
        type.nSpork = disp.GetWheelSpork();
        // The table is indexed by the car id itself, with no offset, so car 1 is compared with row
        // 1.
        SConfigCarType const& row = car_type_list[car];
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(type.fFront[k], row.fFront[k], 0.01f) << car << " front " << k;
            EXPECT_NEAR(type.fRear[k], row.fRear[k], 0.01f) << car << " rear " << k;
        }
        EXPECT_EQ(type.nSpork, row.nSpork) << car;
        // The engine's check is run on the values measured from the display and not on the table's
        // row, because the display's values are what a race is given.
        EXPECT_FALSE(vx::STireDimension(type).IsInvalid()) << car;
    }
}

TEST_F(CarDisp, TheResourceManagerKeepsOneDisplayPerEntryAndGivesTheBuffersBack) {
    clCarConstructParam const param = Car(4, 1, 1, false);
    // Held by pointer so that the test can destroy the manager midway and then look at what it
    // gave back.
    auto manager = std::make_unique<clCarResourceManager>();
    EXPECT_EQ(clCarResourceManager::getInstance(), manager.get());
    // Entries run from 0 to 10. The values just outside, 11 and -1, give null.
    EXPECT_EQ(manager->CreateCarDisp(static_cast<enGameEntry>(11), param, false), nullptr);
    EXPECT_EQ(manager->CreateCarDisp(static_cast<enGameEntry>(-1), param, false), nullptr);
    EXPECT_EQ(manager->GetCarDisp(static_cast<enGameEntry>(3)), nullptr);
    clCarDisp2* const first = manager->CreateCarDisp(static_cast<enGameEntry>(3), param, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetEntry(), 3);
    // A second display for a taken entry is refused with null and the first stays in place; the
    // existing one is reached through GetCarDisp.
    EXPECT_EQ(manager->CreateCarDisp(static_cast<enGameEntry>(3), param, false), nullptr);
    EXPECT_EQ(manager->GetCarDisp(static_cast<enGameEntry>(3)), first);
    EXPECT_EQ(manager->GetCarDisp(static_cast<enGameEntry>(11)), nullptr);
    // Entry 3 is already taken, so its call is refused and the other ten are filled, which makes
    // eleven displays.
    for (int entry = 0; entry < 11; ++entry) {
        manager->CreateCarDisp(static_cast<enGameEntry>(entry), param, false);
    }
    EXPECT_EQ(m_manager->CreateBodyFBO(), nullptr) << "all eleven body buffers are kept";
    manager.reset();
    EXPECT_EQ(clCarResourceManager::sm_instance != nullptr, true) << "left to the owner";
    // Destroying the manager leaves the static pointer set, so it is cleared by hand before
    // anything can follow it to freed memory.
    clCarResourceManager::sm_instance = nullptr;
    std::vector<clFrameBufferObject*> bodies;
    // The buffers are kept until every slot is out, so one that a display had not given back would
    // show as null. Releasing each at once could hand out the same slot again and again.
    for (int i = 0; i < clCarFBOManager::BODY_SLOT_COUNT; ++i) {
        bodies.push_back(m_manager->CreateBodyFBO());
        EXPECT_NE(bodies.back(), nullptr) << i;
    }
    std::vector<clFrameBufferObject*> wheels;
    for (int i = 0; i < clCarFBOManager::WHEEL_SLOT_COUNT; ++i) {
        wheels.push_back(m_manager->CreateWheelFBO());
        EXPECT_NE(wheels.back(), nullptr) << i;
    }
    for (auto* fbo : bodies) {
        m_manager->ReleaseBodyFBO(fbo);
    }
    for (auto* fbo : wheels) {
        m_manager->ReleaseWheelFBO(fbo);
    }
}

TEST_F(CarDisp, BuildingAndDestroyingElevenDisplaysAHundredTimesLeavesNothingBehind) {
    clCarConstructParam const param = Car(6, 3, 2, true);
    // ASSERT_NE needs a function that returns void, which this lambda is, and a failure leaves
    // that round only. The manager is local, so its displays are destroyed at the end of each
    // round. Entries 0, 4 and 8 are menu builds and the other eight race builds.
    auto round = [&] {
        clCarResourceManager manager;
        for (int entry = 0; entry < 11; ++entry) {
            ASSERT_NE(manager.CreateCarDisp(static_cast<enGameEntry>(entry), param, entry % 4 == 0), nullptr);
        }
    };
    // The first round is a warm-up. Whatever stays loaded after a first use is then part of the
    // baseline, and only growth over the next hundred rounds counts.
    round();
    clCarResourceManager::sm_instance = nullptr;
    std::string const textures = nsCarMergeTest::TextureTable();
    int const models = clModel::pool().count();
    for (int i = 0; i < 100; ++i) {
        round();
        clCarResourceManager::sm_instance = nullptr;
    }
    EXPECT_EQ(nsCarMergeTest::TextureTable(), textures);
    EXPECT_EQ(clModel::pool().count(), models);
    // After 101 rounds of eleven displays a body buffer can still be had. Losing a single slot in
    // each round would have used up the eleven long before.
    clFrameBufferObject* const body = m_manager->CreateBodyFBO();
    EXPECT_NE(body, nullptr);
    m_manager->ReleaseBodyFBO(body);
}

}  // namespace

namespace {

// The car object feeds the display every frame from the engine's own-car record: the body matrix,
// the four wheel drawing matrices as world tyre matrices and the spins negated. Each tyre node
// then stands exactly where the record's wheel offset (in the body's frame, whose nose points
// along -z) puts it under the body matrix, and near the engine's wheel hub: the hub belongs to
// the undisturbed body, while the body matrix also carries the displayed body's burn-out, bump
// and hit layers, which move the drawn car by up to about a unit and a half at the start.
TEST_F(CarDisp, TheTyresFollowTheEnginesWheelsThroughARace) {
    clCarDisp2 disp(Car(4, 1, 1, false), false, 0);
    nsToolkit::stHeadlessRace race;
    race.car = enGameCarId_FordGT;
    race.seconds = 10.5f;
    // The engine is given the tyre geometry measured from the display, so that both work with the
    // same wheel places and can be compared.
    race.useMyCarType = true;
    race.myCarType.eCarId = enGameCarId_FordGT;
    clVector3f const front = disp.GetLocalTirePos(clCarDispInterface::TIRE_ID_FL);
    clVector3f const rear = disp.GetLocalTirePos(clCarDispInterface::TIRE_ID_RL);
    race.myCarType.fFront[0] = front.x;
    race.myCarType.fFront[1] = disp.GetTireRadius(clCarDispInterface::TIRE_ID_FL);
    race.myCarType.fFront[2] = front.z;
    race.myCarType.fRear[0] = rear.x;
    race.myCarType.fRear[1] = disp.GetTireRadius(clCarDispInterface::TIRE_ID_RL);
    race.myCarType.fRear[2] = rear.z;
    race.myCarType.nSpork = disp.GetWheelSpork();
    int frames = 0;
    float worstOffset = 0.0f;
    float worstHub = 0.0f;
    std::string first;
    // The callback runs inside RunHeadlessRace and captures the display and the counters by
    // reference, so they are declared before the call and have to outlive it.
    race.afterStep = [&] {
        SInfoCarDisp record;
        // A step without a record is skipped and not counted, so frames is the number of records
        // that were compared.
        if (!vx::CSeq::GetInfoMyCarDisp(&record, nullptr)) {
            return;
        }
        ++frames;
        disp.Update();
        disp.SetMatrix(record.mBody);
        for (int t = 0; t < 4; ++t) {
            auto const tire = static_cast<emTireID>(t);
            disp.SetTireMatrix(tire, record.mWheelDraw[t]);
            disp.SetTireSpeedRotate(tire, -record.fWheelSpin[t]);
        }
        disp.Draw(clCarDispInterface::DRAW_ID_TIRE);
        // The level is asked for after the draw, so that the nodes checked are those of the model
        // just drawn.
        clDrawObject* const model = disp.GetTireModel(static_cast<emLodID>(disp.GetTireLodLv()));
        // A failure here leaves the callback, not the race, and the next step calls it again.
        ASSERT_NE(model, nullptr);
        // The order has to match emTireID and the record's arrays, since the index t stands for
        // the same tyre in all three.
        char const* const names[4] = {"TIRE_FL", "TIRE_FR", "TIRE_RL", "TIRE_RR"};
        for (int t = 0; t < 4; ++t) {
            clMatrix44f node;
            model->getNamedNode(names[t])->getModelMatrix(&node);
            // The node's matrix is in model space. Putting the model's own matrix on the left
            // takes it to world space, where the engine's positions are.
            clMatrix44f const world = MultiplyMatrix(*model->getMatrix(), node);
            clMatrix44f const& draw = record.mWheelDraw[t];
            // The record's z runs opposite to the model's, so an offset with a z of -12 is looked
            // for at +12 before the body matrix is applied.
            clVector4f const expected =
                TransformColumnMajor(record.mBody, clVector4f(draw[12], draw[13], -draw[14], 1.0f));
            auto distance = [&](float x, float y, float z) {
                return std::sqrt((world[12] - x) * (world[12] - x) + (world[13] - y) * (world[13] - y) +
                                 (world[14] - z) * (world[14] - z));
            };
            float const offset = distance(expected.x, expected.y, expected.z);
            float const hub = distance(record.mWheel[t][12], record.mWheel[t][13], record.mWheel[t][14]);
            worstOffset = std::max(worstOffset, offset);
            worstHub = std::max(worstHub, hub);
            // Only the first tyre beyond a limit is described, to show where the trouble began,
            // while the worst distances go on being gathered.
            if ((offset > 0.01f || hub > 2.0f) && first.empty()) {
                char text[200];
                std::snprintf(text, sizeof text, "frame %d tyre %d: display (%.2f %.2f %.2f) hub (%.2f %.2f %.2f)",
                              frames, t, static_cast<double>(world[12]), static_cast<double>(world[13]),
                              static_cast<double>(world[14]), static_cast<double>(record.mWheel[t][12]),
                              static_cast<double>(record.mWheel[t][13]), static_cast<double>(record.mWheel[t][14]));
                first = text;
            }
        }
    };
    nsToolkit::stHeadlessResult const result = nsToolkit::RunHeadlessRace(race);
    ASSERT_TRUE(result.started) << result.error;
    // In 10.5 seconds this asks for about 57 records a second. Without it a race that gave no
    // records would leave both worst distances at 0 and pass.
    EXPECT_GE(frames, 600);
    EXPECT_LE(worstOffset, 0.01f) << first;
    EXPECT_LE(worstHub, 2.0f) << first;
    std::printf("tyre centre to engine hub: at most %.3f units\n", static_cast<double>(worstHub));
}

}  // namespace
