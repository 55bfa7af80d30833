#include "datagen/DataGenerator.h"

#include "toolkit/SoundConfigWriter.h"

#include <string>

namespace {

// The sound system's mixing layout: music (1), effects (2 and 7), voices (3) and engines (5)
// meet in the game master (8), which feeds the game/attract switch (10) and then the output (0).
std::string SampleSoundConfig() {
    nsToolkit::stSoundConfig c;
    c.buses.assign(11, nsToolkit::stSoundConfig::stBus{0, 0.0f, 0.0f, 0});
    c.buses[0].next = -1;
    for (int const bus : {1, 2, 3, 5, 7}) c.buses[bus].next = 8;
    c.buses[8].next = 10;
    c.fxBuses = {{0, -12.0f, -1}};
    c.groups = {{192, 0}};
    // Stereo and 5.1 speaker angles: L, R, C, LFE, Ls, Rs, and two unused.
    c.outputModes = {{-30, 30, 0, 0, -110, 110, 0, 0}, {-30, 30, 0, 0, -110, 110, 0, 0}};
    return nsToolkit::WriteSoundConfig(c);
}

// The operator's game and attract levels in dB: silence at 0, full scale at 12.
std::string SampleTotalVolumeTable() {
    int const decibel[16] = {-90, -30, -26, -22, -18, -14, -12, -10, -8, -6, -4, -2, 0, 2, 4, 6};
    std::string csv = "<<volume>>,,\n,name,decibel\n";
    for (int level = 0; level < 16; ++level) {
        csv += ",vol_" + std::to_string(level) + "," + std::to_string(decibel[level]) + "\n";
    }
    return csv + "<<end_volume>>,,\n";
}

bool WriteSoundConfig(nsDataGen::stContext const& context) {
    return nsDataGen::WriteFile(context, "data/sound/sample/config.bin", SampleSoundConfig()) &&
           nsDataGen::WriteFile(context, "data/sound/sample/config_3d.bin",
                                nsToolkit::WriteSound3DConfig(nsToolkit::stSound3DConfig{})) &&
           nsDataGen::WriteFile(context, "data/csv/sound/total_volume.csv", SampleTotalVolumeTable());
}

}  // namespace

DATAGEN_STEP("sound_config", WriteSoundConfig);
