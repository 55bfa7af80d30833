#pragma once

// The race's vapour trails. None are laid yet, so drawing them draws nothing.
class clVaporManager {
public:
    void Draw() const;
};
