// The dress-up award screen's, the entry list's and the attract overlay's sample animations,
// pictures and tuning sheet. Named to run after the "anime" and "images" steps, whose default
// animations and placeholder pictures of the same files it overwrites.
#include "datagen/DataGenerator.h"
#include "datagen/DressUpListAttractSample.h"

#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_data.h"
#include "toolkit/DdsWriter.h"

namespace {

bool WriteDressUpListAttract(nsDataGen::stContext const& context) {
    for (nsDataGen::stSampleAnime const& anime : nsDataGen::DressUpListAttractAnimes()) {
        if (!nsDataGen::WriteFile(context, sprite_anime_data_file[anime.number], anime.bytes)) {
            return false;
        }
    }
    for (nsDataGen::stSamplePicture const& picture : nsDataGen::AttractPictures()) {
        nsToolkit::enDDSFormat const format =
            ImageFileList[picture.id].alpha != 0 ? nsToolkit::enDDSFormat::DXT5 : nsToolkit::enDDSFormat::DXT1;
        if (!nsDataGen::WriteFile(context, ImageFileList[picture.id].fileName,
                                  nsToolkit::WriteDDS(format, picture.image, false))) {
            return false;
        }
    }
    return nsDataGen::WriteFile(context, "data/csv/attract/attract2d.csv", nsDataGen::AttractSheet());
}

}  // namespace

DATAGEN_STEP("widgets_dressup_list_attract", WriteDressUpListAttract);
