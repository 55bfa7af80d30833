#pragma once

#include "break_object/clBO_FragmentObject.h"

// The arrow board (placement type 0): falls apart into its two panels on a fast hit, tumbles whole on a slow one.
class clBO_ArrowBoard : public clBO_FragmentObject {
public:
    static constexpr int TYPE = 0;
    static constexpr int BREAK_MODEL_INDEX = 31;
    static constexpr int LANDING_SOUND = 80;
    static constexpr int FAST_HIT_SOUND = 79;
    static constexpr int SLOW_HIT_SOUND = 79;
    static constexpr int PIECE_COUNT = 2;
    static constexpr char const* BREAK_MODEL = "bo_arrowboard_break";
    // The break model's fragment nodes and their records, in fragment order.
    static char const* const null_name[PIECE_COUNT];
    static stBOFragmentParam const* const dataTable[PIECE_COUNT];

    clBO_ArrowBoard(stEditorObjectInfo const& info, clCSVObject const& csv);
    ~clBO_ArrowBoard() override;
};
