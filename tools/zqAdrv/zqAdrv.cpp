// The output driver library "zqAdrv.dll": the seven entry points the mixer core loads at run time,
// over one of three outputs chosen by the environment variable ZQADRV_OUTPUT:
//   (unset) or "auto"   the sound card through ALSA, else the null output (one log line says so)
//   "alsa" or "alsa:NAME" only the sound card (ALSA device NAME, default the one asked for)
//   "null"              discards the sound at the real-time rate
//   "wav:PATH"          writes the sound into the WAV file PATH at the real-time rate
#include "ZqOutput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::unique_ptr<ZqOutput> s_output;

std::string Choice() {
    char const* const value = std::getenv("ZQADRV_OUTPUT");
    return value ? value : "";
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int zqAdrv_init(char const* device, char const* layout, int channels,
                                                        int bits, int rate, int periodFrames, ZQADRV_HWMP* hwmp) {
    (void)layout;
    s_output.reset();
    if (!device || !hwmp || channels <= 0 || bits != 32 || rate <= 0 || periodFrames <= 0) {
        std::fprintf(stderr, "zqAdrv: unsupported output (%d channels, %d bits, %d Hz)\n", channels, bits, rate);
        return -1;
    }
    std::string const choice = Choice();
    ZqSoftMixerInit(hwmp);
    if (choice == "null") {
        s_output = ZqOpenNull(rate, periodFrames);
    } else if (choice.compare(0, 4, "wav:") == 0 && choice.size() > 4) {
        s_output = ZqOpenWav(choice.substr(4), channels, rate, periodFrames);
        if (!s_output) {
            std::fprintf(stderr, "zqAdrv: cannot write %s\n", choice.c_str() + 4);
            return -1;
        }
    } else if (choice == "alsa" || choice.compare(0, 5, "alsa:") == 0 || choice.empty() || choice == "auto") {
        std::string const name = choice.size() > 5 ? choice.substr(5) : std::string(device);
        std::string error;
        s_output = ZqOpenAlsa(name, channels, rate, periodFrames, hwmp, error);
        if (!s_output) {
            if (choice.compare(0, 4, "alsa") == 0) {
                std::fprintf(stderr, "zqAdrv: %s\n", error.c_str());
                return -1;
            }
            std::fprintf(stderr, "zqAdrv: no sound card (%s); playing into the null output\n", error.c_str());
            ZqSoftMixerInit(hwmp);
            s_output = ZqOpenNull(rate, periodFrames);
        }
    } else {
        std::fprintf(stderr, "zqAdrv: unknown ZQADRV_OUTPUT \"%s\" (auto, alsa[:NAME], null or wav:PATH)\n",
                     choice.c_str());
        return -1;
    }
    return 0;
}

__attribute__((visibility("default"))) int zqAdrv_term(char const*) {
    s_output.reset();
    return 0;
}

__attribute__((visibility("default"))) int zqAdrv_wait(int milliseconds) {
    return s_output ? s_output->wait(milliseconds) : 0;
}

__attribute__((visibility("default"))) int zqAdrv_start() { return s_output ? s_output->start() : -1; }

__attribute__((visibility("default"))) int zqAdrv_write(int32_t const* frames, int count) {
    return s_output && frames && count > 0 ? s_output->write(frames, count) : 0;
}

__attribute__((visibility("default"))) int zqAdrv_mixup(ZQADRV_HWMP* hwmp) {
    if (s_output && hwmp) {
        s_output->mixup(hwmp);
    }
    return 0;
}

__attribute__((visibility("default"))) int zqAdrv_mixsts(int channel) {
    return s_output && channel >= 0 && channel < ZQADRV_HWMIXER_CHANNELS ? s_output->mixerStatus(channel) : 0;
}

}  // extern "C"
