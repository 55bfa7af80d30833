#pragma once

class clDrawNode;

// A node of a drawable object under a name of its model file. Neither is owned: the name lives in
// the model file, the node in the object's tree.
struct clDrawNamedNode {
    char const* name = nullptr;
    clDrawNode* node = nullptr;
};
