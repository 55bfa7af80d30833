#pragma once

#include "toolkit/ModelWriter.h"

#include <string>
#include <vector>

// The game's animated models and their motions, written as pairs: each motion's tracks carry the
// names of nodes that the model enters in its second named-node table (the table motions bind
// through), so that every motion moves its model. Trains travel along their path, airplanes and
// the airship fly (the airship bobbing), the Ferris wheel turns with its gondola nodes, search
// lights sweep, and effect models spin, grow and rise.
namespace nsDataGen {

struct stAnimatedModel {
    std::string model;                 // path of the model file
    std::vector<std::string> motions;  // paths of its motion files, in name order
    std::string texture;               // the texture file the model names (beside it), or empty
};

// Every motion file that the preload, the scene lists and the dress-up billboards name, each with
// the model it plays on; one entry per model, in model path order.
std::vector<stAnimatedModel> AnimatedModels();

// The model a motion file plays on: the motion's path without its "_m" (or "m") before ".bin" and,
// for a reverse motion, without "_rev".
std::string ModelOfMotion(std::string const& motionPath);

// Whether path is the model of one of the animated pairs (written by the animated-model step).
bool IsAnimatedModel(std::string const& path);

// The dress-up award's billboard files, for the six part kinds in kind order: the smoke model,
// its motion and its texture under "data/model/menu/billboard/DressupPart_<kind>/".
std::vector<std::string> DressupBillboardFiles();

// The model's description and one description per motion (in the entry's motion order).
nsToolkit::stModelDesc AnimatedModelDesc(stAnimatedModel const& entry);
nsToolkit::stMotionDesc AnimatedMotionDesc(stAnimatedModel const& entry, std::string const& motionPath);

}  // namespace nsDataGen
