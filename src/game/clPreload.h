#pragma once

// Loads at boot, on the main thread, everything the game keeps for its whole run: shared effect
// and car textures, resident sprite images, car, wheel and effect models with their textures,
// effect motions and the tuning tables. Later users find them in the texture table, the model and
// motion pools and the CSV cache and only add users; nothing loaded here is ever released.
//
// Needs the OpenGL context, the texture table, the application's frame settings (for the main
// thread), and, when present, the file cache, the image resources and the CSV cache.
class clPreload {
public:
    // Loads everything; does nothing and returns false off the main thread.
    static bool Wakeup();
    // Whether it runs on the main thread; loads nothing.
    static bool Race();

    // Receives the texture slot of the last model texture loaded (0 when none was, -1 when the
    // table was full): the first slot of the texture warm-up draw. The race scene installs it.
    using FirstDrawBaseHook = void (*)(int slot);
    static FirstDrawBaseHook SetFirstDrawBaseHook(FirstDrawBaseHook hook);
};
