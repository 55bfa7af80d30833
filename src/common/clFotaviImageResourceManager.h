#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Player photos as width x height RGB pictures, rows packed without padding.
constexpr int FOTAVI_SIZE_W = 120;
constexpr int FOTAVI_SIZE_H = 160;
constexpr int FOTAVI_BUFFER_SIZE = FOTAVI_SIZE_W * 3 * FOTAVI_SIZE_H;

// The fifteen player-photo textures behind image ids 1604 to 1618. The textures are made once and
// only their pixels are replaced, so showing a new photo never allocates a texture. Id 1604 is the
// own player's photo: it stands for 1605 + the own cabinet's race-entry index. A slot without a
// photo shows the no-data picture read from "data/other/fotavi_nodata.bin".
//
// Needs the OpenGL context: it is used only by the game's running thread.
class clFotaviImageResourceManager {
public:
    static constexpr int SLOT_COUNT = 15;
    static constexpr int FIRST_ID = 1604;
    static constexpr int LAST_ID = FIRST_ID + SLOT_COUNT - 1;
    static constexpr char const* NO_DATA_PATH = "data/other/fotavi_nodata.bin";

    clFotaviImageResourceManager();
    ~clFotaviImageResourceManager();
    clFotaviImageResourceManager(clFotaviImageResourceManager const&) = delete;
    clFotaviImageResourceManager& operator=(clFotaviImageResourceManager const&) = delete;

    // Copies a whole photo into id's slot and uploads it: 1. A buffer shorter than a photo shows
    // the no-data picture instead: 0. Ids outside the photo range change nothing: 0.
    int SetBuffer(int id, std::uint8_t const* pixels, int length);
    // Copies up to length bytes (at most one photo) of id's picture to out: 1; 0 for a null out, a
    // negative length or an id outside the photo range.
    int GetBuffer(int id, std::uint8_t* out, int length) const;
    // The slot's GL texture; 0 for an id outside the photo range.
    std::uint32_t GetTextureHandle(int id) const;
    void Clear(int id);
    // Every slot shows the no-data picture.
    void ClearAll();

    // Notes the save file id's photo was read from; any later change of the slot's pixels forgets
    // it. Lets a photo deleted from the trees leave every slot that shows it.
    void SetSource(int id, std::string const& path);
    // Every slot whose photo was read from path shows the no-data picture; returns how many.
    int ClearSource(std::string const& path);

    std::uint8_t const* NoDataPicture() const;

    // The slot index of id (1604 mapped to the own player's), or -1 outside the photo range.
    static int SlotOf(int id);

    // Where the own cabinet's race-entry index (0 to 10) comes from; the game state installs it.
    // Without one the index is 0.
    using OwnEntryIndexHook = int (*)();
    static OwnEntryIndexHook SetOwnEntryIndexHook(OwnEntryIndexHook hook);

private:
    void upload(int slot);

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
