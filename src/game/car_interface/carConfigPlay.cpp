/*
 * Resets a race configuration to the play state's starting values, some of which differ from the
 * member initialisers.
 */
#include "game/car_interface/carConfigPlay.h"

namespace {

// Outside cabinets 0 to 3, so it marks a slot as empty just as the initialiser's -1 does.
constexpr int EMPTY_SLOT_OWNER = 4;

SConfigCarType DefaultCarType() {
    SConfigCarType type;
    type.eCarId = enGameCarId_CorvetteZR1;
    type.fFront[0] = 7.0f, type.fFront[1] = 2.5f, type.fFront[2] = 14.0f;
    // The rear axle distance is negative because it is measured opposite to the front one.
    type.fRear[0] = 7.0f, type.fRear[1] = 2.5f, type.fRear[2] = -14.0f;
    type.nSpork = 5;
    return type;
}

}  // namespace

void SConfigPlay::SetDefault() {
    SConfigCarType const type = DefaultCarType();
    *this = SConfigPlay();
    fFrameRate = 60.0f;
    MyCar.CarType = type;
    // Replaces the initialiser's AT, so no transmission counts as chosen yet.
    MyCar.eTransmission = enGameTransmission_None;
    MyCar.bPin = 0;
    eView = EPlayView_Chase;
    nNitroNum = 3;
    bReverse = 0;
    RaceField.eCourse = enGameCourseId_None;
    eMode = enGameMode_None;
    Friend = SConfigFriend();
    for (SConfigCarType& each : Friend.CarType) each = type;
    for (int slot = 0; slot < CONFIG_TARGET_SLOTS; ++slot) {
        Target.nPcbId[slot] = EMPTY_SLOT_OWNER;
        Target.CarType[slot] = type;
    }
    for (std::string& name : Sampling.sFileAry) name.clear();
    bNoBand = 0;
}
