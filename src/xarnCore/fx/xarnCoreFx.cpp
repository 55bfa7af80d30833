/*
 * Keeps a table of effect descriptions looked up by code, and a heap-allocated store of effect
 * instances built from them. Creating, changing and destroying an instance fetch the matching
 * function from the table, so an effect has to be registered before the store can create it. For
 * the same reason xarnCoreFxStoreQuit has to run before xarnCoreFxQuit: with the table emptied,
 * the destroy functions are not found and the instances would be dropped without them.
 */
#include "xarnCore/fx/xarnCoreFx.h"

#include "xarnCore/common/xarnCoreHeap.h"
#include "xarnCore/fx/xarnCoreFxBasic.h"
#include "xarnCore/fx/xarnCoreFxFRVB.h"

#include <cstring>

namespace {

// Registry and store change at core initialisation and release, and through the store functions
// of the main thread; the mixer only looks codes up.
XARN_FX_INFO s_effects[XARN_FX_REGISTRY_SIZE] = {};
int32_t s_count = 0;

struct StoreEntry {
    uint32_t code;
    // Instances are aligned to 16 bytes, which holds only because xarnCoreFxStoreInit asks for a
    // block aligned to 16 as well.
    alignas(16) uint8_t instance[XARN_FX_STORE_AREA_SIZE];
};

StoreEntry* s_store = nullptr;
int32_t s_storeEntries = 0;

XARN_FX_INFO const* Find(uint32_t code) {
    // Goes through unused records too, so code 0 matches the first of them, whose fields are zero;
    // callers for which that matters test the code themselves.
    for (XARN_FX_INFO const& info : s_effects) {
        if (info.nFxID == code) {
            return &info;
        }
    }
    return nullptr;
}

StoreEntry* Entry(int32_t n) { return (s_store && n >= 0 && n < s_storeEntries) ? &s_store[n] : nullptr; }

}  // namespace

void xarnCoreFxInit() {
    for (XARN_FX_INFO& info : s_effects) {
        info = XARN_FX_INFO{};
    }
}

void xarnCoreFxQuit() {
    xarnCoreFxInit();
    s_count = 0;
}

uint32_t xarnCoreFxRegister(XARN_FX_INFO const* info) {
    if (!info || s_count >= XARN_FX_REGISTRY_SIZE || info->nFxID == 0 || !info->pFxFunc) {
        return 0;
    }
    // A code registered twice takes two records, but Find returns the earlier one.
    s_effects[s_count++] = *info;
    return info->nFxID;
}

void xarnCoreFxRegisterDefault() {
    XARN_FX_INFO const mix = {XARN_FX_MIX, xarnCoreFxMIX, 0, 0, nullptr, nullptr, nullptr};
    XARN_FX_INFO const pitch = {XARN_FX_PTCH, xarnCoreFxPTCH, 12, 0, nullptr, nullptr, nullptr};
    XARN_FX_INFO const volume = {XARN_FX_VOLP, xarnCoreFxVOLP, 64, 32, nullptr, nullptr, nullptr};
    // Of the four, only this one has a create function, so it is the only one
    // xarnCoreFxStoreCreateFx can accept.
    XARN_FX_INFO const reverb = {XARN_FX_FRVB,        xarnCoreFxFRVB, static_cast<int32_t>(xarnCoreFxFRVBGetBufferSize()),
                                 0,                   xarnCoreFxFRVBInit, xarnCoreFxFRVBQuit,
                                 xarnCoreFxFRVBSetParam};
    xarnCoreFxRegister(&mix);
    xarnCoreFxRegister(&pitch);
    xarnCoreFxRegister(&volume);
    xarnCoreFxRegister(&reverb);
}

#define XARN_FX_FIELD(name, type, field)             \
    type name(uint32_t code) {                       \
        XARN_FX_INFO const* const info = Find(code); \
        return info ? info->field : type{};          \
    }

XARN_FX_FIELD(xarnCoreFxGetFunc, XARN_FX_FUNC, pFxFunc)
XARN_FX_FIELD(xarnCoreFxGetCreateFunc, XARN_FX_CREATE_FUNC, pFxCreateFunc)
XARN_FX_FIELD(xarnCoreFxGetDestroyFunc, XARN_FX_DESTROY_FUNC, pFxDestroyFunc)
XARN_FX_FIELD(xarnCoreFxGetChangeParamFunc, XARN_FX_CHANGE_PARAM_FUNC, pFxChangeParamFunc)
XARN_FX_FIELD(xarnCoreFxGetParamSize, int32_t, nParamSize)
XARN_FX_FIELD(xarnCoreFxGetStatusSize, int32_t, nStatusSize)

#undef XARN_FX_FIELD

bool xarnCoreFxIsRegistered(uint32_t code) { return code != 0 && Find(code) != nullptr; }

bool xarnCoreFxStoreInit(int32_t entries) {
    // Destroys and frees an earlier store first, so a repeated call does not leak it; a call that
    // then fails leaves no store.
    xarnCoreFxStoreQuit();
    if (entries <= 0) {
        return false;
    }
    void* const memory = xarnCoreHeapAllocAlign(16, static_cast<uint32_t>(sizeof(StoreEntry) * entries));
    if (!memory) {
        return false;
    }
    std::memset(memory, 0, sizeof(StoreEntry) * entries);
    s_store = static_cast<StoreEntry*>(memory);
    s_storeEntries = entries;
    return true;
}

void xarnCoreFxStoreQuit() {
    // Instances go first, while their memory still exists. Without a store the count is 0 and
    // xarnCoreHeapFree ignores the null pointer.
    for (int32_t n = 0; n < s_storeEntries; ++n) {
        xarnCoreFxStoreDestroyFx(n);
    }
    xarnCoreHeapFree(s_store);
    s_store = nullptr;
    s_storeEntries = 0;
}

bool xarnCoreFxStoreCreateFx(int32_t n, uint32_t code, void const* setting) {
    StoreEntry* const entry = Entry(n);
    XARN_FX_CREATE_FUNC const create = xarnCoreFxGetCreateFunc(code);
    if (!entry || entry->code != 0 || code == 0 || !create ||
        xarnCoreFxGetParamSize(code) > static_cast<int32_t>(XARN_FX_STORE_AREA_SIZE)) {
        return false;
    }
    bool const created = create(entry->instance, setting);
    // The code is what marks an entry as used, so it is stored after create succeeds; a failed
    // create leaves the entry empty.
    if (created) {
        entry->code = code;
    }
    return created;
}

void xarnCoreFxStoreDestroyFx(int32_t n) {
    StoreEntry* const entry = Entry(n);
    if (!entry || entry->code == 0) {
        return;
    }
    if (XARN_FX_DESTROY_FUNC const destroy = xarnCoreFxGetDestroyFunc(entry->code)) {
        destroy(entry->instance);
    }
    entry->code = 0;
}

bool xarnCoreFxStoreChangeFxParam(int32_t n, void const* setting) {
    StoreEntry* const entry = Entry(n);
    if (!entry || entry->code == 0) {
        return false;
    }
    XARN_FX_CHANGE_PARAM_FUNC const change = xarnCoreFxGetChangeParamFunc(entry->code);
    return change ? change(entry->instance, setting) : false;
}

bool xarnCoreFxStoreIsFxCreated(int32_t n) {
    StoreEntry const* const entry = Entry(n);
    return entry && entry->code != 0;
}

uint32_t xarnCoreFxStoreGetFxID(int32_t n) {
    StoreEntry const* const entry = Entry(n);
    return entry ? entry->code : 0;
}

void* xarnCoreFxStoreGetFxParam(int32_t n) {
    StoreEntry* const entry = Entry(n);
    // An empty entry still returns its area; null means n is out of range or there is no store.
    return entry ? entry->instance : nullptr;
}
