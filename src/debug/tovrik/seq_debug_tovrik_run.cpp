/*
 * Drives one car through the race engine and draws it from the race camera. The constructor
 * prepares the lights, the course mesh and the race; then each turn of Run calls Frame, which
 * steps the engine and copies its results into the car, camera and view that Draw uses. The light
 * control and render state are shared with the rest of the program, so the drive remembers whether
 * it made the light control itself. Run loops without end, which leaves all cleanup to the
 * destructor.
 */
#include "debug/tovrik/seq_debug_tovrik_run.h"

#include "Geo/geoCAngle.h"
#include "Zevi/vxCMachine.h"
#include "Zevi/vxCSeq.h"
#include "Zevi/vxDispMesh.h"
#include "debug/quiber/QuiberPage.h"
#include "draw/clDrawManager.h"
#include "draw/clMMVIEW.h"
#include "effects/clCarDisp2.h"
#include "draw/clLightControl.h"
#include "game/clGameInput.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "common/ScreenSize.h"
#include "system/clConsole.h"

#include <GL/glew.h>

#include <cstdio>

namespace {

constexpr int CONSOLE_TARGET = 15;
constexpr int CONSOLE_COLUMN = 2;
constexpr int NO_PCB = 4;

void Line(char const* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// The light control the drive makes when none exists: every light black and off, set 0.
void MakeLights() {
    // The pointer is not kept: later code reaches the object through getInstance, and the
    // destructor removes it through destroyInstance.
    clLightControl* const lights = new clLightControl();
    clLight const black;
    for (int set = 0; set < clLightControl::SET_COUNT; ++set) {
        for (int light = 0; light < clLightControl::LIGHTS_PER_SET; ++light) {
            lights->setLight(set, light, black);
            lights->setEnable(set, light, false);
        }
    }
    lights->setCurrentSet(0);
    clRenderState::getInstance()->SetLighting(false);
}

// The debug light: the first light of the current set, grey, above and ahead of the origin.
void EnterDebugLight() {
    // Needs an existing light control, as the pointer is used unchecked; the constructor therefore
    // calls MakeLights first when there is none.
    clLightControl* const lights = clLightControl::getInstance();
    clLight light;
    float const ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float const diffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    float const specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The last component is 1, which in OpenGL makes this a light at a point and not a direction.
    float const position[4] = {0.0f, 150.0f, 33.0f, 1.0f};
    for (int c = 0; c < 4; ++c) {
        light.diffuse[c] = diffuse[c];
        light.ambient[c] = ambient[c];
        light.specular[c] = specular[c];
        light.position[c] = position[c];
    }
    // With factors 1, 0 and 0 the attenuation is 1 / (1 + 0 + 0) = 1, so distance does not dim the
    // light.
    light.constantAttenuation = 1.0f;
    light.linearAttenuation = 0.0f;
    light.quadraticAttenuation = 0.0f;
    int const set = lights->getCurrentSet();
    lights->setLight(set, 0, light);
    lights->setEnable(set, 0, true);
}

}  // namespace

SConfigPlay clSeqDebugTovrikRunThread::Config() {
    SConfigPlay config;
    config.fFrameRate = 60.0f;
    SConfigCarType& car = config.MyCar.CarType;
    car.eCarId = enGameCarId_CorvetteZR1;
    float const front[3] = {7.0f, 2.5f, 14.0f};
    float const rear[3] = {7.0f, 2.5f, -14.0f};
    for (int i = 0; i < 3; ++i) {
        car.fFront[i] = front[i];
        car.fRear[i] = rear[i];
    }
    car.nSpork = 5;
    config.MyCar.eTransmission = enGameTransmission_AT;
    config.MyCar.bPin = 0;
    config.eView = EPlayView_Chase;
    config.nNitroNum = 3;
    config.bReverse = 0;
    config.RaceField.eCourse = enGameCourseId_SanFrancisco;
    config.eMode = enGameMode_TimeAttack;
    config.Friend.bNoBoost = 0;
    config.Friend.nOwnPcbId = 0;
    config.Friend.nFriendNum = 0;
    // This clears the presence flag of every cabinet, so the own cabinet's flag must be set after
    // the loop.
    for (int pcb = 0; pcb < CONFIG_PCBS; ++pcb) {
        config.Friend.bPresent[pcb] = 0;
        config.Friend.CarType[pcb] = car;
    }
    // The engine takes a race only with the own cabinet among the present ones.
    config.Friend.bPresent[0] = 1;
    for (int slot = 0; slot < CONFIG_TARGET_SLOTS; ++slot) {
        config.Target.nPcbId[slot] = NO_PCB;
        config.Target.CarType[slot] = car;
    }
    config.bNoBand = 0;
    return config;
}

clSeqDebugTovrikRunThread::clSeqDebugTovrikRunThread()
    : m_input(std::make_unique<clGameInput>()),
      m_car(std::make_unique<clCarDisp2>(-1, -1, false, false)),
      m_view(std::make_unique<clMMVIEW>(0, 0, SCREEN_W, SCREEN_H, FOV, NEAR_CLIP, FAR_CLIP)) {
    m_view->setClearColor(0.0f, 0.0f, 0.5f, 1.0f);
    Line("Tovrik run thread construct");
    // Checked before making one, so that a light control which already existed is left alone by
    // the destructor.
    if (clLightControl::getInstance() == nullptr) {
        MakeLights();
        m_made_lights = true;
    }
    // The mesh is set up before the race, and the destructor ends them in the opposite order.
    vx::CDispMesh::Init();
    m_view->setClearColor(0.0f, 0.0f, 0.5f, 1.0f);
    EnterDebugLight();
    // A refused configuration leaves the car standing: say so instead of driving nothing.
    if (vx::CSeq::Init(Config()).bError != 0) {
        std::fprintf(stderr, "[SEQ] tovrik: the race engine refused the test drive's configuration\n");
    }
    m_camera = std::make_unique<SInfoCarCamera>();
    // Gives Draw a defined view matrix until the first Frame fills the camera.
    clMatrix44f const identity = clMatrix44f::Identity();
    for (int i = 0; i < 16; ++i) m_camera->mView[i] = identity[i];
    m_view->setProjection(FOV);
    // setClip takes the far distance first, while the clMMVIEW constructor above is given the near
    // one first.
    m_view->setClip(FAR_CLIP, NEAR_CLIP);
}

// The race ends before its course mesh, and the light control goes after both. The view, car and
// input are released last, in the reverse of their declaration order.
clSeqDebugTovrikRunThread::~clSeqDebugTovrikRunThread() {
    Line("Tovrik run thread destruct");
    vx::CSeq::End();
    m_camera.reset();
    vx::CDispMesh::End();
    if (m_made_lights) clLightControl::destroyInstance();
    m_view.reset();
    m_car.reset();
    m_input.reset();
}

void clSeqDebugTovrikRunThread::Run(void*) {
    Line("Tovrik run thread start");
    for (;;) {
        Frame();
        Yield();
    }
}

// The controls shown and passed to the engine are those read by the update at the end of the
// previous call, so input acts one call later. The engine must step before its car pose and camera
// are fetched, or the picture would lag behind the race.
void clSeqDebugTovrikRunThread::Frame() {
    clGameInput const& in = *m_input;
    clConsole::Print(CONSOLE_TARGET, CONSOLE_COLUMN, 2, "Steer : %.3f", static_cast<double>(in.m_steer));
    clConsole::Print(CONSOLE_TARGET, CONSOLE_COLUMN, 3, "Accel : %.3f", static_cast<double>(in.m_accel));
    clConsole::Print(CONSOLE_TARGET, CONSOLE_COLUMN, 4, "Brake : %.3f", static_cast<double>(in.m_brake));
    clConsole::Print(CONSOLE_TARGET, CONSOLE_COLUMN, 5, "Gear  : %d", in.m_gear);
    clConsole::Print(CONSOLE_TARGET, CONSOLE_COLUMN, 6, "Shift : %d", in.m_gear_index);
    clConsole::Print(CONSOLE_TARGET, CONSOLE_COLUMN, 7, "View  : %s", in.m_view_change ? "ON" : "OFF");
    vx::CSeq::Exec(in);

    // Identity matrices give the body and wheels a defined pose for anything the engine leaves
    // unwritten.
    SInfoCarDisp disp;
    disp.mBody = clMatrix44f::Identity();
    for (int tire = 0; tire < 4; ++tire) {
        disp.mWheel[tire] = clMatrix44f::Identity();
        disp.mWheelDraw[tire] = clMatrix44f::Identity();
    }
    SInfoCarEffect effect{};
    vx::CSeq::GetInfoMyCarDisp(&disp, &effect);
    m_car->SetMatrix(disp.mBody);
    for (int tire = 0; tire < 4; ++tire) {
        m_car->SetTireMatrix(static_cast<clCarDispInterface::emTireID>(tire), disp.mWheel[tire]);
    }
    // Runs after the body and all four tire matrices are set, so the car updates from one complete
    // pose.
    m_car->Update();

    // The request reads the machine's slit, so it is skipped while no machine exists.
    if (vx::CSeq::pMachine != nullptr) vx::CDispMesh::Request(vx::CSeq::pMachine->slit);

    vx::CSeq::GetInfoCarCamera(m_camera.get());
    // The camera's field of view is in radians and setProjection takes degrees: 0.698 becomes
    // about 40.
    m_view->setProjection(m_camera->fFov * geo::CAngle::RAD2DEG);
    m_view->setClip(FAR_CLIP, NEAR_CLIP);
    m_input->update();
}

void clSeqDebugTovrikRunThread::Draw() {
    clRenderState& rs = *clRenderState::getInstance();
    clMatrixStack& ms = *clMatrixStack::getInstance();
    // The current states are copied and only the needed fields changed, so the other settings stay
    // as they were.
    stWriteState write = rs.GetWriteState();
    write.b.is_depth_test = 1;
    write.shade_model = GL_SMOOTH;
    stColorState color = rs.GetColorState();
    color.b.is_color_material = 1;
    rs.SetWriteState(write);
    rs.SetColorState(color);
    // Paired with PopAll at the end; a return added in between would leave the matrix stacks
    // pushed.
    ms.PushAll();

    m_view->setupView();
    // Nothing else clears the screen under the drive: the view's dark blue and a far depth, or the
    // last frame's picture and depths would stay.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The race camera looks at the world through the view matrix, as in the race.
    ms.LoadMatrix(MATRIX_VIEW, m_camera->mView);
    // Must follow the load, which replaces the view matrix. m_world stays the identity, so the
    // product equals the camera's matrix.
    ms.MultMatrix(MATRIX_VIEW, m_world);
    m_view->setFrustum();

    if (clLightControl* const lights = clLightControl::getInstance()) {
        lights->setCurrentSet(0);
        lights->setLighting(0, true);
        clDrawManager::applyLightSet(0);
    }

    m_car->Draw(static_cast<clCarDispInterface::emDrawID>(0));
    if (clDrawManager* const draw = clDrawManager::getInstance()) draw->drawAlphaMesh();
    vx::CDispMesh::Disp();

    ms.PopAll();
}

int SeqDebugTovrikRun() {
    return nsQuiber::LaunchPage<clSeqDebugTovrikRunThread>();
}
