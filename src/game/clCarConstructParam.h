#pragma once

#include "game/car_interface/carConfigCarType.h"
#include "game/car_interface/carConfigFriend.h"
#include "game/stCarParts.h"

// What a displayed car is built from: the car, its seven dress-up parts, the course it is shown
// on and two switches. Every setter takes only a value inside its field's range and otherwise
// keeps the old one, so a part field always names a real part; the course stays 0 (none) until a
// valid one is set.
class clCarConstructParam {
public:
    clCarConstructParam() = default;
    // Starts from the defaults; the flags are taken as given, each id only when it is valid.
    clCarConstructParam(bool screen_env, enGameCarId car, enCarPartsBodyColorId color, enCarPartsVinylId vinyl,
                        enCarPartsAeroId aero, enCarPartsFinId fin, enCarPartsWingId wing,
                        enCarPartsBonnetId bonnet, enCarPartsWheelId wheel, bool nitro);

    void SetScreenEnv(bool on) { m_screen_env = on; }
    void SetNitro(bool on) { m_nitro = on; }
    void SetCarId(int car);
    void SetColorId(int color);
    void SetVinylId(int vinyl);
    void SetAeroId(int aero);
    void SetFinId(int fin);
    void SetWingId(int wing);
    void SetBonnetId(int bonnet);
    void SetWheelId(int wheel);
    void SetStageId(int stage);
    // The seven part setters, field by field.
    void SetParts(stCarParts const& parts);

    stCarParts GetParts() const;
    bool GetScreenEnv() const { return m_screen_env; }
    bool GetNitro() const { return m_nitro; }
    enGameCarId GetCarId() const { return m_car; }
    enGameCourseId GetStageId() const { return m_stage; }
    enCarPartsBodyColorId GetColorId() const { return m_color; }
    enCarPartsVinylId GetVinylId() const { return m_vinyl; }
    enCarPartsAeroId GetAeroId() const { return m_aero; }
    enCarPartsFinId GetFinId() const { return m_fin; }
    enCarPartsWingId GetWingId() const { return m_wing; }
    enCarPartsBonnetId GetBonnetId() const { return m_bonnet; }
    enCarPartsWheelId GetWheelId() const { return m_wheel; }

private:
    bool m_screen_env = false;
    enGameCarId m_car = enGameCarId_MazdaRX7;
    enCarPartsBodyColorId m_color = enCarPartsBodyColorId_01;
    enCarPartsVinylId m_vinyl = enCarPartsVinylId_Default;
    enCarPartsAeroId m_aero = enCarPartsAeroId_NotUse;
    enCarPartsFinId m_fin = enCarPartsFinId_NotUse;
    enCarPartsWingId m_wing = enCarPartsWingId_Default;
    enCarPartsBonnetId m_bonnet = enCarPartsBonnetId_Default;
    enCarPartsWheelId m_wheel = enCarPartsWheelId_Default;
    enGameCourseId m_stage = enGameCourseId_None;
    bool m_nitro = false;
};
