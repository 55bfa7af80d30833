/*
 * Turns the file lists of scenes and stages into registrations with the file cache. The scene
 * functions choose a list and hand it to EntryList, which resolves each row through RowPath and
 * passes the path to EntryPath, where the cache is reached. Without a cache instance nothing is
 * registered and the answer is 0.
 */
#include "common/SeqCache.h"

#include "common/clFileCacheManager.h"
#include "common/clImageResourceManager.h"
#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_data.h"

#include <string>

namespace nsSeqCache {

namespace {

constexpr int MAX_JOINED_PATH = 255;
constexpr int NITRO_CAR_IMAGE_COUNT = 4;
constexpr int CAR_COUNT = 8;

// The direct table lookups give null for an id out of range, which EntryPath skips, so such a row
// does not stop the rest of its list. Kinds other than image and animation use the row's path.
char const* RowPath(stSeqCacheRow const& row) {
    switch (row.kind) {
    case stSeqCacheRow::ROW_IMAGE: {
        // The image resources stand over the image table; before they exist the table answers.
        if (clImageResourceManager const* const images = clImageResourceManager::getInstance()) {
            return images->getFileName(row.id);
        }
        return (row.id >= IMAGE_ID_FIRST_VALID && row.id < IMAGE_FILE_COUNT) ? ImageFileList[row.id].fileName
                                                                             : nullptr;
    }
    case stSeqCacheRow::ROW_ANIME:
        return (row.id >= 0 && row.id < SPRITE_ANIME_FILE_COUNT) ? sprite_anime_data_file[row.id] : nullptr;
    default:
        return row.path;
    }
}

}  // namespace

int EntryPath(char const* path, int key) {
    clFileCacheManager* const cache = clFileCacheManager::getInstance();
    if (cache == nullptr || path == nullptr || path[0] == '\0') {
        return 0;
    }
    return cache->entry(path, key);
}

int EntryJoined(char const* directory, char const* name, int key) {
    if (directory == nullptr || name == nullptr || name[0] == '\0') {
        return 0;
    }
    // No separator is inserted, so the directory has to end with its own. The null checks come
    // first because a std::string cannot be built from a null pointer.
    std::string const joined = std::string(directory) + name;
    if (joined.size() > MAX_JOINED_PATH) {
        return 0;
    }
    return EntryPath(joined.c_str(), key);
}

int EntryList(stSeqCacheRow const* rows, int count, int key) {
    int result = 0;
    for (int i = 0; rows != nullptr && i < count; ++i) {
        // A skipped row also overwrites the result with 0, so the return value tells nothing about
        // earlier rows.
        result = EntryPath(RowPath(rows[i]), key);
    }
    return result;
}

int EntryStageCache(int course, int key) {
    stSeqCacheList const list = nsSeqStageList::SeqStageList(course);
    return EntryList(list.rows, list.count, key);
}

int EntrySeqNitroGet(int car, int key) {
    using namespace nsSeqSceneList;
    int result = EntryList(ListNitroGet, ListNitroGetCount, key);
    if (car >= 1 && car <= CAR_COUNT) {
        // Each car owns four consecutive rows: car 3 starts at row (3 - 1) * 4 = 8 and covers rows
        // 8 to 11. Numbers outside 1 to 8 get the common list alone.
        result = EntryList(ListNitroGetCars + (car - 1) * NITRO_CAR_IMAGE_COUNT, NITRO_CAR_IMAGE_COUNT, key);
    }
    return result;
}

int EntrySeqDressup(int, int key) {
    return EntryList(nsSeqSceneList::ListDressup, nsSeqSceneList::ListDressupCount, key);
}

int EntrySeqFotaviYN(int key) {
    return EntryList(nsSeqSceneList::ListFotaviYN, nsSeqSceneList::ListFotaviYNCount, key);
}

int EntrySeqContinue(int key) {
    return EntryList(nsSeqSceneList::ListContinue, nsSeqSceneList::ListContinueCount, key);
}

int EntrySeqGameOver(int key) {
    return EntryList(nsSeqSceneList::ListGameOver, nsSeqSceneList::ListGameOverCount, key);
}

int EntrySeqTips(bool pinPlayer, int key) {
    using namespace nsSeqSceneList;
    // The battle tips follow in both cases; the answer for this first list is dropped.
    EntryList(pinPlayer ? ListTipsPin : ListTips, pinPlayer ? ListTipsPinCount : ListTipsCount, key);
    return EntryList(ListTipsBattle, ListTipsBattleCount, key);
}

int EntrySeqAttruntCache(int key) {
    return EntryList(nsSeqSceneList::ListAttract, nsSeqSceneList::ListAttractCount, key);
}

int EntrySeqCarSelectCache(int key) {
    return EntryList(nsSeqSceneList::ListCarSelect, nsSeqSceneList::ListCarSelectCount, key);
}

int EntrySeqPinInputCache(int key) {
    return EntryList(nsSeqSceneList::ListPinInput, nsSeqSceneList::ListPinInputCount, key);
}

int EntrySeqEntryList2DCache(int key) {
    return EntryList(nsSeqSceneList::ListEntryList2D, nsSeqSceneList::ListEntryList2DCount, key);
}

}  // namespace nsSeqCache
