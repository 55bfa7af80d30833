#pragma once

#include "game/clLineManager.h"

// One city's animated scenery, updated once per frame and drawn after the map's models.
class clMapObjectInterface {
public:
    virtual ~clMapObjectInterface() = default;
    virtual void Update() {}
    virtual void Draw() {}

protected:
    // The own car's tracking record on the course centre line (the play's own entry); null
    // without a centre line.
    static clLineManager::stPoint const* OwnRecord();
    // The play's time-up or goal flag.
    static bool RaceOver();
};
