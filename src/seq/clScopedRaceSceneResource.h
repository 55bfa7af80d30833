#pragma once

// Destroys the race scene's prepared resources (the clRaceSceneResourceManager singleton, when
// one exists) when the scope ends, however it ends.
class clScopedRaceSceneResource {
public:
    clScopedRaceSceneResource() = default;
    ~clScopedRaceSceneResource();
    clScopedRaceSceneResource(clScopedRaceSceneResource const&) = delete;
    clScopedRaceSceneResource& operator=(clScopedRaceSceneResource const&) = delete;

    // Destroys them now; the scope's end then finds none.
    static void Release();
};
