#pragma once

// Positions in the operator's settings array (clTestMode::m_param). Positions without a name are
// spare words that the bookkeeping files and the backup carry along.
enum emTestModeParam : int {
    TM_PCB_ID = 0,            // 1-4: the cabinet's index on the link plus 1
    TM_TOTAL_MACHINES = 1,    // 1-4
    TM_PIN = 2,               // always 1 after a load
    TM_NET_GROUP = 3,         // 1-31: the third octet of the cabinet's address
    // Calibration readings, kept as float bit patterns (clTestMode::GetCalibration).
    TM_STEER_CENTER = 4,
    TM_ACCEL_CENTER = 5,
    TM_IF_VALUE_6 = 6,        // stored and restored, read by nothing
    TM_IF_VALUE_7 = 7,        // stored and restored, read by nothing
    TM_WHEEL_CENTER = 8,      // the wheel board's motor centre
    TM_STEER_LEFT_MAX = 9,
    TM_STEER_RIGHT_MAX = 10,
    TM_ACCEL_MAX = 11,
    TM_LEFT_PEDAL_STD = 12,
    TM_GAME_COST = 13,        // credits to start, 1-19
    TM_CONTINUE_COST = 14,    // credits to continue, 1-19
    TM_FREE_PLAY = 15,        // 0 or 1
    TM_VOL_GAME = 16,         // volumes 0-15
    TM_VOL_ATTRACT = 17,
    TM_VOL_BGM = 18,
    TM_VOL_SE = 19,
    TM_VOL_VOICE = 20,
    TM_VOL_ENGINE = 21,
    TM_VOL_SPARE = 22,
    TM_BK1_FIRST = 23,        // 23-35: the bookkeeping1 block (23 and 24 are not stored)
    TM_CONTINUE_COUNT = 27,
    TM_TOTAL_COIN = 29,
    TM_TOTAL_SERVICE = 30,
    TM_POWER_ON_TIME = 36,    // 36-37: seconds, unsigned 64-bit, low word first
    TM_POWER_ON_BASE = 38,    // 38-39: seconds counted before the current power-on period
    TM_TOTAL_PLAY_TIME = 40,  // 40-41: seconds, unsigned 64-bit, low word first
    TM_CAMERA_OFFSET_Y = 42,  // -10..10
    TM_CAMERA_OFFSET_X = 43,  // -10..10
    TM_PLAY_SECONDS = 44,
    TM_PLAY_COUNT = 45,
    TM_PIN_ID_COUNT = 46,     // new PINs registered after a race
    TM_SINGLE_COUNT = 47,
    TM_VS2_COUNT = 49,        // battles of two linked cabinets
    TM_VS3_COUNT = 51,
    TM_VS4_COUNT = 53,
    TM_CAR_VIPER = 54,
    TM_CAR_MUSTANG = 56,
    TM_CAR_370Z = 58,
    TM_CAR_CORVETTE = 60,
    TM_CAR_RX7 = 62,
    TM_CAR_GTR = 64,
    TM_CAR_FORD_GT = 66,
    TM_CAR_EVO_X = 68,
    TM_COURSE_NEW_YORK = 70,
    TM_COURSE_CHICAGO = 71,
    TM_COURSE_SAN_FRANCISCO = 72,
    TM_COURSE_LONDON = 73,
    TM_PICTURE_PIN_USE = 75,    // photos licensed by PIN players
    TM_PICTURE_PIN_UNUSE = 77,  // photos licensed by players without PIN
    TM_PIN_PLAY_COUNT = 79,
    TM_VIEW_FIRST_PERSON = 83,  // races that ended in the first-person view
    TM_VIEW_THIRD_PERSON = 84,
    TM_TRANS_AT = 85,
    TM_TRANS_MT = 86,
    TM_AERO_SET = 88,
    TM_SHARK_FIN = 89,
    TM_WING_STRAIGHT = 90,
    TM_WING_3D = 91,
    TM_BONNET_AERO = 92,
    TM_BONNET_CARBON = 93,
    TM_BONNET_E_BODY_C = 94,
    TM_BONNET_E_CARBON = 95,
    TM_WHEEL_FIRST = 97,        // 97-108: twelve wheel counters
    TM_VINYL_FIRST = 109,       // 109-124: sixteen vinyl counters
    TM_BK7_CAR_FIRST = 126,     // 126-141: per-car counters of the seventh block, even positions
    TM_BK7_FILE_FIRST = 143,    // 143-158: the block read from bookkeeping7.bin
    TM_PARAM_COUNT = 160
};
