// The logo pages', the title's and the attract overlay's sample animations. Named to run after
// the "anime" step, whose default animations of the same files it overwrites.
#include "datagen/AttractTitleSample.h"
#include "datagen/DataGenerator.h"

#include "data/anime/sprite_anime_data.h"

namespace {

bool WriteAttractTitle(nsDataGen::stContext const& context) {
    for (nsDataGen::stSampleAnime const& anime : nsDataGen::AttractTitleAnimes()) {
        if (!nsDataGen::WriteFile(context, sprite_anime_data_file[anime.number], anime.bytes)) {
            return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("widgets_attract_title", WriteAttractTitle);
