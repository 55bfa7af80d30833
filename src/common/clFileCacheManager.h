#pragma once

#include "common/clFileCache.h"
#include "common/teSingleton.h"
#include "common/clFileCacheLookup.h"

#include <cstdint>
#include <memory>

// The background file cache. Sequences register the files of a coming scene under a small group
// key, queue them, and a loader thread reads them into memory a piece at a time while the current
// scene goes on; the game's running thread then turns the loaded bytes into textures, models,
// motions and images, and frees the key when the scene ends. Every texture and model load asks
// the cache first (it installs itself as the draw layer's file-cache lookup while it lives).
//
// A negative key stands for every key. Sizes come from the file-size table; without one no file
// is cached. A file that cannot be read as registered (gone, shorter than its registered size,
// unreadable) ends in STATE_FAILED: it holds no bytes, is never converted, and its users load it
// from disk as if it had never been cached. A file that grew is cached at its registered size.
class clFileCacheManager : public teSingleton<clFileCacheManager>, public clFileCacheLookup {
public:
    static constexpr int ENTRY_COUNT = 1024;

    // Kind bits, chosen from the name; TYPE_ALL selects every kind in convert and freeConvert.
    enum emType : std::uint32_t {
        TYPE_MODEL = 1,
        TYPE_MOTION = 2,
        TYPE_TEXTURE = 4,
        TYPE_SPRITE = 8,
        TYPE_ANIME = 16,
        TYPE_OTHER = 32,
        TYPE_ALL = 255,
    };

    // Bytes the loader reads per wake-up: the whole rest of the file, 128 KiB or 256 KiB.
    enum emSplitType : std::int32_t {
        SPLIT_NONE = 0,
        SPLIT_128K = 1,
        SPLIT_256K = 2,
    };

    clFileCacheManager();
    ~clFileCacheManager() override;
    clFileCacheManager(clFileCacheManager const&) = delete;
    clFileCacheManager& operator=(clFileCacheManager const&) = delete;

    // Registers path under key. 1 when the name is already registered (nothing changes, not even
    // the key); 0 otherwise, whether a free entry took it or not (table full, size unknown, no
    // size table).
    int entry(char const* path, int key);
    // Frees a registered entry that is not converted; one with users is freed by its last unlock.
    void free(char const* path);
    void freeKey(int key);
    void freeAll();

    void loadWait(int key);    // registered entries of the key are queued for the loader
    void cancelWait(int key);  // queued entries go back to registered, keeping what was read

    void startLoad(emSplitType split);
    void stop();
    bool isStartLoad() const;
    emSplitType getSplitLoad() const;

    int getEntryCount() const;
    int getLoadWaitCount() const;
    int getLoadCount() const;
    int getFailedCount() const;

    // For a loaded entry: its buffer (owned by the cache) and size, each stored when its pointer is
    // non-null. False and nothing stored otherwise.
    bool getData(char const* path, std::uint8_t const** data, int* size) const;
    bool isLoad(char const* path) const override;
    clByteView getData(char const* path) const override;
    bool isEntry(char const* path) const;
    bool isFailed(char const* path) const;
    // Bytes read so far of a registered entry; 0 when complete or not registered.
    int getProgress(char const* path) const;

    bool lock(char const* path);
    bool unlock(char const* path);
    void unlockForce(int key);

    // Turns the loaded entries of the key whose kind is in kindMask into their objects.
    void convert(std::uint32_t kindMask, int key);
    // Releases the converted objects of the key whose kind is in kindMask and frees their entries.
    void freeConvert(std::uint32_t kindMask, int key);

    void dumpList() const;

    static char const* StateString(int state);
    // Bytes one wake-up reads of a file of size bytes of which progress are read.
    static int PieceSize(emSplitType split, int size, int progress);
    static std::uint32_t TypeOfName(char const* name);

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
