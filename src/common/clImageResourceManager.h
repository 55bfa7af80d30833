#pragma once

#include "common/clFotaviImageResourceManager.h"
#include "data/sprite/stImageFileData.h"
#include "common/teSingleton.h"

#include <cstdint>
#include <memory>
#include <vector>

// Image ids to GL textures: an id is a row of the image table. Loading an id takes its file's
// texture through the texture table (shared by file name with every other user, the file cache's
// bytes first), counts the id's users and gives the texture back when asked. Ids 1604 to 1618 are
// the player photos, held by the photo manager: live from construction to shutdown, never loaded
// or freed by id. Valid ids are 1 to the row count - 1; rows without a file name load nothing.
//
// Created once by the entry point after the texture table and the OpenGL context; used only by
// the game's running thread.
class clImageResourceManager : public teSingleton<clImageResourceManager> {
public:
    using stFileData = stImageFileData;

    // Per id: the texture slot, its users and whether it is live.
    struct clFileCtrl {
        enum emState : std::int32_t { STATE_NONE = 0, STATE_LIVE = 2 };
        std::int32_t slot = -1;
        std::int32_t users = 0;
        std::int32_t state = STATE_NONE;
    };

    static constexpr int FOTAVI_USERS = 99;

    // Makes the manager over table (count rows, not owned) unless one exists; returns the one.
    static clImageResourceManager* create(stFileData const* table, int count);
    ~clImageResourceManager();
    clImageResourceManager(clImageResourceManager const&) = delete;
    clImageResourceManager& operator=(clImageResourceManager const&) = delete;

    // 1 when the id is live afterwards (its texture may still be missing: the table was full or the
    // file unreadable); 0 for invalid ids and rows without a file name.
    int load(int id);
    void free(int id, bool countUsers);
    void freeAll(bool countUsers);

    bool isLive(int id) const;
    bool chkValidedFileID(int id) const;
    // The id's GL texture name, -1 when it has none.
    int getTextureHandle(int id) const;

    bool isAlpha(int id) const;
    int getPalleteMember(int id) const;
    float const* getSize(int id) const;
    float const* getNormalizeSize(int id) const;
    float const* getRealSize(int id) const;
    char const* getFileName(int id) const;
    // The id's screen group (SCENE_NONE for an invalid id).
    nsImage::emSceneID getScene(int id) const;
    int getFileCount() const { return m_count; }

    bool setPngImageData(int id, void const* data) const;
    void disp() {}
    void update() {}

    int setFotaviBuffer(int id, std::uint8_t const* pixels, int length);
    int getFotaviBuffer(int id, std::uint8_t* out, int length) const;
    void clearFotavi(int id);
    void clearFotaviAll();
    clFotaviImageResourceManager& fotavi() { return *m_fotavi; }

    // Writes the file name of every live id, one a line; false when the file cannot be written.
    bool dumpFile(char const* fileName) const;

    clFileCtrl const& control(int id) const { return m_controls[static_cast<size_t>(id)]; }

private:
    clImageResourceManager(stFileData const* table, int count);

    bool isFotaviId(int id) const;
    void release(int id);

    stFileData const* m_table;
    int m_count;
    std::vector<clFileCtrl> m_controls;
    std::unique_ptr<clFotaviImageResourceManager> m_fotavi;
};
