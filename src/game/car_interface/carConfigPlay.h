#pragma once

#include "game/car_interface/carConfigCarType.h"
#include "game/car_interface/carConfigFriend.h"
#include "game/car_interface/carSeqStatus.h"

#include <cstdint>
#include <string>

// The race configuration the play state hands to the race engine, which copies it whole at the
// start of a race.

// The own car.
struct SConfigMyCar {
    SConfigCarType CarType;
    enGameTransmission eTransmission = enGameTransmission_AT;
    uint8_t bPin = 0;                // a PIN player races
};

struct SConfigRaceField {
    enGameCourseId eCourse = enGameCourseId_None;
};

// Trail files: slots 0..6 the targets' trails, slot 7 the file the player's own run is recorded
// to. An empty name means none. The names are held as strings, so a copied configuration never
// points into its caller's memory.
struct SConfigSampling {
    static constexpr int FILES = 8;
    static constexpr int OWN_RECORDING = 7;

    std::string sFileAry[FILES];
};

struct SConfigPlay {
    float fFrameRate = 60.0f;        // frames per second
    SConfigMyCar MyCar;
    EPlayView eView = EPlayView_Chase;  // the view the race starts in
    int32_t nNitroNum = 0;           // nitro uses
    uint8_t bReverse = 0;            // reversing allowed
    SConfigRaceField RaceField;
    enGameMode eMode = enGameMode_None;
    SConfigFriend Friend;
    SConfigTarget Target;
    SConfigSampling Sampling;
    uint8_t bNoBand = 0;             // every car races without its rubber band

    // The play state's starting point: car 1 on the default wheels, chase view, three nitro uses,
    // every slot empty (owner 4), no trail files.
    void SetDefault();
};
