// The 2-D adjustment sheet "menu_param.csv": one section "menu_param" whose rows are named
// adjustments of the screens, each value under the column its reader looks up by title. Rows are
// added to the table below; the columns are the titles of every row, in order of first use, and a
// row leaves the columns it does not use empty. Named after the "tables" step, whose placeholder
// sheet it replaces.
#include "datagen/DataGenerator.h"

#include <string>
#include <utility>
#include <vector>

namespace {

struct stMenuParamRow {
    char const* name;
    std::vector<std::pair<char const*, char const*>> values;  // column title, value
};

std::vector<stMenuParamRow> const MENU_PARAM_ROWS = {
    // The pre-start camera: over a 3 s count-down the chase camera comes in by about
    // distance^2 x its mean rate (about 0.46 with this curve): some 2.9 display units.
    {"RaceReadyCamera", {{"distance", "2.5"}, {"remain_time", "3.0"}, {"scale_magni", "0.6"}, {"sllow_change", "0.5"}}},
    // The city intro's course-name effect and second course sound: frames of the 120-frame intros,
    // in the column "se_course" and the one right of it.
    {"RaceReady", {{"se_course", "20"}, {"se_course_2", "70"}}},
    // Ready, set and go: the frames at which the start animation shows each word.
    {"RaceReadyVoice", {{"voice_ready_frame", "30"}, {"voice_set_frame", "90"}, {"voice_go_frame", "150"}}},
    // The photo shot counts down from 5 seconds.
    {"FotaviShot", {{"start_count", "5"}}},
    // The last spurt starts when a car comes within this many feet of the goal.
    {"race_console", {{"spurt_feet", "2000"}}},
    // The corner-guide sound's first frames inside each colour's segment of the sign animation.
    {"Sign2D",
     {{"sign_blue_frame", "10"}, {"sign_yellow_frame", "110"}, {"sign_red_frame", "210"}, {"sign_exclamation_frame", "300"}}},
    // The nitro information's sound cues: nine frames rising within its 480-frame animation, then
    // two within the 120-frame explosion that follows a registration.
    {"GetNitro",
     {{"se01", "20"}, {"se02", "60"}, {"se03", "100"}, {"se04", "160"}, {"se05", "220"}, {"se06", "280"},
      {"se07", "340"}, {"se08", "400"}, {"se09", "450"}, {"se10", "30"}, {"se11", "80"}}},
};

std::string MenuParamSheet(std::vector<stMenuParamRow> const& rows) {
    std::vector<std::string> columns;
    for (stMenuParamRow const& row : rows) {
        for (auto const& value : row.values) {
            bool known = false;
            for (std::string const& c : columns) known = known || c == value.first;
            if (!known) columns.emplace_back(value.first);
        }
    }
    std::string out = "<<menu_param>>\r\nName";
    for (std::string const& c : columns) out += "," + c;
    out += "\r\n";
    for (stMenuParamRow const& row : rows) {
        out += row.name;
        for (std::string const& c : columns) {
            out += ",";
            for (auto const& value : row.values) {
                if (c == value.first) out += value.second;
            }
        }
        out += "\r\n";
    }
    return out + "<<end_menu_param>>\r\n";
}

bool WriteMenuParam(nsDataGen::stContext const& context) {
    return nsDataGen::WriteFile(context, "data/csv/adjust_2d/menu_param.csv", MenuParamSheet(MENU_PARAM_ROWS));
}

}  // namespace

DATAGEN_STEP("tables_menu_param", WriteMenuParam);
