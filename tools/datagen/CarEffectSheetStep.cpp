// The car effect sheets: per car the light model of each body variant (the files the preload list
// names) and the eight tail-light points, and the burn-out sheet of the start smoke. Named to run
// after the "tables" step, whose placeholders of the same files it replaces.
#include "datagen/DataGenerator.h"

#include <cstdio>
#include <string>

namespace {

char const* const CARS[8] = {"zr1", "srt10", "mgt", "fgt", "z34", "bnr34", "fd3s", "cz4a"};
char const* const TAIL_NODES[8] = {"TR_L1", "TR_L2", "TR_L3", "TR_L4", "TR_R1", "TR_R2", "TR_R3", "TR_R4"};
char const* const COURSES[4] = {"CHICAGO", "LONDON", "SANFRANCISCO", "NEWYORK"};
char const* const COMPONENTS[4] = {"X", "Y", "Z", "W"};

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// The fgt's light model carries its historical file name.
std::string LightModel(std::string const& car, bool aero) {
    std::string const kind = car == "fgt" ? "_lmap.bin" : "_lamp.bin";
    return "data/model/effect/ef_" + car + "/ef_" + car + (aero ? "_a01" : "") + kind;
}

// Points in pairs left and right, from the outside in; the aero body sits them a little lower.
std::string TailLights(char const* variant, bool aero) {
    std::string out = std::string("<<tail-light-") + variant + ">>\r\nName,RotX,RotY,ScaleX,ScaleY,TransX,TransY,TransZ\r\n";
    for (int i = 0; i < 8; ++i) {
        float const side = i < 4 ? -1.0f : 1.0f;
        float const inward = static_cast<float>(i % 4) * 0.6f;
        out += std::string(TAIL_NODES[i]) + ",0," + Number(side * 8.0f) + ",1," + Number(0.5f - 0.05f * (i % 4)) + "," +
               Number(side * inward * -1.0f) + "," + Number(aero ? -0.2f : 0.0f) + ",0\r\n";
    }
    return out + "<<end-tail-light-" + variant + ">>\r\n";
}

std::string CarSheet(std::string const& car) {
    std::string out = "// Effect data of the " + car + ": light model per body, tail-light points\r\n";
    out += "<<light>>\r\n,Path\r\nNormal," + LightModel(car, false) + "\r\nAero," + LightModel(car, true) +
           "\r\n<<end-light>>\r\n";
    return out + TailLights("Normal", false) + TailLights("Aero", true);
}

// One phase of the burn-out: {base, range, offset, scale} per group and component X, Y, Z, W,
// then hold, (unused), duration, period and puffs per burst.
struct stPhase {
    float group[6][4][4];  // group, component, (base, range, offset, scale)
    float hold, duration, period, perBurst;
};

// Puffs round the rear wheel rising and drifting a little, growing, fading in to 0.7 and out.
stPhase Phase(float duration, float period, float perBurst, float hold) {
    stPhase p{};
    auto const set = [&p](int g, int c, float base, float range, float scale) {
        p.group[g][c][0] = base;
        p.group[g][c][1] = range;
        p.group[g][c][2] = 0.0f;
        p.group[g][c][3] = scale;
    };
    set(0, 0, -1.5f, 31.0f, 0.1f);   // position: -1.5..1.5 across
    set(0, 1, 1.0f, 11.0f, 0.1f);    // 1..2 up
    set(0, 2, -1.5f, 31.0f, 0.1f);
    set(1, 0, -0.05f, 11.0f, 0.01f);  // speed in the car's axes
    set(1, 1, 0.04f, 11.0f, 0.01f);
    set(1, 2, -0.08f, 17.0f, 0.01f);
    for (int c = 0; c < 3; ++c) set(2, c, 2.5f, 11.0f, 0.1f);   // scale 2.5..3.4
    set(2, 3, 1.0f, 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) set(3, c, 0.12f, 5.0f, 0.01f);  // growth per frame
    set(3, 3, 0.0f, 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) set(4, c, 0.86f, 0.0f, 1.0f);   // light grey
    set(4, 3, 0.15f, 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) set(5, c, 0.0f, 0.0f, 1.0f);
    set(5, 3, 0.03f, 0.0f, 1.0f);   // fade 0.03 a frame
    p.hold = hold;
    p.duration = duration;
    p.period = period;
    p.perBurst = perBurst;
    return p;
}

std::string BurnOutSheet() {
    // Phase 0 around the count-down, phase 1 just after it, phase 2 the own car's burn-out.
    stPhase const phases[3] = {Phase(300.0f, 4.0f, 3.0f, 30.0f), Phase(420.0f, 8.0f, 2.0f, 20.0f),
                               Phase(180.0f, 3.0f, 3.0f, 24.0f)};
    char const* const GROUPS[6] = {"POS", "SPEED", "SCALE", "SCALE_SPEED", "COLOR", "COLOR_SPEED"};
    char const* const PARTS[4] = {"BASE", "RANGE", "OFFSET", "SCALE"};
    std::string out = "// Start smoke at the rear wheels: 8 rows per course (left X Y Z W, right X Y Z W),\r\n"
                      "// three phases of 29 columns\r\n<<bunrout_data>>\r\nROW";
    for (int phase = 0; phase < 3; ++phase) {
        for (char const* group : GROUPS)
            for (char const* part : PARTS) out += std::string(",") + (phase == 0 && std::string(group) == "POS" && std::string(part) == "BASE" ? "POS_BASE" : std::string(group) + "_" + part);
        out += ",HOLD,-,DURATION,PERIOD,PER_BURST";
    }
    out += "\r\n";
    for (int course = 0; course < 4; ++course) {
        for (int row = 0; row < 8; ++row) {
            int const c = row % 4;
            out += course == 0 && row == 0 ? std::string("CHICAGO")
                                           : std::string(COURSES[course]) + (row < 4 ? "_L_" : "_R_") + COMPONENTS[c];
            for (stPhase const& p : phases) {
                for (auto const& group : p.group)
                    for (int k = 0; k < 4; ++k) out += "," + Number(group[c][k]);
                bool const x = c == 0;
                out += "," + Number(x ? p.hold : 0.0f) + ",0," + Number(x ? p.duration : 0.0f) + "," +
                       Number(x ? p.period : 0.0f) + "," + Number(x ? p.perBurst : 0.0f);
            }
            out += "\r\n";
        }
    }
    return out + "<<end_bunrout_data>>\r\n";
}

bool WriteCarEffectSheets(nsDataGen::stContext const& context) {
    for (char const* car : CARS) {
        if (!nsDataGen::WriteFile(context, std::string("data/csv/effect/car/car_effect_") + car + ".csv", CarSheet(car))) {
            return false;
        }
    }
    return nsDataGen::WriteFile(context, "data/csv/effect/car_effect_bunrout.csv", BurnOutSheet());
}

}  // namespace

DATAGEN_STEP("tables_car_effect", WriteCarEffectSheets);
