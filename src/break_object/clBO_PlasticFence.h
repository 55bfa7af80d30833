#pragma once

#include "break_object/clBO_FragmentObject.h"

// The plastic fence (placement type 19): its two rails and two feet fly apart on a fast hit; tumbles whole on a slow one.
class clBO_PlasticFence : public clBO_FragmentObject {
public:
    static constexpr int TYPE = 19;
    static constexpr int BREAK_MODEL_INDEX = 45;
    static constexpr int LANDING_SOUND = 78;
    static constexpr int FAST_HIT_SOUND = 77;
    static constexpr int SLOW_HIT_SOUND = 76;
    static constexpr int PIECE_COUNT = 4;
    static constexpr char const* BREAK_MODEL = "bo_plasticfence_break";
    // The break model's fragment nodes and their records, in fragment order.
    static char const* const null_name[PIECE_COUNT];
    static stBOFragmentParam const* const dataTable[PIECE_COUNT];

    clBO_PlasticFence(stEditorObjectInfo const& info, clCSVObject const& csv);
    ~clBO_PlasticFence() override;
};
