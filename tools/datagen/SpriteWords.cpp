#include "datagen/SpriteWords.h"

#include "datagen/SampleFiles.h"

#include "data/sprite/sprite_data.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

namespace nsDataGen {

namespace {

using nsToolkit::Rgba;

bool StartsWith(std::string const& text, std::string const& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(std::string const& text, std::string const& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool Contains(std::string const& text, std::string const& part) {
    return text.find(part) != std::string::npos;
}

std::vector<std::string> Tokens(std::string const& stem) {
    std::vector<std::string> tokens;
    std::string token;
    for (char const c : stem + "_") {
        if (c == '_') {
            if (!token.empty()) tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    return tokens;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool AllDigits(std::string const& token) {
    return !token.empty() && std::all_of(token.begin(), token.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// Copies of a picture that an animation lays over it (a glow, a blur, a shadow) read the same.
std::string WithoutEffects(std::string stem) {
    static char const* const suffixes[] = {"_add", "_blur", "_zur", "_shadow", "_all"};
    for (bool cut = true; cut;) {
        cut = false;
        for (char const* suffix : suffixes) {
            std::string const s = suffix;
            if (stem.size() > s.size() && stem.compare(stem.size() - s.size(), s.size(), s) == 0) {
                stem.resize(stem.size() - s.size());
                cut = true;
            }
        }
    }
    return stem;
}

// The eight cars by their codes in the file names, as the car select names them.
std::string CarName(std::string const& stem) {
    static std::array<std::pair<char const*, char const*>, 8> const cars = {{
        {"zr1", "CORVETTE ZR1"},
        {"srt10", "VIPER SRT-10"},
        {"mgt", "MUSTANG GT"},
        {"fgt", "FORD GT"},
        {"bnr34", "SKYLINE GT-R"},
        {"bnr_34", "SKYLINE GT-R"},
        {"z34", "NISSAN 370Z"},
        {"fd3s", "MAZDA RX-7"},
    }};
    if (Contains(stem, "cz4a")) return "LANCER EVO X";
    for (auto const& car : cars) {
        if (Contains(stem, car.first)) return car.second;
    }
    return {};
}

// The four cities by their codes in the file names.
std::string CityName(std::string const& stem) {
    std::vector<std::string> const tokens = Tokens(stem);
    for (std::string const& token : tokens) {
        std::string const t = Lower(token);
        if (t == "ny" || t == "newyork") return "NEW YORK";
        if (t == "sf" || t == "sanfrancisco") return "SAN FRANCISCO";
        if (t == "london") return "LONDON";
        if (t == "chicago") return "CHICAGO";
    }
    return {};
}

// The pictures a player reads in a play, by stem without effect suffixes.
std::map<std::string, std::string> const& WordTable() {
    static std::map<std::string, std::string> const table = {
        // Boot and check pages.
        {"sel_logo_OKG", "PRESENTED BY"}, {"sel_logo_ORVEX", "OFFICIAL SPONSOR"}, {"sel_produced", "PRODUCED BY"},
        {"sel_logo_car_maker", "LICENSED CARS"}, {"sel_error_asterisk", "LINK"},
        {"sel_error_emergency", "EMERGENCY STOP"}, {"sel_error_reset_link", "RESETTING LINK"},
        {"sel_error_emergency_waku", "EMERGENCY"},
        // Attract: title, overlay and explanation pages.
        {"sel_title_logo", "STREET RACING"}, {"sel_title_logo_big_1", "STREET RACING"},
        {"sel_title_logo_big_2", "CITY NIGHTS"}, {"sel_title_okg", "STREET RACING"}, {"sel_title_link", "LINK PLAY"},
        {"sel_title_link_1", "LINK"}, {"sel_title_link_2", "LINK"}, {"sel_title_link_3", "LINK"},
        {"sel_title_link_4", "LINK"},
        {"sel_title_step", "PRESS START"}, {"sel_title_sn", "-"}, {"sel_title_sn_sn", "NO."},
        {"atr_movie_carsol_you", "YOU"}, {"atr_movie_carsol_rival", "RIVAL"}, {"atr_movie_carsol_rival2", "RIVAL"},
        {"atr_fotavi_live", "LIVE CAMERA"}, {"atr_fotavi_camera", "CAMERA"}, {"atr_fotavi_bg", "LIVE CAMERA"},
        {"atr_movie_1_bg", "TODAY'S RACERS"}, {"attract_movie_bg", "TODAY'S RACERS"},
        // Menus common to the screens.
        {"sel_common_credit", "CREDIT"}, {"sel_common_credit_free", "FREE PLAY"}, {"sel_common_credit_slash", "/"},
        {"sel_common_atr_coin_gas", "INSERT COIN"}, {"sel_common_atr_coin_single", "INSERT COIN"},
        {"sel_common_atr_coin_link", "LINK PLAY"}, {"sel_common_atr_coin_x", "X"}, {"sel_common_bg", "SELECT"},
        {"sel_bottom_select", "STEER TO SELECT"}, {"sel_bottom_decide", "START TO DECIDE"},
        {"sel_bottom_input", "STEER TO INPUT"}, {"sel_bottom_skip", "START TO SKIP"},
        {"sel_bottom_mission", "SHIFT TO CHANGE"}, {"sel_bottom_gas", "GAS TO DECIDE"},
        // Mode, car, colour, transmission and stage selects.
        {"sel_mode_title", "SELECT MODE"}, {"sel_mode_mes_vs", "RACE THE LINKED CABINETS"},
        {"sel_mode_mes_solo", "RACE THE GHOSTS"}, {"sel_mode_window", "MODE"},
        {"sel_car_title", "SELECT CAR"}, {"sel_car_col_title", "SELECT COLOR"},
        {"sel_car_changecol_title", "CHANGE COLOR"}, {"sel_car_changecol_bottan", "COLOR"},
        {"sel_car_changecol_window", "COLOR"}, {"sel_car_name_window", "CAR"}, {"sel_car_pin_moji", "PIN PLAYER? KEY IN YOUR PIN"},
        {"sel_car_pin_panel", "PIN"}, {"sel_mission_title", "SELECT TRANSMISSION"},
        {"sel_mission_am_change_at", "AUTOMATIC"}, {"sel_mission_am_change_mt", "MANUAL"},
        {"sel_mission_am_icon_l_at", "AT"}, {"sel_mission_am_icon_l_mt", "MT"}, {"sel_mission_am_icon_s_at", "AT"},
        {"sel_mission_am_icon_s_mt", "MT"},
        {"sel_car_new_col_part_mission", "TRANSMISSION"}, {"sel_city_title", "SELECT STAGE"},
        {"sel_city_name_window", "STAGE"}, {"sel_city_icon_s_cannotsel", "LOCKED"},
        {"sel_city_map_start", "START"}, {"sel_city_map_finish", "GOAL"}, {"sel_city_map_flash", "COURSE"},
        {"sel_entry_mes1", "WAITING FOR CHALLENGERS"}, {"sel_entry_mes2", "HERE COMES A CHALLENGER"},
        {"sel_list_title", "ENTRY LIST"}, {"sel_list_title_ready", "READY"}, {"sel_list_car", "CAR"},
        {"sel_list_you", "YOU"}, {"sel_list_wait", "WAIT"}, {"sel_list_photo", "PHOTO"},
        {"sel_wait_moji", "PLEASE WAIT"}, {"sel_wait_moji_2", "WAITING FOR PLAYERS"},
        {"sel_dressup_title_get1", "NEW PARTS"}, {"sel_dressup_title_set_1", "DRESS UP"},
        {"sel_dressup_sel_new", "NEW"}, {"sel_dressup_sel_equip_D", "EQUIP"}, {"sel_dressup_sel_equip_L", "EQUIP"},
        {"sel_dressup_get_wing", "WING"}, {"sel_dressup_get_aero", "AERO"}, {"sel_dressup_get_fin", "FIN"},
        {"sel_dressup_get_vinyl", "VINYL"}, {"sel_dressup_get_wheel", "WHEEL"}, {"sel_dressup_get_bonnet", "BONNET"},
        // PIN screens.
        {"sel_pin_title", "ENTER YOUR PIN"}, {"sel_pin_mes_enter", "ENTER YOUR PIN"},
        {"sel_pin_mes_press", "PRESS START"}, {"sel_pin_mes_you", "WELCOME BACK"},
        {"sel_pin_mes_LTNS", "LONG TIME NO SEE"}, {"sel_pin_gamedata", "GAME DATA"},
        {"sel_pin_mes_gamedata", "LOADING GAME DATA"}, {"sel_pin_button", "OK"}, {"sel_pin_moji_under", "-"},
        {"sel_pin_enter_window", "PIN"}, {"sel_pin_bg", "PIN"}, {"select_pin_bg", "PIN"},
        {"sel_pin_mes_L1", "CHOOSE 4 DIGITS"}, {"sel_pin_gas_1", "GAS TO ENTER"}, {"sel_pin_gas_2", "GAS TO ENTER"},
        // Rule pages.
        {"sel_rule0_title", "RULES"}, {"sel_rule0_title_add_dot", "."},
        {"sel_rule1_mes_1", "BEAT THE GHOSTS TO THE GOAL"}, {"sel_rule2_mes1", "BEAT YOUR RIVAL"},
        {"sel_rule3_mes_1", "FINISH FIRST TO WIN"}, {"sel_rule2_bg", "RULES"}, {"sel_rule3_bg", "RULES"},
        {"sel_rule2_icon1", "YOU"}, {"sel_rule2_icon2", "RIVAL"}, {"sel_rule3_icon1", "YOU"},
        {"sel_rule3_icon2", "RIVALS"}, {"sel_rule_ready", "READY?"}, {"sel_rule_letFindOut", "LET'S FIND OUT"},
        {"sel_rule_whoGotHottest", "WHO'S GOT THE HOTTEST RIDE?"}, {"sel_rule_black_moji", "RULES"},
        {"sel_rule_ready_shutter_1", "READY"}, {"sel_rule_ready_shutter_2", "READY"},
        // After the race: results, ghost save, photo, continue and game over.
        {"sel_get_bg", "RESULT"}, {"sel_get_hg", "RESULT"}, {"sel_get_youve", "YOU'VE GOT"},
        {"sel_get_enter", "ENTRY"}, {"sel_get_enter2", "SAVE YOUR GHOST"}, {"sel_get_thatsome", "THAT'S SOME DRIVING"},
        {"sel_get_yn_title", "SAVE YOUR GHOST?"}, {"sel_get_yn_title_pin", "MAKE A PIN?"},
        {"sel_get_yn_icon_l_yes", "YES"}, {"sel_get_yn_icon_s_yes", "YES"}, {"sel_get_yn_icon_l_no", "NO"},
        {"sel_get_yn_icon_s_no", "NO"}, {"sel_get_yn_window", "SAVE?"}, {"sel_get_n2o", "NITRO"},
        {"sel_get_mes_earned_can", "NITRO CAN"}, {"sel_get_mes_earned_can_L", "NITRO CAN"},
        {"sel_get_mes_earned_title_1", "YOU EARNED"}, {"sel_get_mes_earned_title_2", "YOU EARNED"},
        {"sel_get_mes_earned_title_3", "YOU EARNED"}, {"sel_get_image", "NEW PARTS"},
        {"sel_profile_title", "PROFILE"}, {"sel_profile_title02", "PROFILE"}, {"sel_profile_top10", "TOP 10"},
        {"sel_profile_no_100", "100"}, {"sel_profile_window", "PROFILE"}, {"sel_profile_moji", "RECORD"},
        {"sel_fotavi_title_1", "PHOTO"}, {"sel_fotavi_title_2", "SMILE!"}, {"sel_fotavi_title_3", "PHOTO OK?"},
        {"sel_fotavi_yn_title", "TAKE A PHOTO?"}, {"sel_fotavi_yn_title2", "USE THIS PHOTO?"},
        {"sel_fotavi_yn_l_y", "YES"}, {"sel_fotavi_yn_s_y", "YES"}, {"sel_fotavi_yn_l_n", "NO"},
        {"sel_fotavi_yn_s_n", "NO"}, {"sel_fotavi_bg", "PHOTO"}, {"sel_fotavi_bg2", "PHOTO"},
        {"sel_continue_continue", "CONTINUE?"}, {"sel_continue_insert", "INSERT"},
        {"sel_continue_please", "PLEASE"}, {"sel_continue_coins", "COINS TO INSERT"}, {"sel_continue_coins_2", "COINS"},
        {"sel_continue_step", "PRESS START"}, {"sel_continue_step_2", "START"}, {"sel_continue_bg", "CONTINUE"},
        {"sel_continue_mirror_insert", "INSERT"}, {"sel_continue_mirror_please", "PLEASE"},
        {"sel_continue_mirror_coins", "COINS TO INSERT"}, {"sel_continue_mirror_coins_2", "COINS"},
        {"sel_continue_mirror_step", "PRESS START"}, {"sel_continue_mirror_step_2", "START"},
        // The message is the fiction notice, which the advisory page also shows on its own.
        {"sel_gameover_message", "THIS GAME IS FICTION. OBEY TRAFFIC LAWS"},
        {"sel_gameover_gameover", "GAME OVER"}, {"sel_gameover_maker", "THANK YOU FOR PLAYING"},
        // Race HUD.
        {"cp_start_set", "SET"}, {"cp_start_ready", "READY"}, {"cp_start_go_go", "GO!"}, {"cp_finish", "FINISH"},
        {"cp_finish_finish", "FINISH"}, {"cp_finish_line", "FINISH"}, {"cp_finish_point", "FINISH"},
        {"cp_h_timeup_up", "UP"}, {"cp_h_timeup_time", "TIME"}, {"cp_h_timeup_s", "TIME UP"},
        {"cp_h_time_time", "TIME"}, {"cp_meter_mph", "MPH"}, {"cp_h_meter_mph", "MPH"}, {"cp_h_meter_kmh", "KM/H"},
        {"cp_remaining_remaining", "REMAINING"}, {"cp_remaining_mile", "MILE"}, {"cp_remaining_miles", "MILES"},
        {"cp_h_remaining_mile", "MILE"}, {"cp_h_remaining_miles", "MILES"}, {"cp_h_remaining_km", "KM"},
        {"cp_remaining_ft", "FT"}, {"cp_remaining_ll_ft", "FT"}, {"cp_h_remaining_ll_ft", "FT"},
        {"cp_h_remaining_ll_m", "M"}, {"cp_rival_1p", "1P"}, {"cp_rival_2p", "2P"}, {"cp_caution_blue_1", "CAUTION"},
        {"cp_h_caution_blue_1", "CAUTION"}, {"cp_keep", "KEEP"}, {"cp_push", "PUSH"}, {"cp_mes_push_EX", "!"},
        {"cp_fotavi_beta", "RIVAL"}, {"cp_h_fotavi_beta", "RIVAL"}, {"cp_h_fotavi_nodata", "NO DATA"},
        {"cp_pos_pos", "POS"}, {"cp_h_pos_pos", "POS"}, {"cp_h_remaining_ll_remaining", "REMAINING"},
        // Test mode.
        {"View_angle", "VIEW ANGLE"}, {"bg_image_1", "TEST MODE"}, {"bg_image_2", "TEST MODE"},
        {"bg_image_3", "TEST MODE"},
    };
    return table;
}

// Pictures that show one character or a number: a digit of a count, a letter of a title that an
// animation spells out, a rank.
std::string CharacterWords(std::string const& stem) {
    std::vector<std::string> const tokens = Tokens(WithoutEffects(stem));
    if (tokens.empty()) return {};
    std::string const& last = tokens.back();
    static char const* const lettered[] = {"cp_start_city_", "sel_rule0_title_add_", "sel_list_title_add_",
                                           "cp_mes_keep_",   "cp_mes_push_",         "sel_dressup_title_get_",
                                           "sel_dressup_title_comp_", "cp_start_go_", "cp_h_time_", "cp_remaining_",
                                           "cp_h_n2o_", "cp_h_n3o_", "cp_pos_", "cp_h_pos_", "cp_finish_"};
    if (last.size() == 1 && std::isalpha(static_cast<unsigned char>(last[0])) != 0) {
        for (char const* prefix : lettered) {
            if (StartsWith(stem, prefix)) return Upper(last);
        }
    }
    static char const* const counted[] = {"sel_time_", "sel_common_credit_", "sel_common_atr_coin_", "sel_pin_panel_",
                                          "sel_fotavi_count_", "sel_title_sn_", "sel_profile_no_", "cp_pos_",
                                          "cp_h_pos_", "cp_finish_", "cp_remaining_", "cp_h_remaining_", "cp_h_time_",
                                          "sel_time_fuchi_", "sel_common_atr_link_"};
    if (AllDigits(last)) {
        for (char const* prefix : counted) {
            if (!StartsWith(stem, prefix)) continue;
            if (StartsWith(stem, "sel_profile_no_month_")) {
                static char const* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
                int const month = std::stoi(last);
                return month >= 1 && month <= 12 ? months[month - 1] : last;
            }
            if (StartsWith(stem, "cp_finish_") || (StartsWith(stem, "cp_pos_") && tokens.size() == 3)) {
                static char const* const ordinals[] = {"1ST", "2ND", "3RD"};
                int const rank = std::stoi(last);
                return rank >= 1 && rank <= 3 ? ordinals[rank - 1] : last + "TH";
            }
            return std::to_string(std::stoi(last));
        }
    }
    // The continue count's two digits: "num_3O" is a 3 in the tens, "num_O3" a 3 in the units.
    if (Contains(stem, "_num_") && last.size() == 2) {
        if (last[1] == 'O') return std::string(1, last[0]);
        if (last[0] == 'O') return std::string(1, last[1]);
    }
    return {};
}

// The stem's own words: no prefix, no counters, the effect suffixes off, a few of the makers'
// words put in English.
std::string RuleWords(std::string const& stem) {
    static std::map<std::string, std::string> const english = {
        {"waku", "FRAME"}, {"fotavi", "PHOTO"}, {"kirakira", "SPARKLE"}, {"kira", "SPARKLE"},
        {"fukidashi", "MESSAGE"}, {"bottan", "BUTTON"}, {"defailt", "DEFAULT"}, {"col", "COLOR"},
        {"n2o", "NITRO"}, {"n3o", "NITRO"}, {"hari", "NEEDLE"}, {"sen", "LINE"}, {"photoflame", "PHOTO FRAME"},
        {"colpalette", "COLOR"}, {"dressup", "DRESS UP"}, {"yn", ""}, {"moji", ""}, {"mes", ""},
        {"migishita", ""}, {"giza", ""}, {"h", ""}, {"l", ""}, {"s", ""}, {"bg", ""}, {"L", ""},
    };
    static char const* const prefixes[] = {"sel", "select", "cp", "atr", "attract", "ef", "d"};
    std::vector<std::string> tokens = Tokens(WithoutEffects(stem));
    if (tokens.size() > 1 && std::find(std::begin(prefixes), std::end(prefixes), tokens.front()) != std::end(prefixes)) {
        tokens.erase(tokens.begin());
    }
    std::string words;
    for (std::string const& token : tokens) {
        if (AllDigits(token)) continue;
        auto const found = english.find(token);
        std::string const word = found != english.end() ? found->second : Upper(token);
        if (word.empty()) continue;
        words += (words.empty() ? "" : " ") + word;
    }
    return words.empty() ? Upper(stem) : words;
}

}  // namespace

enSpriteFamily SpriteFamily(std::string const& stem) {
    static std::pair<char const*, enSpriteFamily> const prefixes[] = {
        {"cp_", enSpriteFamily::Hud},          {"ef_", enSpriteFamily::Hud},
        {"d_specular", enSpriteFamily::Hud},   {"atr_", enSpriteFamily::Attract},
        {"attract_", enSpriteFamily::Attract}, {"EX5", enSpriteFamily::Attract},
        {"sel_title", enSpriteFamily::Attract}, {"sel_logo", enSpriteFamily::Boot},
        {"sel_produced", enSpriteFamily::Boot}, {"sel_error", enSpriteFamily::Boot},
        {"sel_pin", enSpriteFamily::Pin},      {"select_pin", enSpriteFamily::Pin},
        {"sel_car_pin", enSpriteFamily::Pin},  {"sel_rule", enSpriteFamily::Rules},
        {"sel_get", enSpriteFamily::AfterRace}, {"get_", enSpriteFamily::AfterRace},
        {"sel_profile", enSpriteFamily::AfterRace}, {"sel_continue", enSpriteFamily::AfterRace},
        {"sel_gameover", enSpriteFamily::AfterRace}, {"sel_fotavi", enSpriteFamily::AfterRace},
        {"sel_time", enSpriteFamily::AfterRace}, {"Cross", enSpriteFamily::TestMode},
        {"Color_bar", enSpriteFamily::TestMode}, {"View_angle", enSpriteFamily::TestMode},
        {"bg_image", enSpriteFamily::TestMode}, {"Full_white", enSpriteFamily::TestMode},
    };
    for (auto const& prefix : prefixes) {
        if (StartsWith(stem, prefix.first)) return prefix.second;
    }
    return enSpriteFamily::Menu;
}

stSpritePalette SpritePalette(enSpriteFamily family) {
    switch (family) {
        case enSpriteFamily::Boot:
            return {{72, 84, 112, 255}, {200, 204, 216, 255}, {255, 255, 255, 255}};
        case enSpriteFamily::Attract:
            return {{116, 52, 168, 255}, {250, 200, 60, 255}, {255, 255, 255, 255}};
        case enSpriteFamily::Pin:
            return {{0, 124, 130, 255}, {120, 240, 210, 255}, {255, 255, 255, 255}};
        case enSpriteFamily::Rules:
            return {{32, 124, 64, 255}, {250, 230, 90, 255}, {255, 255, 255, 255}};
        case enSpriteFamily::Hud:
            return {{60, 60, 68, 255}, {255, 150, 20, 255}, {255, 240, 120, 255}};
        case enSpriteFamily::AfterRace:
            return {{160, 36, 52, 255}, {255, 160, 120, 255}, {255, 255, 255, 255}};
        case enSpriteFamily::TestMode:
            return {{96, 96, 96, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
        case enSpriteFamily::Menu:
        default:
            return {{44, 108, 224, 255}, {140, 220, 255, 255}, {255, 255, 255, 255}};
    }
}

int SpriteCity(std::string const& stem) {
    static char const* const cities[] = {"CHICAGO", "LONDON", "SAN FRANCISCO", "NEW YORK"};
    std::string const city = CityName(stem);
    for (int i = 0; i < 4; ++i) {
        if (city == cities[i]) return i;
    }
    return -1;
}

enSpriteShape SpriteShape(std::string const& stem) {
    static char const* const plain[] = {"black_mask", "white_mask", "Full_white", "sel_city_bg_mask_black",
                                        "sel_city_bg_mask_white", "d_specular_black_1", "d_specular_black_2",
                                        "d_specular_white_1", "d_specular_white_2"};
    if (std::find(std::begin(plain), std::end(plain), stem) != std::end(plain)) return enSpriteShape::Plain;
    std::string const base = WithoutEffects(stem);
    // The menus' common background and the glow laid over it fill whole screens behind the menus'
    // own pictures: a panel, no words. Other glows and flashes are spots.
    if (StartsWith(base, "sel_common_bg")) return enSpriteShape::Panel;
    // The game-over page reads GAME OVER once, on the picture its light glows over: the picture
    // above it ("_zur", no stem of its own) is a panel.
    if (base == "sel_gameover") return enSpriteShape::Panel;
    if (Contains(base, "_effect")) return enSpriteShape::Spot;
    // Flashes and lights are glows laid over other pictures; shadows, the entry list's shutter
    // windows, masks and the backings laid under a title ("_bk") are plain panels under or over
    // them; the photo place without a photo is an empty frame. None of them carries words: their
    // names are not what a player reads.
    if (Contains(base, "flash") || Contains(base, "_light")) return enSpriteShape::Spot;
    if (Contains(base, "_shadow") || StartsWith(base, "sel_list_window") || Contains(base, "_mask") ||
        EndsWith(base, "_bk")) {
        return enSpriteShape::Panel;
    }
    if (Contains(base, "nodata")) return enSpriteShape::Frame;
    // The nitro page: its blurred copies of "you've got" and of the car's pictures are glows, and
    // of the car's two pictures only the first names the car, so that the page reads each once.
    if (StartsWith(base, "sel_get_") && (base == "sel_get_youve" || Contains(base, "image_0"))) {
        if (EndsWith(stem, "_blur")) return enSpriteShape::Spot;
        if (Contains(base, "image_0") && !EndsWith(base, "image_01")) return enSpriteShape::Car;
    }
    // The car select's PIN panels: a play without a PIN shows them empty.
    if (StartsWith(base, "sel_car_pin_panel")) return enSpriteShape::Frame;
    // The race HUD's frames and rules: a photo's frame, the lines under the position and distance.
    if (StartsWith(base, "cp_") && (Contains(base, "frame") || Contains(base, "waku"))) return enSpriteShape::Frame;
    static char const* const lines[] = {"cp_pos_line", "cp_h_pos_line", "cp_remaining_line", "cp_h_remaining_ll_line"};
    if (std::find(std::begin(lines), std::end(lines), base) != std::end(lines)) return enSpriteShape::Line;
    if (base == "sel_car_cursor_l") return enSpriteShape::ArrowLeft;
    if (base == "sel_car_cursor_r" || base == "sel_mode_cursor" || base == "sel_pin_moji_right") return enSpriteShape::ArrowRight;
    if (Contains(base, "arrow")) return Contains(base, "yn_arrow") ? enSpriteShape::ArrowDown : enSpriteShape::ArrowRight;
    if (StartsWith(base, "sel_dot_") || Contains(base, "_dot_") || Contains(base, "spark") || Contains(base, "kira") ||
        Contains(base, "_ring")) {
        return enSpriteShape::Spot;
    }
    return enSpriteShape::Words;
}

stWordsColumns SpriteWordsColumns(std::string const& stem) {
    // Pictures a screen draws with an overlap: the rule pages' messages under their icons laid over
    // their right part (and the icons' own words kept right of it).
    static std::pair<char const*, stWordsColumns> const columns[] = {
        {"sel_rule2_mes1", {0.0f, 0.62f}}, {"sel_rule3_mes_1", {0.0f, 0.62f}},
        {"sel_rule2_icon1", {0.6f, 1.0f}},   {"sel_rule2_icon2", {0.6f, 1.0f}}, {"sel_rule3_icon1", {0.6f, 1.0f}},
        {"sel_rule3_icon2", {0.6f, 1.0f}},
        // The first rule page's city background: its message lies over the middle of the city's name.
        {"sel_rule1_bg_NY", {0.0f, 0.38f}},  {"sel_rule1_bg_SF", {0.0f, 0.38f}}, {"sel_rule1_bg_london", {0.0f, 0.38f}},
        {"sel_rule1_bg_chicago", {0.0f, 0.38f}},
    };
    std::string const base = WithoutEffects(stem);
    for (auto const& entry : columns) {
        if (base == entry.first) return entry.second;
    }
    return {};
}

stWordsRows SpriteWordsRows(std::string const& stem) {
    // The operation guide of the car and stage selects and the pages after a race stands 700
    // pixels down a 768-pixel screen: the upper 68 rows of its 128 show.
    if (WithoutEffects(stem) == "sel_bottom_select") return {0.0f, 0.5f};
    // The attract replay's racer banners: the racer's photo slides into their middle, below the
    // upper third that holds the heading.
    if (StartsWith(stem, "atr_movie_photo_") && EndsWith(stem, "_bg")) return {0.0f, 0.32f};
    // The title's city backgrounds: the title's lettering and its link badge lie over their upper
    // quarter, so the city's name stands below it.
    if (StartsWith(stem, "sel_title_bg_")) return {0.25f, 1.0f};
    return {};
}

int SpriteCityBackground(std::string const& stem, int width, int height) {
    bool const background = width >= 256 && height >= 256 && !StartsWith(stem, "cp_") && SpriteShape(stem) == enSpriteShape::Words;
    return background ? SpriteCity(stem) : -1;
}

Rgba CitySky(int city) {
    static Rgba const skies[4] = {
        {28, 120, 136, 255},  // Chicago: lake teal
        {96, 104, 150, 255},  // London: slate
        {196, 96, 44, 255},   // San Francisco: dusk
        {40, 56, 160, 255},   // New York: night blue
    };
    return skies[std::clamp(city, 0, 3)];
}

Rgba SpritePanelColour(int id) {
    stImageFileData const& row = ImageFileList[id];
    std::string const stem = StemOf(row.fileName);
    Rgba colour = SpritePalette(SpriteFamily(stem)).panel;
    int const city = SpriteCityBackground(stem, static_cast<int>(row.realSize[0]), static_cast<int>(row.realSize[1]));
    if (city >= 0) colour = CitySky(city);
    if (SpriteShape(stem) == enSpriteShape::Plain) {
        std::uint8_t const level = Contains(stem, "black") ? 0 : 255;
        colour = {level, level, level, 255};
    }
    if (row.alpha != 0) colour[3] = SpriteShape(stem) == enSpriteShape::Frame ? 0 : SPRITE_PANEL_ALPHA;
    return colour;
}

std::string SpriteWords(std::string const& stem) {
    std::string const base = WithoutEffects(stem);
    for (std::string const& key : {stem, base}) {
        auto const found = WordTable().find(key);
        if (found != WordTable().end()) return found->second;
    }
    std::string const character = CharacterWords(stem);
    if (!character.empty()) return character;
    std::string const car = CarName(base);
    if (!car.empty() && (StartsWith(base, "sel_car_") || StartsWith(base, "sel_get_") || StartsWith(base, "sel_wait_") ||
                         StartsWith(base, "get_"))) {
        return car;
    }
    std::string const city = CityName(base);
    if (!city.empty()) return city;
    if (StartsWith(base, "EX5")) return "HOW TO PLAY";
    if (StartsWith(base, "sel_pin_mes_L") || StartsWith(base, "sel_pin_error_L")) {
        return StartsWith(base, "sel_pin_error") ? "WRONG PIN" : "CHOOSE 4 DIGITS";
    }
    if (StartsWith(base, "sel_pin_moji_ast")) return "* * * *";
    if (StartsWith(base, "cp_") && base.size() > 6 && base.compare(base.size() - 6, 6, "_slash") == 0) return "/";
    return RuleWords(stem);
}

std::vector<std::string> SpriteLines(std::string const& words, int width, int height) {
    std::vector<std::string> pieces = Tokens([&] {
        std::string spaced = words;
        std::replace(spaced.begin(), spaced.end(), ' ', '_');
        return spaced;
    }());
    if (pieces.empty()) return {words};
    std::vector<std::string> best{words};
    // A monospaced glyph is 0.6 em wide and lines 1.2 em apart: the em for lines of at most n
    // characters in k lines.
    auto const em = [&](std::size_t longest, std::size_t count) {
        return std::min(static_cast<double>(width) / (0.6 * static_cast<double>(std::max<std::size_t>(1, longest))),
                        static_cast<double>(height) / (1.2 * static_cast<double>(count)));
    };
    double bestEm = em(words.size(), 1);
    std::size_t bestLongest = words.size();
    // Every cut into two or three lines (the words are few): the one whose longest line is shortest.
    auto const join = [&](std::size_t from, std::size_t to) {
        std::string line;
        for (std::size_t i = from; i < to; ++i) line += (line.empty() ? "" : " ") + pieces[i];
        return line;
    };
    std::size_t const n = pieces.size();
    for (std::size_t a = 1; a < n; ++a) {
        for (std::size_t b = a; b <= n; ++b) {
            std::vector<std::string> lines{join(0, a), join(a, b)};
            if (b < n) lines.push_back(join(b, n));
            if (lines[1].empty()) continue;
            std::size_t longest = 0;
            for (std::string const& line : lines) longest = std::max(longest, line.size());
            // Of cuts that set the words equally large (held by the height), the more even one.
            double const size = em(longest, lines.size());
            if (size > bestEm + 1e-9 || (size > bestEm - 1e-9 && longest < bestLongest)) {
                bestEm = size;
                bestLongest = longest;
                best = lines;
            }
        }
    }
    return best;
}

}  // namespace nsDataGen
