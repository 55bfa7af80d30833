#pragma once

#include "break_object/clBO_FragmentObject.h"

// The second bench (placement type 2): breaks into three pieces of rubble on a fast hit, tumbles whole on a slow one.
class clBO_Benti02 : public clBO_FragmentObject {
public:
    static constexpr int TYPE = 2;
    static constexpr int BREAK_MODEL_INDEX = 33;
    static constexpr int LANDING_SOUND = 95;
    static constexpr int FAST_HIT_SOUND = 97;
    static constexpr int SLOW_HIT_SOUND = 96;
    static constexpr int PIECE_COUNT = 3;
    static constexpr char const* BREAK_MODEL = "bo_benti02_break";
    // The break model's fragment nodes and their records, in fragment order.
    static char const* const null_name[PIECE_COUNT];
    static stBOFragmentParam const* const dataTable[PIECE_COUNT];

    clBO_Benti02(stEditorObjectInfo const& info, clCSVObject const& csv);
    ~clBO_Benti02() override;
};
