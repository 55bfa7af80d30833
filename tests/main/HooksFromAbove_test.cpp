// The calls from lower folders into higher ones go through hooks the higher objects install: with
// nothing installed each answers as the code did when the higher object did not exist, and the
// objects that install them do so while they live.
#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/vxCLxTransport.h"
#include "Zevi/vxCMapRunner.h"
#include "Zevi/vxCSeq.h"
#include "common/clSpriteAnime.h"
#include "common/clSpriteManager.h"
#include "draw/DrawSceneLookups.h"
#include "draw/clMMTEXCTRL.h"
#include "game/car_interface/carNetInterface.h"
#include "game/clGame.h"
#include "game/ghost/clGhostId.h"
#include "main/EngineHooks.h"
#include "support/ScopedServicingApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A map runner on Chicago's course, driven one step with whatever input is installed.
struct stDrivenRunner {
    // The one Drive() happens inside the constructor, so an input hook has to be installed before
    // the object is made. The position starts at 50000 along the course and 0 across it, which are
    // the values the tests compare with afterwards.
    stDrivenRunner() {
        vx::Init_AllArea();
        loop.Init(vx::StageAry[vx::EStage_Chicago].pAreaList);
        runner.Init(loop);
        runner.SetFirst(vx::Area_FromAreaId(vx::EAreaId_Chicago), 50000.0f, 0.0f);
        runner.Drive();
    }
    // Declared before the runner that is initialised with it, so it is constructed first and
    // destroyed last.
    vx::CAreaProcessorLoop loop;
    vx::CMapRunner runner;
};

// Gives one word for each matrix, texture first, so that a table row can hold both results as a
// single expected text.
std::string Matrices(clMatrix44f const& texture, clMatrix44f const& light) {
    clMatrix44f const identity = clMatrix44f::Identity();
    return std::string(texture.m == identity.m ? "identity" : "other") + ", " +
           (light.m == identity.m ? "identity" : "other");
}

// The answer is kept as a function, so the hook's default is exercised when the loop reaches the
// row and not while the table is built.
struct stNothingInstalled {
    char const* hook;
    std::function<std::string()> answer;
    char const* expected;
};

// Texture servicing and the link loss are watched through an application whose own hook is taken
// out for the call.
std::string ServicedWithoutTheHook() {
    ScopedServicingApplication application;
    // Taken out only after the application exists, because its construction is what installs the
    // hook; the setter hands back the hook it replaces.
    clMMTEXCTRL::LoadServiceHook const installed = clMMTEXCTRL::SetLoadServiceHook(nullptr);
    clMMTEXCTRL::ServiceDuringLoad();
    // Put back before the application goes, so that its destruction finds the hook as it had
    // installed it.
    clMMTEXCTRL::SetLoadServiceHook(installed);
    return application.serviced() ? "serviced" : "not serviced";
}

std::string LinkErrorWithoutTheHook() {
    ScopedServicingApplication application;
    // The same order as for texture servicing: application first, then its hook out, the call, and
    // the hook back in.
    LinkLostHook const installed = SetLinkLostHook(nullptr);
    GetCarNetTransport().LinkLost();
    SetLinkLostHook(installed);
    return application.app().m_force_link_error ? "raised" : "not raised";
}

std::string SceneShadowBinding() {
    // Both start as zero, so "identity" can only come from ShadowBinding having written them; a
    // matrix left untouched would read "other".
    clMatrix44f texture = clMatrix44f::Zero();
    clMatrix44f light = clMatrix44f::Zero();
    nsDrawScene::ShadowBinding(&texture, &light);
    return Matrices(texture, light);
}

std::string MapRunnerStep() {
    stDrivenRunner const driven;
    // Exact comparison is meant: a neutral step must leave the starting values as they were.
    bool const still = driven.runner.fOdo == 50000.0f && driven.runner.fLat == 0.0f && driven.runner.nMarker == 0;
    return still ? "stays" : "moves";
}

std::string ConfigurationRows() {
    SConfigPlay config;
    config.eMode = enGameMode_TimeAttack;
    // The last argument is the row to start from. With no display installed it comes back as it
    // went in, 3; an installed one returns the row after those it used.
    return std::to_string(vx::CSeq::DispConfig(config, 51, 3));
}

TEST(HooksWithNothingInstalled, EachAnswersAsWithoutTheObjectAbove) {
    stNothingInstalled const table[] = {
        {"texture servicing", ServicedWithoutTheHook, "not serviced"},
        {"default sprite manager",
         [] { return clSpriteAnime(nullptr).getSpriteManager() == nullptr ? "none" : "some"; }, "none"},
        {"scene environment texture", [] { return std::to_string(nsDrawScene::EnvironmentTexture()); }, "0"},
        {"scene shadow binding", SceneShadowBinding, "identity, identity"},
        {"map runner input", MapRunnerStep, "stays"},
        {"configuration display", ConfigurationRows, "3"},
        {"race link lost", LinkErrorWithoutTheHook, "not raised"},
        {"own cabinet", [] { return std::to_string(clGhostId(clGhostId::TYPE_NPL, 12).m_pcbid.get()); }, "0"},
    };
    for (stNothingInstalled const& row : table) {
        // A failed row does not stop the loop, and the hook's name in the message tells which one
        // it was.
        EXPECT_EQ(row.answer(), row.expected) << row.hook;
    }
}

TEST(HooksFromAbove, TheApplicationServicesLoadsAndTakesTheLinkLossUntilItIsDestroyed) {
    {
        ScopedServicingApplication application;
        clMMTEXCTRL::ServiceDuringLoad();
        EXPECT_TRUE(application.serviced());
        GetCarNetTransport().LinkLost();
        EXPECT_TRUE(application.app().m_force_link_error);
    }
    // The setter returns the hook it replaces, so null here means the application's destructor had
    // already removed its own.
    EXPECT_EQ(clMMTEXCTRL::SetLoadServiceHook(nullptr), nullptr);
    EXPECT_EQ(SetLinkLostHook(nullptr), nullptr);
}

TEST(HooksFromAbove, IdsTakeThePlayStatesOwnCabinetWhileItExists) {
    // The pointer is not kept: the object is reached through getInstance() and ended by
    // destroyInstance().
    new clGame();
    clGame::getInstance()->m_own_pcb = 3;
    EXPECT_EQ(clGhostId(clGhostId::TYPE_NPL, 12).m_pcbid.get(), 3u);
    clGame::destroyInstance();
    EXPECT_EQ(clGhostId(clGhostId::TYPE_NPL, 12).m_pcbid.get(), 0u);
}

vx::CMapRunner::SInput FullForward() {
    vx::CMapRunner::SInput input;
    // Negative is forwards: the test below expects the odometer to grow with this input.
    input.fForward = -1.0f;
    return input;
}

TEST(HooksFromAbove, TheMapRunnerStepsWithTheInstalledInput) {
    // Installed ahead of the runner, whose constructor already takes the step.
    vx::CMapRunner::InputHook const previous = vx::CMapRunner::SetInputHook(&FullForward);
    stDrivenRunner const driven;
    // One full step adds FORWARD once. The comparison allows four float steps, about 0.016 near
    // 50000.
    EXPECT_FLOAT_EQ(driven.runner.fOdo, 50000.0f + vx::CMapRunner::FORWARD);
    vx::CMapRunner::SetInputHook(previous);
}

// Without input devices the start-up's input is neutral as well; the configuration shows its rows.
TEST(HooksFromAbove, TheGameStartUpInstallsTheEngineInputAndConfigurationDisplay) {
    InstallEngineHooks();
    EXPECT_EQ(MapRunnerStep(), "stays");
    EXPECT_EQ(ConfigurationRows(), "12");  // MyCar 5, RaceField 2, Sampling 2 after row 3
    // The hooks outlive a test, so they are cleared here; the table of defaults, run later in the
    // same process, would otherwise get 12 rows instead of 3.
    vx::CMapRunner::SetInputHook(nullptr);
    vx::CSeq::SetConfigDisplayHook(nullptr);
}

}  // namespace
