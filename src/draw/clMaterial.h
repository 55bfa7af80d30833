#pragma once

// The interface every kind of material shares.
class clMaterial {
public:
    virtual ~clMaterial() = default;
    virtual void cancel() {}
};
