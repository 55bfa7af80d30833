#pragma once

#include <cstdint>

// One row of a scene's file list: an image id, an animation number or a path.
struct stSeqCacheRow {
    enum emKind : std::int32_t {
        ROW_PATH = 0,   // path (a null path is skipped); id -1
        ROW_IMAGE = 1,  // id: a row of the image table
        ROW_ANIME = 2,  // id: a row of the sprite animation table
    };
    std::int32_t kind;
    std::int32_t id;
    char const* path;
};

// A list and its row count.
struct stSeqCacheList {
    stSeqCacheRow const* rows;
    int count;
};

namespace nsSeqStageList {
extern stSeqCacheRow const ListSeqChicago[];
extern int const ListSeqChicagoCount;
extern stSeqCacheRow const ListSeqLondon[];
extern int const ListSeqLondonCount;
extern stSeqCacheRow const ListSeqSanFrancisco[];
extern int const ListSeqSanFranciscoCount;
extern stSeqCacheRow const ListSeqNewYork[];
extern int const ListSeqNewYorkCount;
}  // namespace nsSeqStageList

namespace nsSeqSceneList {
extern stSeqCacheRow const ListNitroGet[];
extern int const ListNitroGetCount;
extern stSeqCacheRow const ListNitroGetCars[];
extern int const ListNitroGetCarsCount;
extern stSeqCacheRow const ListDressup[];
extern int const ListDressupCount;
extern stSeqCacheRow const ListFotaviYN[];
extern int const ListFotaviYNCount;
extern stSeqCacheRow const ListContinue[];
extern int const ListContinueCount;
extern stSeqCacheRow const ListGameOver[];
extern int const ListGameOverCount;
extern stSeqCacheRow const ListTips[];
extern int const ListTipsCount;
extern stSeqCacheRow const ListTipsPin[];
extern int const ListTipsPinCount;
extern stSeqCacheRow const ListTipsBattle[];
extern int const ListTipsBattleCount;
extern stSeqCacheRow const ListAttract[];
extern int const ListAttractCount;
extern stSeqCacheRow const ListCarSelect[];
extern int const ListCarSelectCount;
extern stSeqCacheRow const ListPinInput[];
extern int const ListPinInputCount;
extern stSeqCacheRow const ListEntryList2D[];
extern int const ListEntryList2DCount;
}  // namespace nsSeqSceneList

namespace nsSeqStageList {
// The stage lists of courses 1 to 4 (Chicago, London, San Francisco, New York), at index course - 1.
constexpr int COURSE_COUNT = 4;
stSeqCacheList SeqStageList(int course);
}  // namespace nsSeqStageList
