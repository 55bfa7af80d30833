#pragma once

#include "break_object/clBO_FragmentObject.h"

// The bus stop shelter (placement type 6): its frame and ten acrylic panes fly apart on a fast hit; a slow hit swaps it to its broken shelter, knocked over whole.
class clBO_BusStop : public clBO_FragmentObject {
public:
    static constexpr int TYPE = 6;
    static constexpr int BREAK_MODEL_INDEX = 36;
    static constexpr int LANDING_SOUND = 100;
    static constexpr int FAST_HIT_SOUND = 99;
    static constexpr int SLOW_HIT_SOUND = 98;
    static constexpr int PIECE_COUNT = 11;
    static constexpr char const* BREAK_MODEL = "bo_busstop_break_02";
    // The break model's fragment nodes and their records, in fragment order.
    static char const* const null_name[PIECE_COUNT];
    static stBOFragmentParam const* const dataTable[PIECE_COUNT];

    clBO_BusStop(stEditorObjectInfo const& info, clCSVObject const& csv);
    ~clBO_BusStop() override;
};
