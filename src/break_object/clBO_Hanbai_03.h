#pragma once

#include "break_object/clBO_FragmentObject.h"

// The third newspaper vending machine (placement type 18), as the first.
class clBO_Hanbai_03 : public clBO_FragmentObject {
public:
    static constexpr int TYPE = 18;
    static constexpr int BREAK_MODEL_INDEX = 44;
    static constexpr int LANDING_SOUND = 83;
    static constexpr int FAST_HIT_SOUND = 82;
    static constexpr int SLOW_HIT_SOUND = 81;
    static constexpr int PIECE_COUNT = 2;
    static constexpr char const* BREAK_MODEL = "bo_hanbai_03_break";
    // The break model's fragment nodes and their records, in fragment order.
    static char const* const null_name[PIECE_COUNT];
    static stBOFragmentParam const* const dataTable[PIECE_COUNT];

    clBO_Hanbai_03(stEditorObjectInfo const& info, clCSVObject const& csv);
    ~clBO_Hanbai_03() override;
};
