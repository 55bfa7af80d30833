#pragma once

// Pictures, animations and tables of the PIN player's profile window.
namespace nsCheckProfile {

constexpr int PLACES = 10;  // mates shown

constexpr int PLAYER_PHOTO = 1604;
constexpr int rival_img_id[PLACES] = {1609, 1610, 1611, 1612, 1613, 1614, 1615, 1616, 1617, 1618};
constexpr int img_dot_id[PLACES] = {76, 77, 78, 79, 80, 81, 82, 83, 84, 85};
constexpr int COUNTER_PLACE = 86;
constexpr int day_img_id[10] = {922, 923, 924, 925, 926, 927, 928, 929, 930, 931};
constexpr int month_img_id[12] = {1019, 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030};
constexpr int profile_white[10] = {932, 933, 934, 935, 936, 937, 938, 939, 940, 941};
constexpr int profile_bronze[10] = {1009, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018};
constexpr int profile_silver[10] = {1031, 1032, 1033, 1034, 1035, 1036, 1037, 1038, 1039, 1040};

// Placeholders of the photo animation.
constexpr int PHOTO_PLACEHOLDER = 375;
constexpr int DAY_TENS = 926;
constexpr int DAY_ONES = 927;
constexpr int MONTH_PLACE = 1019;

constexpr int last_day[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Mate ranks 0-4: white below 20, bronze below 50, silver below 100, exactly 100, above 100.
constexpr int RANKS = 5;
constexpr int frd_start_frame[RANKS] = {0, 70, 140, 210, 320};
constexpr int frd_loop_frame[RANKS] = {12, 80, 150, 220, 330};
constexpr int frd_loop_size_frame[RANKS] = {28, 28, 28, 72, 72};

constexpr int ANIME_COUNTER = 109;
constexpr int ANIME_PHOTO = 110;
constexpr int ANIME_WINDOW = 108;

constexpr char const NODATA_PHOTO[] = "data/other/fotavi_nodata.bin";
constexpr char const SAMPLE_SHEET[] = "data/csv/load_csv/seq_param.csv";

// The rank of a mate count; a negative count keeps the rank given.
inline int MateRank(int count, int rank) {
    if (count < 0) return rank;
    if (count < 20) return 0;
    if (count < 50) return 1;
    if (count < 100) return 2;
    return count == 100 ? 3 : 4;
}

}  // namespace nsCheckProfile
