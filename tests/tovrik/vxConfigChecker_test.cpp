/*
 * Checks the text rows made from a play configuration and the mapping between enum values and
 * names. Sections come out in a fixed order, MyCar, RaceField, Sampling, then Friend in battle,
 * then Target, so tests address rows by index and a row added to one section shifts those after
 * it. Mode and course names can also depend on the current clGame, which the last test sets up and
 * then clears.
 */
#include "tovrik/vxConfigChecker.h"

#include "game/clGame.h"
#include "tovrik/Compatible/vxExtEnum.h"
#include "support/TestCarType.h"
#include "support/ClearsGameAfter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

SConfigCarType Car(enGameCarId id) { return nsRaceTest::TestCarType(id); }

TEST(ConfigDump, EachModeDumpsItsSectionsOneLinePerRow) {
    struct Case {
        enGameMode mode;
        int lines;
    } const cases[] = {
        {enGameMode_TimeAttack, 9},        // MyCar 5, RaceField 2, Sampling 2
        {enGameMode_Single, 9 + 15},       // and the seven target slots
        {enGameMode_Battle, 9 + 16 + 15},  // and the four cabinets
        {enGameMode_Debug, 9},
    };
    for (Case const& c : cases) {
        SConfigPlay config;
        config.eMode = c.mode;
        // The result is the row after the last one written, so 9 lines starting at row 3 give 12;
        // Print takes no start row and counts from CONFIG_DUMP_UNPLACED instead.
        EXPECT_EQ(vx::Output_ConfigPlay(config, 51, 3), 3 + c.lines) << c.mode;
        EXPECT_EQ(vx::Disp_ConfigPlay(config, 0, 0), c.lines) << c.mode;
        EXPECT_EQ(vx::Print_ConfigPlay(config), vx::CONFIG_DUMP_UNPLACED + c.lines) << c.mode;
        EXPECT_EQ(static_cast<int>(vx::Lines_ConfigPlay(config).size()), c.lines) << c.mode;
    }
}

TEST(ConfigDump, LinesNameTheCarsTheCourseAndTheTrail) {
    SConfigPlay config;
    config.eMode = enGameMode_Single;
    config.MyCar.CarType = Car(enGameCarId_MazdaRX7);
    config.MyCar.eTransmission = enGameTransmission_MT;
    config.MyCar.bPin = 1;
    config.RaceField.eCourse = enGameCourseId_SanFrancisco;
    config.Target.CarType[0] = Car(enGameCarId_ViperSRT10);
    config.Target.CarType[0].nSpork = 0;  // an invalid wheel geometry
    std::vector<std::string> const lines = vx::Lines_ConfigPlay(config);
    std::vector<std::string> const head = {
        "\t---<MyCar>---",      "CarId: Mazda RX-7 \n",  " spork:5 / tireDim: ok. \n",
        "AtMt: MT \n",          "bPin: true \n",         "\t---<RaceField>---",
        "Stage: San Francisco \n", "\t---<Sampling>---", "File:  null !! \n",
        "\t---<Target>---",     "CarId: Viper SRT10 \n", " spork:0 / tireDim:INVALID !!! \n",
        "CarId: None \n",
    };
    // Ends the test before the loop if the dump is shorter than head, because lines[i] is not
    // bounds-checked. Rows beyond head are not compared.
    ASSERT_GE(lines.size(), head.size());
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << i;

    config.Sampling.sFileAry[0] = "ghost/trail/a.bin";
    // Index 8 follows 5 MyCar rows, 2 RaceField rows and the Sampling heading. The row says that a
    // name is set but does not print it.
    EXPECT_EQ(vx::Lines_ConfigPlay(config)[8], "File:  Exist. \n");
}

TEST(ConfigDump, BattleListsEveryCabinet) {
    SConfigPlay config;
    config.eMode = enGameMode_Battle;
    config.Friend.bNoBoost = 1;
    config.Friend.nOwnPcbId = 2;
    config.Friend.nFriendNum = 1;
    config.Friend.bPresent[2] = 1;
    config.Friend.bPresent[3] = 1;
    std::vector<std::string> const lines = vx::Lines_ConfigPlay(config);
    // Nine common rows, 16 for Friend and 15 for Target. Friend has 4 rows and then 3 per cabinet,
    // so pcb2 is at 13 + 2 * 3 = 19 and Target starts at 13 + 4 * 3 = 25.
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(lines[9], "\t---<Friend>---");
    EXPECT_EQ(lines[10], "NoBoost: true \n");
    EXPECT_EQ(lines[11], "MyPcbId:  2 \n");
    EXPECT_EQ(lines[12], "FriendNum: [1] \n");
    EXPECT_EQ(lines[13], "pcb0 :false \n");
    EXPECT_EQ(lines[19], "pcb2 :true \n");
    EXPECT_EQ(lines[25], "\t---<Target>---");
}

TEST(EnumNames, NamesComeFromThePlayStateAndReadBack) {
    EXPECT_STREQ(vx::GetECarTypeName(enGameCarId_NissanR34), "Nissan R34");
    EXPECT_STREQ(vx::GetECarTypeName(static_cast<enGameCarId>(-3)), "None");
    EXPECT_STREQ(vx::GetECarTypeName(static_cast<enGameCarId>(9)), "Corvette ZR1");
    EXPECT_STREQ(vx::GetETransmissionName(enGameTransmission_None), "None");
    EXPECT_STREQ(vx::GetETransmissionName(static_cast<enGameTransmission>(5)), "AT");
    EXPECT_STREQ(vx::GetEGameModeName(enGameMode_TimeAttack), "Time Attack");
    EXPECT_EQ(vx::GetECarType_FromName("Mitubishi EvoX"), enGameCarId_MitubishiEvoX);
    // Matching is case-sensitive and an unmatched name gives None, so the spelling above has to
    // agree with the name table letter for letter.
    EXPECT_EQ(vx::GetECarType_FromName("mitubishi evox"), enGameCarId_None);
    EXPECT_EQ(vx::GetETransmission_FromName("MT"), enGameTransmission_MT);
    EXPECT_EQ(vx::GetEGameMode_FromName("Battle"), enGameMode_Battle);
    EXPECT_EQ(vx::GetEGameMode_FromName(nullptr), enGameMode_None);

    // A mode or course without a name gives the current play's.
    EXPECT_STREQ(vx::GetEGameModeName(static_cast<enGameMode>(9)), "None");
    // Locals are destroyed in reverse order, so declaring this before game makes it outlive game.
    stClearsGameAfter const clearsGame;
    clGame game;
    game.m_mode = enGameMode_Battle;
    game.m_course = enGameCourseId_London;
    EXPECT_STREQ(vx::GetEGameModeName(static_cast<enGameMode>(9)), "Battle");
    EXPECT_STREQ(clGame::GetCourseName(static_cast<enGameCourseId>(-1)), "London");
    // Drops the pointer while game still exists, so it never refers to a destroyed local.
    clGame::sm_instance = nullptr;
}

}  // namespace
