/*
 * Builds a one-node cube model whose bounding radius is the half size times root three, the
 * distance from centre to corner.
 */
#include "toolkit/ShadowVolumeModel.h"

namespace nsToolkit {

stModelDesc MakeShadowVolumeModel(float halfSize) {
    stModelDesc model;
    model.materials.resize(1);
    stNodeDesc node;
    node.name = "shadow_volume";
    node.boundRadius = halfSize * 1.7320508f;
    node.meshes.push_back(MakeCubeMesh(halfSize, 0));
    model.topNodes = {node};
    return model;
}

}  // namespace nsToolkit
