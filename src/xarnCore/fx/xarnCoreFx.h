#pragma once

#include "xarnCore/common/xarnCoreDefs.h"

// The effect registry (12 effects by four-character code) and the FX store (created effect
// instances that the FX buses can be given). See XARN_FX_INFO in xarnCore/common/xarnCoreDefs.h.
constexpr int32_t XARN_FX_REGISTRY_SIZE = 12;

void xarnCoreFxInit();
void xarnCoreFxQuit();
// The registered code, or 0 when 12 are registered or the record has no effect function.
uint32_t xarnCoreFxRegister(XARN_FX_INFO const* info);
// "MIX ", "PTCH", "VOLP" and "FRVB", in this order.
void xarnCoreFxRegisterDefault();

// The field of the first record with the code, else 0 (an empty record has code 0, so code 0 finds
// an empty record and yields 0).
XARN_FX_FUNC xarnCoreFxGetFunc(uint32_t code);
XARN_FX_CREATE_FUNC xarnCoreFxGetCreateFunc(uint32_t code);
XARN_FX_DESTROY_FUNC xarnCoreFxGetDestroyFunc(uint32_t code);
XARN_FX_CHANGE_PARAM_FUNC xarnCoreFxGetChangeParamFunc(uint32_t code);
int32_t xarnCoreFxGetParamSize(uint32_t code);
int32_t xarnCoreFxGetStatusSize(uint32_t code);
bool xarnCoreFxIsRegistered(uint32_t code);

// The FX store: n entries, each an effect code (0 = empty) and a 288-byte instance area. Only
// effects with a create function whose instance fits the area can be created in it.
bool xarnCoreFxStoreInit(int32_t entries);
void xarnCoreFxStoreQuit();
bool xarnCoreFxStoreCreateFx(int32_t n, uint32_t code, void const* setting);
void xarnCoreFxStoreDestroyFx(int32_t n);
bool xarnCoreFxStoreChangeFxParam(int32_t n, void const* setting);
bool xarnCoreFxStoreIsFxCreated(int32_t n);
uint32_t xarnCoreFxStoreGetFxID(int32_t n);
void* xarnCoreFxStoreGetFxParam(int32_t n);
