#pragma once

// The pool of sparks. It refuses every spark and draws nothing yet.
class clSparkManager {
public:
    struct stObject {};

    bool AddObject(stObject const&) { return false; }
    void Update() {}
    void Draw() {}
};
