/*
 * Turns the race configuration into lines of debug text, one per row. The Output_ functions hand a
 * section writer to Dump, which runs it on a cursor of its own and returns the row the cursor ends
 * on. The writers call one another for nested sections and send their text through Line, which
 * prints it and moves the cursor down. Lines_ConfigPlay uses the same path but first sets
 * pCapture, a pointer shared by the whole file, so that Line also stores the text.
 */
#include "tovrik/vxConfigChecker.h"

#include "Wraps/vxCSE.h"
#include "Zevi/vxSTireDimension.h"
#include "game/clGame.h"
#include "tovrik/Compatible/vxExtEnum.h"

#include <cstdarg>
#include <cstdio>

namespace vx {

namespace {

// Where the next line goes; while a capture is set the lines are also kept there.
struct SCursor {
    int column;
    int row;
};

// Set only while Lines_ConfigPlay runs, when it points to that function's local vector. It has no
// lock, so no other thread may dump during a capture: its lines would land in the same vector.
std::vector<std::string>* pCapture = nullptr;

void Line(SCursor* at, char const* format, ...) {
    va_list args;
    va_start(args, format);
    if (pCapture != nullptr) {
        // Formatting uses up an argument list, and MesOutputV still needs the original afterwards,
        // so the capture formats from a copy.
        va_list copy;
        va_copy(copy, args);
        char text[256];
        // Captured text is cut to 255 characters; the output through MesOutputV does not pass
        // through this buffer.
        std::vsnprintf(text, sizeof text, format, copy);
        va_end(copy);
        pCapture->emplace_back(text);
    }
    MesOutputV(at->column, at->row, format, args);
    va_end(args);
    // One row per call, whatever line feeds the text contains. The row counts that the dumps
    // return depend on this.
    ++at->row;
}

char const* Flag(bool value) {
    return value ? "true" : "false";
}

// Takes two rows and has no heading, so that it can be nested under the player's car, a friend or
// a target.
void CarType(SCursor* at, SConfigCarType const& car) {
    Line(at, "CarId: %s \n", GetECarTypeName(car.eCarId));
    Line(at, " spork:%d / tireDim:%s \n", car.nSpork, STireDimension(car).IsInvalid() ? "INVALID !!!" : " ok.");
}

void MyCar(SCursor* at, SConfigMyCar const& car) {
    Line(at, "\t---<MyCar>---");
    CarType(at, car.CarType);
    Line(at, "AtMt: %s \n", GetETransmissionName(car.eTransmission));
    Line(at, "bPin: %s \n", Flag(car.bPin != 0));
}

void RaceField(SCursor* at, SConfigRaceField const& field) {
    Line(at, "\t---<RaceField>---");
    Line(at, "Stage: %s \n", clGame::GetCourseName(field.eCourse));
}

// Every slot is listed, present or not, so the section has a fixed height: four rows, then three
// for each of the CONFIG_PCBS slots.
void Friend(SCursor* at, SConfigFriend const& friends) {
    Line(at, "\t---<Friend>---");
    Line(at, "NoBoost: %s \n", Flag(friends.bNoBoost != 0));
    Line(at, "MyPcbId:  %d \n", friends.nOwnPcbId);
    Line(at, "FriendNum: [%d] \n", friends.nFriendNum);
    for (int pcb = 0; pcb < CONFIG_PCBS; ++pcb) {
        Line(at, "pcb%d :%s \n", pcb, Flag(friends.bPresent[pcb] != 0));
        CarType(at, friends.CarType[pcb]);
    }
}

void Target(SCursor* at, SConfigTarget const& target) {
    Line(at, "\t---<Target>---");
    for (SConfigCarType const& car : target.CarType) CarType(at, car);
}

void Sampling(SCursor* at, SConfigSampling const& sampling) {
    Line(at, "\t---<Sampling>---");
    // Only the first file name is looked at, and only for being empty; the file itself is not
    // opened.
    Line(at, "File:  %s \n", sampling.sFileAry[0].empty() ? "null !!" : "Exist.");
}

// MyCar takes five rows and RaceField and Sampling two each, so a mode other than Single or Battle
// ends nine rows below the start.
void Play(SCursor* at, SConfigPlay const& config) {
    MyCar(at, config.MyCar);
    RaceField(at, config.RaceField);
    Sampling(at, config.Sampling);
    if (config.eMode == enGameMode_Single) {
        Target(at, config.Target);
    } else if (config.eMode == enGameMode_Battle) {
        Friend(at, config.Friend);
        Target(at, config.Target);
    }
}

// T is deduced from both the writer and the value, so a writer paired with the wrong section type
// does not compile. MyCar started at row 3 fills rows 3 to 7 and returns 8.
template <typename T>
int Dump(void (*write)(SCursor*, T const&), T const& value, int column, int row) {
    SCursor at{column, row};
    write(&at, value);
    return at.row;
}

}  // namespace

int Output_ConfigCarType(SConfigCarType const& car, int column, int row) {
    return Dump(&CarType, car, column, row);
}

int Output_ConfigMyCar(SConfigMyCar const& car, int column, int row) {
    return Dump(&MyCar, car, column, row);
}
int Disp_ConfigMyCar(SConfigMyCar const& car, int column, int row) {
    return Output_ConfigMyCar(car, column, row);
}
// The cursor counts up from -127 as in a placed dump, so this returns -122 after its five lines.
int Print_ConfigMyCar(SConfigMyCar const& car) {
    return Output_ConfigMyCar(car, CONFIG_DUMP_UNPLACED, CONFIG_DUMP_UNPLACED);
}

int Output_ConfigRaceField(SConfigRaceField const& field, int column, int row) {
    return Dump(&RaceField, field, column, row);
}
int Disp_ConfigRaceField(SConfigRaceField const& field, int column, int row) {
    return Output_ConfigRaceField(field, column, row);
}
int Print_ConfigRaceField(SConfigRaceField const& field) {
    return Output_ConfigRaceField(field, CONFIG_DUMP_UNPLACED, CONFIG_DUMP_UNPLACED);
}

int Output_ConfigFriend(SConfigFriend const& friends, int column, int row) {
    return Dump(&Friend, friends, column, row);
}
int Disp_ConfigFriend(SConfigFriend const& friends, int column, int row) {
    return Output_ConfigFriend(friends, column, row);
}
int Print_ConfigFriend(SConfigFriend const& friends) {
    return Output_ConfigFriend(friends, CONFIG_DUMP_UNPLACED, CONFIG_DUMP_UNPLACED);
}

int Output_ConfigTarget(SConfigTarget const& target, int column, int row) {
    return Dump(&Target, target, column, row);
}
int Disp_ConfigTarget(SConfigTarget const& target, int column, int row) {
    return Output_ConfigTarget(target, column, row);
}
int Print_ConfigTarget(SConfigTarget const& target) {
    return Output_ConfigTarget(target, CONFIG_DUMP_UNPLACED, CONFIG_DUMP_UNPLACED);
}

int Output_ConfigSampling(SConfigSampling const& sampling, int column, int row) {
    return Dump(&Sampling, sampling, column, row);
}
int Disp_ConfigSampling(SConfigSampling const& sampling, int column, int row) {
    return Output_ConfigSampling(sampling, column, row);
}
int Print_ConfigSampling(SConfigSampling const& sampling) {
    return Output_ConfigSampling(sampling, CONFIG_DUMP_UNPLACED, CONFIG_DUMP_UNPLACED);
}

int Output_ConfigPlay(SConfigPlay const& config, int column, int row) {
    return Dump(&Play, config, column, row);
}
int Disp_ConfigPlay(SConfigPlay const& config, int column, int row) {
    return Output_ConfigPlay(config, column, row);
}
int Print_ConfigPlay(SConfigPlay const& config) {
    return Output_ConfigPlay(config, CONFIG_DUMP_UNPLACED, CONFIG_DUMP_UNPLACED);
}

// The stored lines keep the blanks and line feeds of their formats. The dump is also sent to the
// debug output, from column 0 and row 0.
std::vector<std::string> Lines_ConfigPlay(SConfigPlay const& config) {
    std::vector<std::string> lines;
    pCapture = &lines;
    Output_ConfigPlay(config, 0, 0);
    // Must be cleared before the function returns, or the next Line call would append to a vector
    // that no longer belongs to this dump.
    pCapture = nullptr;
    return lines;
}

}  // namespace vx
