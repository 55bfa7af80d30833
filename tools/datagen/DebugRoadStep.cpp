#include "datagen/DataGenerator.h"

#include "toolkit/DdsWriter.h"

namespace {

// The test texture of the debug road strips: a checker, so that the road's extent shows.
bool WriteRoadSample(nsDataGen::stContext const& context) {
    return nsDataGen::WriteFile(context, "data/model/test/debug_menu/road_sample.dds",
                                nsToolkit::WriteDDS(nsToolkit::enDDSFormat::DXT1,
                                                    nsToolkit::CheckerImage(64, 64, 8), true));
}

}  // namespace

DATAGEN_STEP("debug_road", WriteRoadSample);
