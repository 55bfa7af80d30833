// The objects that break into pieces, their fragments and the fire hydrant, recorded without a
// window: a fragment's flight, landing, blinking and rest; what a slow and a fast hit do to each
// kind (flags, sounds, what moves, what is drawn); the hydrant's spray, water sound and clamps.
#include "audio/SNDRecord.h"
#include "break_object/clBO_ArrowBoard.h"
#include "break_object/clBO_ArrowBoardFragment.h"
#include "break_object/clBO_Benti01.h"
#include "break_object/clBO_Benti02.h"
#include "break_object/clBO_BigCone.h"
#include "break_object/clBO_BusStop.h"
#include "break_object/clBO_Hanbai_01.h"
#include "break_object/clBO_Hanbai_02.h"
#include "break_object/clBO_Hanbai_03.h"
#include "break_object/clBO_PlasticFence.h"
#include "break_object/clBO_Syoukasen01.h"
#include "break_object/clObjectSoundManager.h"
#include "break_object/clWaterSoundManager.h"
#include "common/clConfig.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/enCourseId.h"
#include "effects/clDestroyEffectManager.h"
#include "effects/clEffectFfw.h"
#include "draw/clLightControl.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/GLCallRecorder.h"
#include "toolkit/ModelWriter.h"

#include "break_object/BreakObjectFixture.h"
#include "break_object/GroundLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nsBreakObjectTest;

// Both paths are relative, so they land in the temporary run directory that clObjectWorld makes
// current. The pieces' models go under this one, the intact objects under the next.
constexpr char const* BREAK_DIR = "data/model/effect/break_object_after/";
constexpr char const* WHOLE_DIR = "data/model/effect/destroy_object/";

// A model of unit cubes, one named node each.
void WriteCubes(std::string const& path, std::vector<std::string> const& names) {
    // Each name becomes one top-level node with one cube mesh. The tests rely on this: a drawn
    // model costs one draw call per visible node, so draw calls can be compared with piece counts.
    nsToolkit::stModelDesc model;
    model.materials.resize(1);
    for (std::string const& name : names) {
        nsToolkit::stNodeDesc node;
        node.name = name;
        node.meshes.push_back(nsToolkit::MakeCubeMesh(1.0f, 0));
        model.topNodes.push_back(node);
    }
    std::string const bytes = nsToolkit::WriteModel(model);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before an object's constructor loads it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes the two models a breaking kind needs: the intact one, named by the kind's type number in
// OBJECT_NAME, and the broken one with a node for each of the first PIECE_COUNT entries of
// null_name. The node names must match null_name exactly, since a fragment whose node is absent
// stays null.
template <typename T>
void WriteKindModels() {
    WriteCubes(std::string(WHOLE_DIR) + clBO_Base::OBJECT_NAME[T::TYPE] + ".bin", {"box"});
    WriteCubes(std::string(BREAK_DIR) + T::BREAK_MODEL + ".bin",
               std::vector<std::string>(T::null_name, T::null_name + T::PIECE_COUNT));
}

using tMake = std::function<std::unique_ptr<clBO_FragmentObject>(stEditorObjectInfo const&, clCSVObject const&)>;
// Wraps the constructor of one kind in a common signature. The unique_ptr to T converts to one to
// clBO_FragmentObject, which lets a single case table hold every kind.
template <typename T>
tMake Maker() {
    return [](stEditorObjectInfo const& r, clCSVObject const& t) { return std::make_unique<T>(r, t); };
}

// Sets up the managers an object needs to be built, hit, updated and drawn. The members are
// constructed before SetUp runs and destroyed after TearDown, so the run directory, table and game
// exist for the whole span. Objects local to a test body die before TearDown, while the managers
// their destructors may use are still alive.
class BOFragmentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(WHOLE_DIR);
        std::filesystem::create_directories(BREAK_DIR);
        WriteKindModels<clBO_ArrowBoard>();
        WriteKindModels<clBO_Benti01>();
        WriteKindModels<clBO_Benti02>();
        WriteKindModels<clBO_BigCone>();
        WriteKindModels<clBO_BusStop>();
        // The bus stop gets an extra broken model with a single node. It is also the one kind in
        // the case table that changes to another model on a slow hit, and one node keeps that
        // drawing at one call.
        WriteCubes(std::string(BREAK_DIR) + "bo_busstop_break_01.bin", {"shelter"});
        WriteKindModels<clBO_Hanbai_01>();
        WriteKindModels<clBO_Hanbai_02>();
        WriteKindModels<clBO_Hanbai_03>();
        WriteKindModels<clBO_PlasticFence>();
        // This model belongs to no object kind; clPieceRig loads it to test a fragment without an
        // owner.
        WriteCubes(std::string(BREAK_DIR) + "piece.bin", {"p"});
        // The plain new expressions here and below are not leaks: the instances are reached
        // through their singleton access and TearDown releases them by type.
        clConfig* const config = new clConfig();
        config->USE_DRAW_SHADER = false;  // no programs without a window
        mmCreateTextureControler();
        new clLightControl();
        new clDrawManager();
        new clRenderState();
        new clMatrixStack();
        new clObjectSoundManager();
        new clWaterSoundManager();
        // The objects reach the debris manager through this static pointer. It refers to a fixture
        // member, so it must be cleared before the fixture is destroyed.
        clBO_Base::sm_debris = &m_debris;
    }
    // Releases everything in the reverse order of SetUp, so a manager goes before those created
    // ahead of it. The static debris pointer is cleared first, while m_debris still exists.
    void TearDown() override {
        clBO_Base::sm_debris = nullptr;
        teSingleton<clWaterSoundManager>::destroyInstance();
        teSingleton<clObjectSoundManager>::destroyInstance();
        teSingleton<clMatrixStack>::destroyInstance();
        teSingleton<clRenderState>::destroyInstance();
        teSingleton<clDrawManager>::destroyInstance();
        teSingleton<clLightControl>::destroyInstance();
        mmDestoryTextureControler();
        teSingleton<clConfig>::destroyInstance();
    }
    // Plays the part of the collision check: it marks the object as hit, slow or fast, and then
    // calls HitMoment itself. The flags must be set first. The car stands 10 units behind the
    // origin on z and moves along +z, at 150 for a fast hit and 50 for a slow one.
    static void Hit(clBO_Base& object, bool fast) {
        object.flags |= clBO_Base::FLAG_HIT | (fast ? clBO_Base::FLAG_FAST_HIT : clBO_Base::FLAG_SLOW_HIT);
        clMatrix44f car = clMatrix44f::Identity();
        car[14] = -10.0f;
        object.HitMoment(car, clVector3f(0.0f, 0.0f, fast ? 150.0f : 50.0f));
    }
    // Clearing the recorder first makes the result count this one Draw alone. Indexed and plain
    // array calls are added together, so the result does not depend on which of them the model
    // uses.
    int Draws(clBO_Base& object) {
        m_recorder->clear();
        object.Draw();
        return m_recorder->count("glDrawElements") + m_recorder->count("glDrawArrays");
    }
    // Dereferences every fragment without a check, so it may be used only on objects whose pieces
    // all found their node.
    static std::vector<clVector3f> PiecePlaces(clBO_FragmentObject const& object) {
        std::vector<clVector3f> places;
        for (int i = 0; i < object.GetFragmentCount(); ++i) places.push_back(object.GetFragment(i)->position);
        return places;
    }
    // Counts pieces, not axes: a piece that changed in x and z adds one. The comparison is exact,
    // so the smallest movement counts. The second list must be at least as long as the first.
    static int Moved(std::vector<clVector3f> const& before, std::vector<clVector3f> const& after) {
        int moved = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            moved += before[i].x != after[i].x || before[i].y != after[i].y || before[i].z != after[i].z ? 1 : 0;
        }
        return moved;
    }

    // Has to stay the first member: it creates and enters the run directory, which SetUp then
    // fills with models by relative path.
    clObjectWorld m_world;
    ScopedGLCallRecorder m_recorder;
    clDestroyEffectManager m_debris;
    // Puts the ground at height 0, the level against which the landing heights in the tests are
    // chosen.
    clGroundLayer m_ground{0.0f};
};

// A fragment of the one-node model "piece", resting with its cube's bottom on the ground.
class clPieceRig {
public:
    clPieceRig()
        : m_model((std::string(BREAK_DIR) + "piece.bin").c_str(), false, true, false, COURSE_ID_NONE),
          m_node(m_model.getNamedNode2("p")) {
        // The collision box reaches 1 unit from the origin on each side, so an unturned piece
        // touches the ground at height 1 and anything lower counts as sunk in.
        float const lo[3] = {-1.0f, -1.0f, -1.0f};
        float const hi[3] = {1.0f, 1.0f, 1.0f};
        stBOFragmentParam record = stBOFragmentParam::Box(LANDING, lo, hi);
        record.flags = clBO_FragmentBase::FLAG_GROUNDED;
        // The fragment works directly on the node's own matrix, so moving the piece moves what is
        // drawn. The null checks let the constructor finish when the node is missing, and ok()
        // then reports it.
        record.nodeMatrix = m_node != nullptr ? m_node->getMatrix() : nullptr;
        record.restMatrix = m_node != nullptr ? m_node->getBaseMatrix() : nullptr;
        piece = std::make_unique<clBO_ArrowBoardFragment>(record, m_node);
        // No owning object hands down table values here, so they are set by hand. The reflect
        // value equals the one in the fixture's table, while speedReduce is 1 instead of the
        // table's 0.5.
        piece->speedReduce = 1.0f;
        piece->reflect = -0.3f;
        piece->rollMin = 0.0f;
        piece->rollMax = 1.0f;
    }
    // Puts the piece at a height turned by an angle about z, with a velocity.
    void Place(float y, float degrees, clVector3f velocity) {
        // Builds a column-major rotation about z: at 30 degrees the first column is (0.866, 0.5)
        // and the second (-0.5, 0.866). The height goes in element 13. Since nodeMatrix is
        // dereferenced, ok() must hold before this is called.
        float const a = degrees * 3.14159265f / 180.0f;
        clMatrix44f m = clMatrix44f::Identity();
        m[0] = std::cos(a);
        m[1] = std::sin(a);
        m[4] = -std::sin(a);
        m[5] = std::cos(a);
        m[13] = y;
        *piece->nodeMatrix = m;
        // The position is stored apart from the matrix, so both have to be given the same height.
        // Life, flags and landing history are left alone, which lets a test land the same piece
        // several times.
        piece->position = clVector3f(0.0f, y, 0.0f);
        piece->velocity = velocity;
    }
    // Reads the flag on the drawn node instead of the fragment's own state, so it shows whether
    // blinking really reaches the model.
    bool Visible() const { return (m_node->getFlags() & clDrawNode::FLAG_VISIBLE) != 0; }
    bool ok() const { return m_node != nullptr; }

    // The landing sound's id, handed to the fragment's record and expected back from the sound
    // recorder.
    static constexpr int LANDING = 80;
    std::unique_ptr<clBO_FragmentBase> piece;

private:
    // Must be declared before m_node: members are initialised in declaration order, and m_node is
    // looked up in this model.
    clDrawObject m_model;
    clDrawNode* m_node;
};

// The limit is inclusive: 0.005 comes to rest and 0.006 slides on. The angles show that the limit
// does not depend on the piece lying flat.
TEST_F(BOFragmentsTest, ALandedFragmentRestsAtAHorizontalSpeedOfFiveThousandthsOnWhicheverFaceItLies) {
    struct stCase {
        float degrees;
        float speed;
        bool rests;
    } const cases[] = {{0.0f, 0.005f, true}, {30.0f, 0.005f, true}, {45.0f, 0.004f, true}, {0.0f, 0.006f, false},
                       {30.0f, 0.006f, false}};
    for (stCase const& c : cases) {
        // A new rig for each case keeps landing state from carrying over to the next one.
        clPieceRig rig;
        ASSERT_TRUE(rig.ok());
        // At height 0.5 the box is below the ground at every angle used: its lowest corner is at
        // -0.5 unturned, about -0.87 at 30 degrees and about -0.91 at 45, so a single step is a
        // landing.
        rig.Place(0.5f, c.degrees, clVector3f(c.speed, -0.1f, 0.0f));
        rig.piece->BlowAction();
        float const h = std::hypot(rig.piece->velocity.x, rig.piece->velocity.z);
        // Rest means that all three velocity components are exactly zero. For the sliding cases it
        // is enough that one of them is left.
        EXPECT_EQ(h == 0.0f && rig.piece->velocity.y == 0.0f, c.rests) << c.degrees << " degrees, speed " << c.speed;
    }
}

TEST_F(BOFragmentsTest, AFragmentInTheAirNeverBlinksAndStaysVisible) {
    clPieceRig rig;
    ASSERT_TRUE(rig.ok());
    rig.Place(500.0f, 20.0f, clVector3f(0.5f, 0.0f, 0.0f));
    // Forty steps are more than the life of 30, so a count that ran in the air would have hidden
    // or expired the piece by now.
    for (int frame = 0; frame < 40; ++frame) rig.piece->BlowAction();
    EXPECT_EQ(rig.piece->flags & clBO_FragmentBase::FLAG_BLINKING, 0u);
    EXPECT_EQ(rig.piece->lifeCount, 30);
    EXPECT_TRUE(rig.Visible());
    EXPECT_LT(rig.piece->position.y, 500.0f) << "it falls";
}

TEST_F(BOFragmentsTest, TheFirstTwoLandingsSoundTheFirstStartsTheBlinkingAndTheFragmentExpiresHidden) {
    clPieceRig rig;
    ASSERT_TRUE(rig.ok());
    nsAudio::SNDRecord record;
    for (int landing = 1; landing <= 3; ++landing) {
        // Puts the piece back into the ground with a downward speed, so each pass of the loop is
        // one more landing of the same fragment.
        rig.Place(0.5f, 0.0f, clVector3f(1.0f, -0.5f, 0.0f));
        rig.piece->BlowAction();
        EXPECT_NE(rig.piece->flags & clBO_FragmentBase::FLAG_BLINKING, 0u) << "landing " << landing;
    }
    // Three landings give only two sounds; the third is silent.
    EXPECT_EQ(record.oneshots(), (std::vector<int>{clPieceRig::LANDING, clPieceRig::LANDING}));
    // Life 30 on the first landing's frame went to 29 on the second's and 28 on the third's.
    EXPECT_EQ(rig.piece->lifeCount, 28);
    EXPECT_FALSE(rig.Visible()) << "even counts hide the node";
    // Takes the life from 28 to 27, and an odd count shows the node again.
    rig.piece->BlowAction();
    EXPECT_TRUE(rig.Visible());
    while (!rig.piece->IsExpired()) rig.piece->BlowAction();
    EXPECT_FALSE(rig.Visible());
    EXPECT_EQ(rig.piece->lifeCount, 0);
    // Taken after expiry, so that one more step can be shown to leave the piece where it is.
    clVector3f const last = rig.piece->position;
    rig.piece->BlowAction();
    EXPECT_EQ(rig.piece->position.x, last.x) << "an expired fragment does nothing";
}

TEST_F(BOFragmentsTest, AFragmentWithoutANodeMatrixNeverFliesAndAWeightOfZeroTakesTheDefault) {
    float const lo[3] = {-1.0f, -1.0f, -1.0f};
    float const hi[3] = {1.0f, 1.0f, 1.0f};
    stBOFragmentParam record = stBOFragmentParam::Box(80, lo, hi);
    record.weight = 0.0f;
    clBO_ArrowBoardFragment orphan(record, nullptr);
    EXPECT_EQ(orphan.weight, clBO_FragmentBase::DEFAULT_WEIGHT);
    orphan.blowOfsXZ = 10.0f;
    // The push is that of a fast hit, so a launch would show. Without a node matrix the fragment
    // stays unblown, and its speed and position stay at zero.
    orphan.SetBlowPower(clMatrix44f::Identity(), clVector3f(0.0f, 0.0f, 150.0f));
    orphan.BlowAction();
    EXPECT_FALSE(orphan.IsBlown());
    EXPECT_EQ(orphan.velocity.x, 0.0f);
    EXPECT_EQ(orphan.position.y, 0.0f);

    clPieceRig rig;
    ASSERT_TRUE(rig.ok());
    // Gives the rig the same weight that the fragment above fell back to, then launches it to show
    // that this default yields a usable flight.
    rig.piece->weight = clBO_FragmentBase::DEFAULT_WEIGHT;
    rig.piece->blowOfsXZ = 10.0f;
    rig.piece->speedOfs = 0.05f;
    rig.piece->blowYMax = 1.5f;
    rig.piece->blowYMin = -1.5f;
    clMatrix44f car = clMatrix44f::Identity();
    car[14] = -10.0f;
    rig.piece->SetBlowPower(car, clVector3f(0.0f, 0.0f, 150.0f));
    EXPECT_TRUE(rig.piece->IsBlown());
    EXPECT_TRUE(std::isfinite(rig.piece->velocity.z));
    EXPECT_NE(rig.piece->velocity.z, 0.0f);
    // The roll rate is a quotient with the weight below the line, which is why a weight of zero
    // has to be replaced before a launch.
    EXPECT_EQ(rig.piece->rollRate, 1.0f / clBO_FragmentBase::DEFAULT_WEIGHT);
}

// Runs each kind through a fast and a slow hit. The fast hit must launch every piece and leave the
// whole object in place; the slow one must move the whole object and leave the pieces alone. The
// last three columns mark the exceptions: paper from the vending machines, a cone that stays
// drawn, and a bus stop that changes its model.
TEST_F(BOFragmentsTest, EachKindAnswersASlowAndAFastHitAsItShould) {
    struct stCase {
        char const* name;
        tMake make;
        int type;
        int count;
        int fastSound;
        int slowSound;
        float slowFaces;
        bool paper;
        bool staysDrawn;
        bool swapsOnSlow;
    } const cases[] = {
        {"arrow board", Maker<clBO_ArrowBoard>(), 0, 2, 79, 79, 4.0f, false, false, false},
        {"bench 1", Maker<clBO_Benti01>(), 1, 4, 97, 96, 6.0f, false, false, false},
        {"bench 2", Maker<clBO_Benti02>(), 2, 3, 97, 96, 6.0f, false, false, false},
        {"big cone", Maker<clBO_BigCone>(), 4, 2, 72, 71, 6.0f, false, true, false},
        {"bus stop", Maker<clBO_BusStop>(), 6, 11, 99, 98, 6.0f, false, false, true},
        {"vending 1", Maker<clBO_Hanbai_01>(), 16, 2, 82, 81, 4.0f, true, false, false},
        {"vending 2", Maker<clBO_Hanbai_02>(), 17, 2, 82, 81, 4.0f, true, false, false},
        {"vending 3", Maker<clBO_Hanbai_03>(), 18, 2, 82, 81, 4.0f, true, false, false},
        {"plastic fence", Maker<clBO_PlasticFence>(), 19, 4, 77, 76, 4.0f, false, false, false},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        {  // fast
            // Each half builds its own object, because a hit changes flags, matrices and table
            // values for good.
            std::unique_ptr<clBO_FragmentObject> object = c.make(Record(c.type, 0.0f, 0.0f), clObjectWorld::LoadedTable());
            ASSERT_EQ(object->GetFragmentCount(), c.count);
            // A null piece has to end the test here, since the later steps dereference every
            // fragment.
            for (int i = 0; i < c.count; ++i) ASSERT_NE(object->GetFragment(i), nullptr) << i;
            EXPECT_EQ(object->GetFragment(0)->position.y, HEIGHT) << "the node is placed in the world";
            EXPECT_EQ(Draws(*object), 1) << "standing: the intact model";
            // The request count keeps growing over all cases because they share one debris
            // manager, so only the difference is compared.
            int const paperBefore = m_debris.GetRequestCount(clDestroyEffectManager::DEBRIS_PAPER);
            nsAudio::SNDRecord record;
            Hit(*object, true);
            EXPECT_EQ(record.oneshots(), std::vector<int>{c.fastSound});
            EXPECT_EQ(m_debris.GetRequestCount(clDestroyEffectManager::DEBRIS_PAPER) - paperBefore, c.paper ? 1 : 0);
            EXPECT_EQ(object->flags & 0x600u, 0x600u);
            // The nodes already hold world positions, as the height check above shows, so the
            // object's own matrix must add nothing when the pieces are drawn.
            EXPECT_TRUE(object->worldMatrix == clMatrix44f::Identity());
            for (int i = 0; i < c.count; ++i) EXPECT_TRUE(object->GetFragment(i)->IsBlown()) << i;
            std::vector<clVector3f> const before = PiecePlaces(*object);
            clVector3f const whole = object->position;
            object->Update();
            EXPECT_EQ(Moved(before, PiecePlaces(*object)), c.count);
            EXPECT_EQ(object->position.z, whole.z) << "the whole object stays";
            EXPECT_EQ(Draws(*object), c.count) << "every piece, not the intact model";
            // Sets the flag directly instead of running each piece through its flight and
            // blinking. The big cone still draws both pieces afterwards.
            for (int i = 0; i < c.count; ++i) object->GetFragment(i)->flags |= clBO_FragmentBase::FLAG_EXPIRED;
            EXPECT_EQ(Draws(*object), c.staysDrawn ? c.count : 0) << "all pieces expired";
        }
        {  // slow
            std::unique_ptr<clBO_FragmentObject> object = c.make(Record(c.type, 0.0f, 0.0f), clObjectWorld::LoadedTable());
            int const paperBefore = m_debris.GetRequestCount(clDestroyEffectManager::DEBRIS_PAPER);
            nsAudio::SNDRecord record;
            Hit(*object, false);
            EXPECT_EQ(record.oneshots(), std::vector<int>{c.slowSound});
            EXPECT_EQ(m_debris.GetRequestCount(clDestroyEffectManager::DEBRIS_PAPER), paperBefore) << "no paper";
            EXPECT_EQ(object->faceCount, c.slowFaces);
            EXPECT_EQ(object->flags & clBO_Base::FLAG_IN_PIECES, 0u);
            EXPECT_EQ((object->flags & clBO_Base::FLAG_BROKEN_MODEL) != 0, c.swapsOnSlow);
            // Only the bus stop row expects a separate model for the slow hit; for the other kinds
            // both calls must give the same one.
            EXPECT_EQ(object->slowModel() != object->model(), c.swapsOnSlow);
            std::vector<clVector3f> const before = PiecePlaces(*object);
            clVector3f const whole = object->position;
            for (int frame = 0; frame < 5; ++frame) object->Update();
            EXPECT_EQ(Moved(before, PiecePlaces(*object)), 0) << "the pieces never move";
            EXPECT_NE(object->position.z, whole.z) << "the object tumbles whole";
            EXPECT_EQ(Draws(*object), 1);
            // Sets the life by hand to a count on which the blinking hides the object, which saves
            // running it there frame by frame.
            object->lifeCount = 30;
            EXPECT_EQ(Draws(*object), 0) << "blinks out";
        }
    }
}

TEST_F(BOFragmentsTest, TheVendingMachinesClampTheirSlowTumblingAndAKnockedOverBoardBlinksOutAfterSixtyFrames) {
    clBO_Hanbai_01 machine(Record(16, 0.0f, 0.0f), clObjectWorld::LoadedTable());
    Hit(machine, false);
    // The table's maximum of 2.0 is cut to 1.1 by the slow hit.
    EXPECT_EQ(machine.rollMax, 1.1f);
    clBO_ArrowBoard board(Record(0, 0.0f, 0.0f), clObjectWorld::LoadedTable());
    Hit(board, false);
    int frames = 0;
    // The bound of 100 ends the loop if the board never expires, so the test fails on the count
    // instead of hanging.
    while (!board.IsExpired() && frames < 100) {
        board.Update();
        ++frames;
    }
    EXPECT_EQ(frames, 61);
    EXPECT_EQ(Draws(board), 0);
    // Another update after expiry must leave the life at zero and not take it below.
    board.Update();
    EXPECT_EQ(board.lifeCount, 0);
}

TEST_F(BOFragmentsTest, AMissingNodeLeavesItsFragmentEmptyAndTheBreakModelDrawn) {
    // Replaces the two-node model from SetUp with one that has only the first piece's node. This
    // must come before the board is built, because the constructor looks the nodes up.
    WriteCubes(std::string(BREAK_DIR) + clBO_ArrowBoard::BREAK_MODEL + ".bin", {"ab_right"});
    clBO_ArrowBoard board(Record(0, 0.0f, 0.0f), clObjectWorld::LoadedTable());
    EXPECT_NE(board.GetFragment(0), nullptr);
    EXPECT_EQ(board.GetFragment(1), nullptr);
    Hit(board, true);
    // The update has to pass over the null second fragment.
    board.Update();
    board.GetFragment(0)->flags |= clBO_FragmentBase::FLAG_EXPIRED;
    EXPECT_EQ(Draws(board), 1) << "an empty fragment counts as not expired";
}

// The hydrant.
class BOHydrantTest : public BOFragmentsTest {
protected:
    // The base set-up must run first, since it creates the directory written to here. The hydrant
    // needs only an intact model because it does not break into pieces.
    void SetUp() override {
        BOFragmentsTest::SetUp();
        WriteCubes(std::string(WHOLE_DIR) + "bo_syoukasen01.bin", {"box"});
    }
    std::unique_ptr<clBO_Syoukasen01> Make(float x) {
        return std::make_unique<clBO_Syoukasen01>(Record(clBO_Syoukasen01::TYPE, x, 0.0f), clObjectWorld::LoadedTable());
    }
    clWaterSoundManager& Water() { return *clWaterSoundManager::getInstance(); }
};

// There are two sprays for three hydrants: the first two hits take slots 0 and 1, and the third
// falls back to slot 0. All three still get their own entry in the water sound table.
TEST_F(BOHydrantTest, AHitStartsAFreeSprayAndTheThirdHydrantSharesSprayZeroAndIsHeard) {
    auto first = Make(0.0f);
    auto second = Make(30.0f);
    auto third = Make(60.0f);
    nsAudio::SNDRecord record;
    Hit(*first, true);
    // Checked before the other hits, because the recorder keeps adding up and their sounds would
    // join the list.
    EXPECT_EQ(record.oneshots(), (std::vector<int>{91, 93})) << "the hit, then the water starts";
    Hit(*second, true);
    Hit(*third, false);
    EXPECT_EQ(first->GetSpraySlot(), 0);
    EXPECT_EQ(second->GetSpraySlot(), 1);
    EXPECT_EQ(third->GetSpraySlot(), 0);
    EXPECT_EQ(m_debris.GetSpray(0).GetSprayPosition().x, 0.0f) << "the third does not move spray 0";
    EXPECT_EQ(m_debris.GetSpray(1).GetSprayPosition().x, 30.0f);
    EXPECT_EQ(Water().GetUseCount(), 3);
    EXPECT_EQ(Water().GetEntry(2), third.get());
    third->Update();
    EXPECT_EQ(third->GetSpraySlot(), 0) << "heard while spray 0 shows";
    EXPECT_TRUE(third->IsSprayVisible());
}

TEST_F(BOHydrantTest, ASlowHitClampsTheTumblingAndAFastOneKeepsTheTableValues) {
    auto slow = Make(0.0f);
    auto fast = Make(30.0f);
    // Read before the hit, so the fast case is compared with what the object was built with. The
    // table has no random spread, so both hydrants start from 2.0 and 0.5.
    float const tableMax = fast->rollMax;
    float const tableMin = fast->rollMin;
    Hit(*slow, false);
    Hit(*fast, true);
    EXPECT_EQ(slow->rollMax, 1.1f);
    // The lower limit is raised, from the table's 0.5 to 1.0, while the upper one comes down from
    // 2.0 to 1.1, so a slow hit leaves only a narrow range.
    EXPECT_EQ(slow->rollMin, 1.0f);
    EXPECT_EQ(slow->faceCount, 4.0f);
    EXPECT_EQ(fast->rollMax, tableMax);
    EXPECT_EQ(fast->rollMin, tableMin);
    EXPECT_EQ(fast->faceCount, 6.0f);
}

TEST_F(BOHydrantTest, TheWaterIsHeardFromWhereTheHydrantStoodAndStopsWhenItGoes) {
    auto hydrant = Make(10.0f);
    // A copy, not a reference, because the flight overwrites the hydrant's own matrix.
    clMatrix44f const standing = hydrant->worldMatrix;
    Hit(*hydrant, true);
    for (int frame = 0; frame < 20; ++frame) hydrant->Update();
    EXPECT_NE(hydrant->worldMatrix[14], standing[14]) << "it flies";
    EXPECT_TRUE(hydrant->GetListenerMatrix() == standing);
    // Recording starts before the hydrant is destroyed, so the stop sent during its destruction is
    // caught.
    nsAudio::SNDRecord record;
    hydrant.reset();
    bool stopped = false;
    for (nsAudio::SNDRecord::stCall const& call : record.calls()) {
        // Looks for a stop of sound 93, the water sound started by a hit, and accepts other calls
        // around it.
        stopped = stopped || (call.kind == nsAudio::SNDRecord::ONESHOT_STOP && call.id == 93);
    }
    EXPECT_TRUE(stopped);
}

TEST_F(BOHydrantTest, AHydrantTheFullTableCouldNotTakeKeepsNoIndex) {
    auto hydrant = Make(0.0f);
    hydrant->SetSoundIndex(-1);
    EXPECT_EQ(hydrant->GetSoundIndex(), -1) << "its release then frees no other hydrant's entry";
    // An index past the end is limited to 63, the last one allowed, while -1 above is kept as it
    // is and not raised to 0, which would be another hydrant's entry.
    hydrant->SetSoundIndex(70);
    EXPECT_EQ(hydrant->GetSoundIndex(), 63);
}

}  // namespace
