#pragma once

#include "common/SeqCacheList.h"

#include <cstring>

// Registration of a coming scene's files with the file cache under a group key. Each function
// only registers: queueing, loading and freeing are the caller's. Results carry at most the last
// registration's answer and callers ignore them.
//
// Keys used by the game flow: 0 attract, 1 car select, 2 PIN input, 3 and 4 post-race screens,
// 5 continue and car textures, 6 game over, 7 tips, 8 entry list, 9 stage, -1 car textures that
// stay until everything is freed.
namespace nsSeqCache {

// Registers every row of a list: image ids by their file name, animations by their file, paths
// as they are.
int EntryList(stSeqCacheRow const* rows, int count, int key);
// Registers one path; null or empty paths are skipped.
int EntryPath(char const* path, int key);
// Registers directory + name; skipped when either is missing or the joined path exceeds 255
// characters.
int EntryJoined(char const* directory, char const* name, int key);

int EntryStageCache(int course, int key);
int EntrySeqNitroGet(int car, int key);
int EntrySeqDressup(int car, int key);
int EntrySeqFotaviYN(int key);
int EntrySeqContinue(int key);
int EntrySeqGameOver(int key);
int EntrySeqTips(bool pinPlayer, int key);
int EntrySeqAttruntCache(int key);
int EntrySeqCarSelectCache(int key);
int EntrySeqPinInputCache(int key);
int EntrySeqEntryList2DCache(int key);

// The texture files of one configured car, read from its description's getters (the car data of
// the race scene). Models of the car are not registered.
template <typename CarData>
int EntryCarCache(CarData const& car, int key) {
    auto contains = [](char const* text, char const* part) {
        return text != nullptr && part != nullptr && std::strstr(text, part) != nullptr;
    };
    int result = 0;
    result = EntryPath(car.GetColorTexName(), key);
    result = EntryPath(car.GetVinylTexName(), key);
    result = EntryPath(car.GetShadowTexName(), key);
    result = EntryPath(car.GetSpecularTexName(), key);
    char const* const base = car.GetBaseTexName();
    if (!contains(base, car.GetColorTexName())) {
        result = EntryJoined(car.GetModelDirectory(), base, key);
    }
    char const* const baseSpecular = car.GetBaseSpecularTexName();
    if (!contains(baseSpecular, car.GetSpecularTexName())) {
        result = EntryJoined(car.GetModelDirectory(), baseSpecular, key);
    }
    result = EntryPath(car.GetWheelHighColorTexture(), key);
    result = EntryPath(car.GetWheelLowColorTexture(), key);
    result = EntryPath(car.GetWheelHighSpecularMap(), key);
    result = EntryPath(car.GetWheelLowSpecularMap(), key);
    if (car.IsMenu()) {
        if (!contains(car.GetWheelHighColorTexture(), car.GetWheelHighBaseTexture())) {
            result = EntryJoined(car.GetWheelDirectory(), car.GetWheelHighBaseTexture(), key);
        }
        if (!contains(car.GetWheelHighSpecularMap(), car.GetWheelHighBaseSpecularMap())) {
            result = EntryJoined(car.GetWheelDirectory(), car.GetWheelHighBaseSpecularMap(), key);
        }
    }
    if (!contains(car.GetWheelLowColorTexture(), car.GetWheelLowBaseTexture())) {
        result = EntryJoined(car.GetWheelDirectory(), car.GetWheelLowBaseTexture(), key);
    }
    if (!contains(car.GetWheelLowSpecularMap(), car.GetWheelLowBaseSpecularMap())) {
        result = EntryJoined(car.GetWheelDirectory(), car.GetWheelLowBaseSpecularMap(), key);
    }
    return result;
}

}  // namespace nsSeqCache
