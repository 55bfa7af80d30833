#pragma once

// Destroys the car displays built for a race (the clCarResourceManager singleton, when one
// exists) when the scope ends, however it ends: a flow that returns early or a sequence that
// throws leaves no car display behind.
class clScopedCarResource {
public:
    clScopedCarResource() = default;
    ~clScopedCarResource();
    clScopedCarResource(clScopedCarResource const&) = delete;
    clScopedCarResource& operator=(clScopedCarResource const&) = delete;

    // Destroys them now; the scope's end then finds none.
    static void Release();
};
