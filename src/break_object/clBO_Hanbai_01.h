#pragma once

#include "break_object/clBO_FragmentObject.h"

// The first newspaper vending machine (placement type 16): bursts into top and base and throws out its papers on a fast hit, tumbles whole on a slow one.
class clBO_Hanbai_01 : public clBO_FragmentObject {
public:
    static constexpr int TYPE = 16;
    static constexpr int BREAK_MODEL_INDEX = 42;
    static constexpr int LANDING_SOUND = 83;
    static constexpr int FAST_HIT_SOUND = 82;
    static constexpr int SLOW_HIT_SOUND = 81;
    static constexpr int PIECE_COUNT = 2;
    static constexpr char const* BREAK_MODEL = "bo_hanbai_01_break";
    // The break model's fragment nodes and their records, in fragment order.
    static char const* const null_name[PIECE_COUNT];
    static stBOFragmentParam const* const dataTable[PIECE_COUNT];

    clBO_Hanbai_01(stEditorObjectInfo const& info, clCSVObject const& csv);
    ~clBO_Hanbai_01() override;
};
