#pragma once

#include "draw/clKITEXDDS.h"

#include <cstdint>

// One slot of the game's texture table: a texture found by its short name, with a count of its
// users and the OpenGL texture object it owns. The table is an array of SLOT_COUNT slots reached
// through mm_control_texture; loads are members called on the first slot with the slot's index.
class clMMTEXCTRL {
public:
    static constexpr int SLOT_COUNT = 1024;
    static constexpr int NAME_SIZE = 256;

    char name[NAME_SIZE] = {};
    char path[NAME_SIZE] = {};
    uint32_t glName = 0;
    int32_t refCount = 0;
    uint8_t const* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t noBlend = 0;
    uint8_t cubeMap = 0;

    // Reads the DDS file at path into the read pool and uploads it into slot. 1 on success; 0 when
    // the file cannot be read, does not fit the pool, is malformed or the driver refuses it, in
    // which case the slot stays free.
    int loadTexture(char const* path, char const* name, int slot, uint32_t wrap);
    // The same for an image already in memory (a file-cache buffer, still owned by the caller).
    int loadTextureFromMemory(uint8_t const* data, uint32_t size, char const* path, char const* name, int slot,
                              uint32_t wrap);
    // The upload step common to both.
    int loadTextureData(clKITEXDDS const& description, char const* path, char const* name, int slot, uint32_t wrap);
    // Writes the path of every used slot, one a line. False when the file cannot be written.
    bool dumpFile(char const* fileName) const;

    // The verdict on the last image a load looked at, for diagnostics and tests.
    static enDDSError LastError() { return sm_lastError; }

    // What keeps the cabinet serviced (coins, sound, the link) while loads run long: scene loads
    // upload hundreds of textures and build many objects in one go. The application installs it
    // while it exists; without one a load services nothing. Returns the previous hook.
    using LoadServiceHook = void (*)();
    static LoadServiceHook SetLoadServiceHook(LoadServiceHook hook);
    // Gives the installed hook its turn; called by each upload and each object built.
    static void ServiceDuringLoad();

private:
    clMMTEXCTRL* slotAt(int slot);

    static enDDSError sm_lastError;
    static inline LoadServiceHook sm_loadService = nullptr;
};

extern clMMTEXCTRL* mm_control_texture;

// Creates the table: 1 when made, 0 when it already existed.
int mmCreateTextureControler();
// Deletes the GL texture of every used slot and frees the table: 1 when freed, 0 without a table.
int mmDestoryTextureControler();
// Index of the first used slot named name; -1 when none.
int mmFindTexture(char const* name);
// The slot of name with one more user, loading path (from the file cache when it holds it) into
// the first free slot when the name is new. -1 when the table is full or the image cannot be loaded.
int mmAcquireTexture(char const* path, char const* name, uint32_t wrap);
// One user less; the last frees the slot and its GL texture. Bad or free slots are ignored.
void mmReleaseTexture(int slot);
// The slot's GL texture name, or 0 for a bad or free slot.
uint32_t mmGetTextureId(int slot);
// The table key of a path: its file name after the last '/'.
char const* mmTextureName(char const* path);
