#pragma once

// The race's tyre marks. None are laid yet, so drawing them draws nothing.
class clBlackMarkManager {
public:
    void Draw() const;
};
