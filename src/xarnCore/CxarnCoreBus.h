#pragma once

#include "xarnCore/common/xarnCoreRecords.h"

#include <cstdint>

// Operations on a bus or FX-bus record (and the record embedded in every voice).
class CxarnCoreBus {
public:
    // fxID 0 empties the slot; a registered code stores instance and code; an unregistered
    // non-zero code (or a slot outside 0-3) changes nothing.
    static void SetFx(XARN_BUS_PARAM* bus, int32_t slot, uint32_t fxID, void* param);
    static void ClearFx(XARN_BUS_PARAM* bus);
};
