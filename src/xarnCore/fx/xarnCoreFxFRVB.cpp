/*
 * Runs a stereo reverberator on channels 0 and 1 of 8-float frames, in memory its owner provides.
 * A setting thread and the mixer thread share the instance: the first stores the parameters as
 * atomics and raises one counter, the second compares it with its own before each block and
 * reloads the model when they differ. Only the processing call touches the model after
 * initialization, so the model needs no lock.
 */
#include "xarnCore/fx/xarnCoreFxFRVB.h"

#include "xarnCore/fx/CxarnCoreFreeverb.h"

#include <atomic>
#include <cstring>
#include <new>

namespace {

struct FrvbInstance {
    // A copy of XARN_FX_FRVB_PARAM, written by the setting thread before it raises setCnt.
    std::atomic<float> mode;
    std::atomic<float> roomsize;
    std::atomic<float> damp;
    std::atomic<float> wet;
    std::atomic<float> dry;
    std::atomic<float> width;
    CxarnCoreFreeverb model;
    std::atomic<int32_t> getCnt;  // mixer thread
    std::atomic<int32_t> setCnt;  // setting thread; parameters are pending while the two differ
};

FrvbInstance& Instance(void* instance) { return *static_cast<FrvbInstance*>(instance); }

}  // namespace

uint32_t xarnCoreFxFRVBGetBufferSize() { return static_cast<uint32_t>(sizeof(FrvbInstance)); }

bool xarnCoreFxFRVBInit(void* instance, void const*) {
    std::memset(instance, 0, sizeof(FrvbInstance));
    FrvbInstance& fx = *new (instance) FrvbInstance();
    fx.mode.store(0.0f, std::memory_order_relaxed);
    fx.roomsize.store(0.5f, std::memory_order_relaxed);
    fx.damp.store(0.5f, std::memory_order_relaxed);
    fx.wet.store(1.0f / 3.0f, std::memory_order_relaxed);
    fx.dry.store(0.0f, std::memory_order_relaxed);
    fx.width.store(1.0f, std::memory_order_relaxed);
    fx.getCnt.store(0, std::memory_order_relaxed);
    // Starting one ahead of getCnt makes the first process call load the defaults into the model.
    fx.setCnt.store(1, std::memory_order_release);
    return true;
}

bool xarnCoreFxFRVBSetParam(void* instance, void const* setting) {
    if (!setting) {
        return false;
    }
    XARN_FX_FRVB_PARAM const& param = *static_cast<XARN_FX_FRVB_PARAM const*>(setting);
    FrvbInstance& fx = Instance(instance);
    fx.mode.store(param.mode, std::memory_order_relaxed);
    fx.roomsize.store(param.roomsize, std::memory_order_relaxed);
    fx.damp.store(param.damp, std::memory_order_relaxed);
    fx.wet.store(param.wet, std::memory_order_relaxed);
    fx.dry.store(param.dry, std::memory_order_relaxed);
    fx.width.store(param.width, std::memory_order_relaxed);
    // Raised last, with release, so that a mixer that sees the new count also sees the six values
    // stored above.
    fx.setCnt.fetch_add(1, std::memory_order_release);
    return true;
}

void xarnCoreFxFRVBQuit(void*) {}

int32_t xarnCoreFxFRVB(float* out, float const* in, int32_t frames, void* instance) {
    FrvbInstance& fx = Instance(instance);
    if (fx.getCnt.load(std::memory_order_relaxed) != fx.setCnt.load(std::memory_order_acquire)) {
        fx.model.setmode(fx.mode.load(std::memory_order_relaxed));
        fx.model.setroomsize(fx.roomsize.load(std::memory_order_relaxed));
        fx.model.setdamp(fx.damp.load(std::memory_order_relaxed));
        fx.model.setwet(fx.wet.load(std::memory_order_relaxed));
        fx.model.setdry(fx.dry.load(std::memory_order_relaxed));
        fx.model.setwidth(fx.width.load(std::memory_order_relaxed));
        // Advances by one instead of copying setCnt: after three sets the next three calls each
        // reload, and a set that lands during the loads above still leaves the counters apart, so
        // its values are picked up by the next call.
        fx.getCnt.fetch_add(1, std::memory_order_relaxed);
    }
    // Gives channels 2 to 7 their zeros; out must not be the input buffer, which this would erase
    // before it is read.
    std::memset(out, 0, sizeof(float) * XARN_FRAME_CHANNELS * static_cast<size_t>(frames));
    fx.model.processmix(in, in + 1, out, out + 1, frames, XARN_FRAME_CHANNELS);
    return frames;
}
