#pragma once

// The pools of nitro and exhaust flames. They refuse every flame and draw nothing yet.
class clNitroFireManager {
public:
    struct stNitroFireParticle {};
    struct stAfterFireParticle {};

    bool AddObject(stNitroFireParticle const&) { return false; }
    bool AddAfterFireObject(stAfterFireParticle const&) { return false; }
    void Update() {}
    void DrawParticle() {}
    void DrawReductionParticle() {}
};
