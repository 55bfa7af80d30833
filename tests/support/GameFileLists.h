#pragma once

#include "common/SeqCacheList.h"
#include "game/PreloadList.h"

#include <string>
#include <vector>

// The game's own lists of the files it loads, gathered for the tests that look for those files in
// the generated sample tree.
namespace nsGameFileLists {

// The stage lists of the four courses and every scene list.
inline std::vector<stSeqCacheList> SceneLists() {
    std::vector<stSeqCacheList> lists;
    for (int course = 1; course <= nsSeqStageList::COURSE_COUNT; ++course) {
        lists.push_back(nsSeqStageList::SeqStageList(course));
    }
    using namespace nsSeqSceneList;
    lists.insert(lists.end(), {{ListNitroGet, ListNitroGetCount},
                               {ListNitroGetCars, ListNitroGetCarsCount},
                               {ListDressup, ListDressupCount},
                               {ListFotaviYN, ListFotaviYNCount},
                               {ListContinue, ListContinueCount},
                               {ListGameOver, ListGameOverCount},
                               {ListTips, ListTipsCount},
                               {ListTipsPin, ListTipsPinCount},
                               {ListTipsBattle, ListTipsBattleCount},
                               {ListAttract, ListAttractCount},
                               {ListCarSelect, ListCarSelectCount},
                               {ListPinInput, ListPinInputCount},
                               {ListEntryList2D, ListEntryList2DCount}});
    return lists;
}

// Every path row of the scene lists.
inline std::vector<std::string> SceneListPaths() {
    std::vector<std::string> paths;
    for (stSeqCacheList const& list : SceneLists()) {
        for (int i = 0; i < list.count; ++i) {
            if (list.rows[i].kind == stSeqCacheRow::ROW_PATH && list.rows[i].path != nullptr) {
                paths.emplace_back(list.rows[i].path);
            }
        }
    }
    return paths;
}

inline bool EndsWith(std::string const& text, std::string const& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The motion files of the start-up preload and of the scene lists.
inline std::vector<std::string> ListedMotionFiles() {
    std::vector<std::string> motions(Preload::Wakeup::MOTION_FILES,
                                     Preload::Wakeup::MOTION_FILES + Preload::Wakeup::MOTION_FILE_COUNT);
    for (std::string const& path : SceneListPaths()) {
        if (EndsWith(path, "_m.bin")) {
            motions.push_back(path);
        }
    }
    return motions;
}

}  // namespace nsGameFileLists
