#pragma once

#include "common/clVector2f.h"
#include "common/clVector3f.h"
#include "game/clCarConstructParam.h"

#include <memory>

// The look of one car for display, read once from its car sheet and the wheel sheet: the model
// files of body, tyres and wheels by level of detail, the textures of its body colour, vinyl,
// shadow and speculars, the body nodes that carry its optional parts, the tyres' scale and place,
// and a few numbers. It only forms names; nothing is loaded. Immutable after construction.
//
// Two kinds of names come out: file names (the part after the last '/', as a model's materials
// name their textures) and paths (a directory and a file name, to open the file). Body getters
// give null for a name that was not found; wheel getters give the text itself, possibly empty.
class clCarData {
public:
    enum enPartsNull {
        PARTS_NULL_FIN,
        PARTS_NULL_NORMAL_WING,
        PARTS_NULL_GT_WING_STRAIGHT,
        PARTS_NULL_GT_WING_3D,
        PARTS_NULL_NORMAL_BONNET,
        PARTS_NULL_AERO_BONNET,
        PARTS_NULL_CARBON_BONNET,
        PARTS_NULL_E_BONNET_BODY_COLOR,
        PARTS_NULL_E_BONNET_CARBON,
        PARTS_NULL_REAR_LAMP_HALF,
        PARTS_NULL_REAR_LAMP_OFF,
        PARTS_NULL_LIGHT_ON,
        PARTS_NULL_LIGHT_OFF,
        PARTS_NULL_COUNT,
    };
    static constexpr int LOD_COUNT = 3;
    static constexpr int COLOR_COUNT = 8;
    // A menu display's drop shadow is stretched by these factors (x, y).
    static constexpr clVector2f MENU_SHADOW_SCALE{0.9f, 1.2f};
    static constexpr int DEFAULT_WHEEL_SPORK = 5;
    // The race engine refuses a car whose wheel spork lies outside this range.
    static constexpr int MIN_WHEEL_SPORK = 1;
    static constexpr int MAX_WHEEL_SPORK = 100;

    // The car sheet of a car id: ids above 8 use the last sheet, ids of 0 or below none (null).
    static char const* GetCsvFile(int carId);
    static constexpr char const* WHEEL_CSV_FILE = "data/csv/car/wheel.csv";

    // Reads both sheets through the CSV cache. Never fails: what cannot be read keeps its default.
    clCarData(clCarConstructParam const& param, bool menu);
    ~clCarData();
    clCarData(clCarData const&) = delete;
    clCarData& operator=(clCarData const&) = delete;

    clCarConstructParam const& GetParam() const;
    bool IsMenu() const;

    // Model paths of level of detail 0-2; null for another level or an unnamed model.
    char const* GetBodyModelPath(int lod) const;
    char const* GetTireModelPath(int lod) const;
    char const* GetWheelModelPath(int lod) const;
    char const* GetModelDirectory() const;

    char const* GetBaseTexName() const;
    char const* GetBaseSpecularTexName() const;
    // Body-colour and vinyl paths of the constructed body colour, or of a given one; null outside 1-8.
    char const* GetColorTexName() const;
    char const* GetColorTexName(enCarPartsBodyColorId color) const;
    char const* GetVinylTexName() const;
    char const* GetVinylTexName(enCarPartsBodyColorId color) const;
    char const* GetShadowTexName() const;
    char const* GetSpecularTexName() const;
    // Null outside 0-12.
    char const* GetPartsNullName(enPartsNull part) const;
    char const* GetDropShadowTexName() const;

    char const* GetWheelDirectory() const;
    char const* GetWheelHighBaseTexture() const;
    char const* GetWheelHighColorTexture() const;
    char const* GetWheelLowBaseTexture() const;
    char const* GetWheelLowColorTexture() const;
    char const* GetWheelHighBaseSpecularMap() const;
    char const* GetWheelHighSpecularMap() const;
    char const* GetWheelLowBaseSpecularMap() const;
    char const* GetWheelLowSpecularMap() const;
    char const* GetWheelDefaultLowBaseTexture() const;

    float GetFrontTireScaling() const;
    float GetRearTireScaling() const;
    clVector3f GetFrontTireTranslate() const;
    clVector3f GetRearTireTranslate() const;
    int GetWheelSpork() const;
    float GetBodyHeight() const;
    clVector2f GetShadowScale() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
