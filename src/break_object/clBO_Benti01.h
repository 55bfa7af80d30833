#pragma once

#include "break_object/clBO_FragmentObject.h"

// The first bench (placement type 1): breaks into four pieces of rubble on a fast hit, tumbles whole on a slow one.
class clBO_Benti01 : public clBO_FragmentObject {
public:
    static constexpr int TYPE = 1;
    static constexpr int BREAK_MODEL_INDEX = 32;
    static constexpr int LANDING_SOUND = 95;
    static constexpr int FAST_HIT_SOUND = 97;
    static constexpr int SLOW_HIT_SOUND = 96;
    static constexpr int PIECE_COUNT = 4;
    static constexpr char const* BREAK_MODEL = "bo_benti01_break";
    // The break model's fragment nodes and their records, in fragment order.
    static char const* const null_name[PIECE_COUNT];
    static stBOFragmentParam const* const dataTable[PIECE_COUNT];

    clBO_Benti01(stEditorObjectInfo const& info, clCSVObject const& csv);
    ~clBO_Benti01() override;
};
