#pragma once

#include "break_object/clBO_FragmentObject.h"

// The big cone (placement type 4): loses its head on a fast hit, and both pieces stay on the road; tumbles whole on a slow one.
class clBO_BigCone : public clBO_FragmentObject {
public:
    static constexpr int TYPE = 4;
    static constexpr int BREAK_MODEL_INDEX = 35;
    static constexpr int LANDING_SOUND = 73;
    static constexpr int FAST_HIT_SOUND = 72;
    static constexpr int SLOW_HIT_SOUND = 71;
    static constexpr int PIECE_COUNT = 2;
    static constexpr char const* BREAK_MODEL = "bo_big_cone_break";
    // The break model's fragment nodes and their records, in fragment order.
    static char const* const null_name[PIECE_COUNT];
    static stBOFragmentParam const* const dataTable[PIECE_COUNT];

    clBO_BigCone(stEditorObjectInfo const& info, clCSVObject const& csv);
    ~clBO_BigCone() override;
};
