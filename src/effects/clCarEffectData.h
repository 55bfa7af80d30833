#pragma once

#include "game/clCarConstructParam.h"

#include <memory>
#include <string>

class clCSVObject;

// What the car effect parts are built from: the car's construction parameters, the path of its
// light model and the placement of its eight tail-light points, for the car's body variant
// ("Aero" with aero id 2, else "Normal"), read from the car's effect sheet. A missing sheet, section
// or column leaves the defaults. Main thread only.
class clCarEffectData {
public:
    // Placement of one tail-light point relative to its node; degrees for the rotations.
    struct stTailLightParam {
        float RotX = 0.0f;
        float RotY = 0.0f;
        float ScaleX = 1.0f;
        float ScaleY = 1.0f;  // also the half-width of the tail-light trail
        float TransX = 0.0f;
        float TransY = 0.0f;
        float TransZ = 0.0f;
    };
    static constexpr int TAIL_LIGHT_COUNT = 8;  // TR_L1..TR_L4, TR_R1..TR_R4
    static char const* const TAIL_NODE_NAME[TAIL_LIGHT_COUNT];
    static char const* const CSV_FILES[8];

    explicit clCarEffectData(clCarConstructParam const& param);
    ~clCarEffectData();
    clCarEffectData(clCarEffectData const&) = delete;
    clCarEffectData& operator=(clCarEffectData const&) = delete;

    char const* GetLightModelPath() const;
    clCarConstructParam const& GetCarParam() const;
    // id 0..7; any other id gives the defaults.
    stTailLightParam const& GetTailLightParam(int id) const;

    // The sheet of car id (the car 8 sheet above 8); none at 0 or below.
    static char const* SheetPath(int carId);
    static char const* VariantName(clCarConstructParam const& param);
    // Reads a sheet into the data; what the sheet lacks keeps its value.
    void Read(clCSVObject const& sheet);

private:
    void ReadLight(clCSVObject const& sheet, std::string const& variant);
    void ReadTailLights(clCSVObject const& sheet, std::string const& variant);

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
