/*
 * Registers a "music" step that writes the toolkit's sample music bank to one fixed path.
 */
#include "datagen/DataGenerator.h"

#include "toolkit/SampleMusic.h"

namespace {

bool WriteMusicBank(nsDataGen::stContext const& context) {
    return nsDataGen::WriteFile(context, "data/sound/sample/BGM.zvb", nsToolkit::WriteSampleMusicBank());
}

}  // namespace

DATAGEN_STEP("music", WriteMusicBank);
