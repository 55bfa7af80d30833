// Scene lists registered with the file cache over the generated sample tree: loaded in the
// background, converted, and freed with their key.
#include "common/SeqCache.h"

#include "common/clFileCacheManager.h"
#include "common/clFileSizeManager.h"
#include "common/clImageResourceManager.h"
#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_data.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clModel.h"
#include "common/clCSVObjectManager.h"
#include "effects/CarSeqCache.h"

#include "FileCacheTestUtil.h"
#include "support/SampleTreeGLTest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace filecachetest;

namespace {

// Reads the global texture table directly: a slot counts as used while its reference count is
// above zero, so textures left behind by a free show up here.
int UsedTextureSlots() {
    int used = 0;
    for (int i = 0; i < clMMTEXCTRL::SLOT_COUNT; ++i) {
        used += mm_control_texture[i].refCount > 0 ? 1 : 0;
    }
    return used;
}

// Builds the managers that the scene lists need on top of the sample tree, afresh for each test,
// so that keys and counts start from nothing.
class SceneLists : public SampleTreeGLTest {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp only returns from that function; the macro makes
        // this one stop too, before managers are built on a missing tree or GL context.
        ASSERT_NO_FATAL_FAILURE(SampleTreeGLTest::SetUp());
        mmCreateTextureControler();
        // The pointers are dropped on purpose: the managers are reached through getInstance and
        // released through destroyInstance in TearDown.
        new clFileSizeManager();
        new clFileCacheManager();
        clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
    }
    void TearDown() override {
        // The file cache goes first, while the image manager, the file sizes and the texture
        // control it works with still exist. The base class, set up first, is torn down last.
        clFileCacheManager::destroyInstance();
        clImageResourceManager::destroyInstance();
        clFileSizeManager::destroyInstance();
        mmDestoryTextureControler();
        SampleTreeGLTest::TearDown();
    }

    static clFileCacheManager& cache() { return *clFileCacheManager::getInstance(); }
    // A file moves from entry to load wait to loaded, and the sum counts it at whichever stage it
    // is, so the result does not change as loading goes on.
    static int registered() { return cache().getEntryCount() + cache().getLoadWaitCount() + cache().getLoadCount(); }

    // The distinct files a list names.
    static std::set<std::string> Files(stSeqCacheRow const* rows, int count) {
        std::set<std::string> files;
        for (int i = 0; i < count; ++i) {
            // The row's kind decides where its name comes from: image and anime rows hold an id
            // into a global table, other rows carry the path themselves.
            char const* const path = rows[i].kind == stSeqCacheRow::ROW_IMAGE   ? ImageFileList[rows[i].id].fileName
                                     : rows[i].kind == stSeqCacheRow::ROW_ANIME ? sprite_anime_data_file[rows[i].id]
                                                                                : rows[i].path;
            // A row can lack a name, and a std::string must not be built from a null pointer.
            if (path != nullptr) {
                files.insert(path);
            }
        }
        return files;
    }
};

// Takes one stage through its whole life: register under key 9, queue, load, convert, free what
// was converted, free the files.
TEST_F(SceneLists, AStageLoadsInTheBackgroundAndGoesWithItsKey) {
    int const modelsBefore = clModel::pool().count();
    nsSeqCache::EntryStageCache(1, 9);
    int const files = registered();
    // The set drops repeated names, so this equality shows that a file listed twice is registered
    // once.
    EXPECT_EQ(files, static_cast<int>(Files(nsSeqStageList::ListSeqChicago, nsSeqStageList::ListSeqChicagoCount).size()));
    EXPECT_EQ(files, 135) << "136 rows with chi_train_m.bin listed twice";
    // Queues the files held under key 9. startLoad then works through the queue in the background,
    // which is why the test has to wait for the count to fall.
    cache().loadWait(9);
    cache().startLoad(clFileCacheManager::SPLIT_128K);
    // An assert, because the conversion below needs the loaded files.
    ASSERT_TRUE(WaitUntil([] { return cache().getLoadWaitCount() == 0; }));
    EXPECT_EQ(cache().getLoadCount(), files);
    EXPECT_EQ(cache().getFailedCount(), 0);

    // Turns the loaded files into textures, models and image resources; the three checks after it
    // look up one of each kind.
    cache().convert(clFileCacheManager::TYPE_ALL, 9);
    EXPECT_GE(mmFindTexture("chi_sky.dds"), 0);
    EXPECT_GE(clModel::pool().find("data/model/stage/chicago/chi_sky.bin"), 0);
    EXPECT_TRUE(clImageResourceManager::getInstance()->isLive(784));

    // The converted resources are given back first and the files they were made from second.
    cache().freeConvert(clFileCacheManager::TYPE_ALL, 9);
    cache().freeKey(9);
    EXPECT_EQ(registered(), 0);
    EXPECT_EQ(UsedTextureSlots(), 0);
    // Compared with the count taken at the start, since the model pool is not created by this
    // fixture and need not be empty.
    EXPECT_EQ(clModel::pool().count(), modelsBefore);
    EXPECT_FALSE(clImageResourceManager::getInstance()->isLive(784));
}

// A file that is already registered stays under its first key when a second list names it. Freeing
// that key therefore takes the file away from the second list as well.
TEST_F(SceneLists, FilesSharedByTwoListsKeepTheirFirstKey) {
    nsSeqCache::EntryStageCache(1, 9);
    // Taken before London is added, so that it holds the files of the Chicago list alone.
    int const chicago = registered();
    nsSeqCache::EntryStageCache(2, 3);
    cache().freeKey(9);
    std::set<std::string> const first = Files(nsSeqStageList::ListSeqChicago, nsSeqStageList::ListSeqChicagoCount);
    std::set<std::string> const second = Files(nsSeqStageList::ListSeqLondon, nsSeqStageList::ListSeqLondonCount);
    int londonOnly = 0;
    for (std::string const& f : second) {
        londonOnly += first.count(f) == 0 ? 1 : 0;
        // A London file must still be there exactly when Chicago does not name it; both directions
        // are checked by comparing the two booleans.
        EXPECT_EQ(cache().isEntry(f.c_str()), first.count(f) == 0) << f;
    }
    EXPECT_EQ(chicago, static_cast<int>(first.size()));
    EXPECT_EQ(registered(), londonOnly) << "the shared HUD animations went with Chicago's key";
    EXPECT_FALSE(cache().isEntry("data/anime/us/resource/cp_finish.anm"));
}

TEST_F(SceneLists, CoursesAndCarsOutsideTheirRangeRegisterNothingExtra) {
    // The stage lists belong to courses 1 to 4, so 0 and 5 lie just outside on either side.
    EXPECT_EQ(nsSeqCache::EntryStageCache(0, 1), 0);
    EXPECT_EQ(nsSeqCache::EntryStageCache(5, 1), 0);
    EXPECT_EQ(registered(), 0);
    nsSeqCache::EntrySeqNitroGet(0, 2);
    int const base = registered();
    // The files common to the cars are already held and car 9 has none of its own, so the count
    // stays at base. Car 8 then adds its own four.
    nsSeqCache::EntrySeqNitroGet(9, 2);
    EXPECT_EQ(registered(), base);
    nsSeqCache::EntrySeqNitroGet(8, 2);
    EXPECT_EQ(registered(), base + 4);
    EXPECT_TRUE(cache().isEntry(ImageFileList[1166].fileName)) << "car 8's last award image";
}

TEST_F(SceneLists, EveryListNamesOnlyFilesTheSampleTreeHolds) {
    nsSeqCache::EntrySeqAttruntCache(0);
    nsSeqCache::EntrySeqCarSelectCache(1);
    nsSeqCache::EntrySeqPinInputCache(2);
    nsSeqCache::EntrySeqDressup(1, 3);
    nsSeqCache::EntrySeqFotaviYN(3);
    nsSeqCache::EntrySeqContinue(5);
    nsSeqCache::EntrySeqGameOver(6);
    nsSeqCache::EntrySeqTips(false, 7);
    nsSeqCache::EntrySeqTips(true, 7);
    nsSeqCache::EntrySeqEntryList2DCache(8);
    // The four courses share key 9, and files that an earlier list already brought in keep that
    // list's key.
    for (int course = 1; course <= 4; ++course) {
        nsSeqCache::EntryStageCache(course, 9);
    }
    std::set<std::string> named;
    for (auto const& list : {stSeqCacheList{nsSeqSceneList::ListGameOver, nsSeqSceneList::ListGameOverCount},
                             stSeqCacheList{nsSeqSceneList::ListCarSelect, nsSeqSceneList::ListCarSelectCount},
                             stSeqCacheList{nsSeqSceneList::ListAttract, nsSeqSceneList::ListAttractCount}}) {
        for (std::string const& f : Files(list.rows, list.count)) {
            // Looks the names up one by one, so a failure tells which file of a list was not
            // registered.
            EXPECT_TRUE(cache().isEntry(f.c_str())) << f;
        }
    }
    // Passes -1 in place of a single key, because the lists above were registered under many.
    cache().loadWait(-1);
    cache().startLoad(clFileCacheManager::SPLIT_NONE);
    ASSERT_TRUE(WaitUntil([] { return cache().getLoadWaitCount() == 0; }, 60));
    // This is the check that the tree holds the files: a listed file that could not be read would
    // count as failed, though the queue still empties.
    EXPECT_EQ(cache().getFailedCount(), 0);
    cache().freeAll();
    EXPECT_EQ(registered(), 0);
}

// A car's textures, from a stand-in for the race scene's car description.
struct stFakeCar {
    // EntryCarCache has to be a template to accept this local type, so it depends on the getter
    // names alone. A null return means the car has no such texture.
    char const* GetColorTexName() const { return "data/model/car/chi_zr1/zr1_body01_col_01.dds"; }
    char const* GetVinylTexName() const { return nullptr; }
    char const* GetShadowTexName() const { return "data/model/car/chi_zr1/zr1_N_shadow_nw.dds"; }
    char const* GetSpecularTexName() const { return "data/model/car/chi_zr1/zr1_body01_spe.dds"; }
    // A bare name is joined to the model directory: this one becomes
    // data/model/car/chi_zr1/zr1_body02_col.dds. The specular name below joins to the path
    // GetSpecularTexName already gives, so it adds no file.
    char const* GetBaseTexName() const { return "zr1_body02_col.dds"; }
    char const* GetBaseSpecularTexName() const { return "zr1_body01_spe.dds"; }  // holds no path: joined
    char const* GetModelDirectory() const { return "data/model/car/chi_zr1/"; }
    char const* GetWheelDirectory() const { return "data/model/wheel/re30/"; }
    char const* GetWheelHighColorTexture() const { return "data/model/wheel/re30/re30_col1.dds"; }
    char const* GetWheelLowColorTexture() const { return nullptr; }
    char const* GetWheelHighSpecularMap() const { return nullptr; }
    char const* GetWheelLowSpecularMap() const { return nullptr; }
    char const* GetWheelHighBaseTexture() const { return "re30_col1.dds"; }  // inside the colour path: skipped
    // Not part of either wheel colour path, so unlike the high base texture it is joined to the
    // wheel directory and registered.
    char const* GetWheelLowBaseTexture() const { return "re30_tire_col1.dds"; }
    char const* GetWheelHighBaseSpecularMap() const { return "re30_tire_spe.dds"; }
    char const* GetWheelLowBaseSpecularMap() const { return nullptr; }
    bool IsMenu() const { return menu; }
    bool menu = false;
};

TEST_F(SceneLists, ACarRegistersItsTexturesAndJoinsItsBaseNames) {
    nsSeqCache::EntryCarCache(stFakeCar{}, 5);
    std::set<std::string> const expected = {
        "data/model/car/chi_zr1/zr1_body01_col_01.dds", "data/model/car/chi_zr1/zr1_N_shadow_nw.dds",
        "data/model/car/chi_zr1/zr1_body01_spe.dds",    "data/model/car/chi_zr1/zr1_body02_col.dds",
        "data/model/wheel/re30/re30_col1.dds",          "data/model/wheel/re30/re30_tire_col1.dds",
    };
    for (std::string const& f : expected) {
        EXPECT_TRUE(cache().isEntry(f.c_str())) << f;
    }
    // The lookups above would miss a surplus file; the count catches one, such as a duplicate from
    // the joined names.
    EXPECT_EQ(registered(), static_cast<int>(expected.size()));
    EXPECT_FALSE(cache().isEntry("data/model/wheel/re30/re30_tire_spe.dds")) << "menu cars only";
    stFakeCar menuCar;
    menuCar.menu = true;
    // Same key and same car, so the files already held are not added again; what the menu flag
    // brings is the wheel's base specular map.
    nsSeqCache::EntryCarCache(menuCar, 5);
    EXPECT_TRUE(cache().isEntry("data/model/wheel/re30/re30_tire_spe.dds"));
}

// A car of the sample tree with the standard wheel: its display data names no fitted-wheel
// texture, and those empty names register nothing.
TEST_F(SceneLists, ACarsDisplayDataRegistersItsTexturesAndSkipsEmptyWheelNames) {
    // Constructing the manager makes it the instance that the car's display data is read through,
    // so it has to exist before EntryCarCache runs.
    clCSVObjectManager csv(64);
    clCarConstructParam param;
    // The ids show in the expected names: colour 3 gives fgt_body01_col_03.dds and stage 2 gives
    // the London map, fgt_stage_spe_lon.dds.
    param.SetCarId(4);
    param.SetColorId(3);
    param.SetStageId(2);
    nsSeqCache::EntryCarCache(param, false, 5);
    std::set<std::string> const expected = {
        "data/model/car/for_fgt/fgt_body01_col_03.dds",  "data/model/car/for_fgt/vinyl/fgt_N_def_01.dds",
        "data/model/car/for_fgt/fgt_N_shadow_nw.dds",    "data/model/car/for_fgt/fgt_stage_spe_lon.dds",
        "data/model/car/for_fgt/fgt_body01_col_01.dds",  "data/model/car/for_fgt/fgt_body01_spe.dds",
        "data/model/car/for_fgt/fgt_tire_low_col.dds",
    };
    for (std::string const& f : expected) {
        EXPECT_TRUE(cache().isEntry(f.c_str())) << f;
    }
    EXPECT_EQ(registered(), static_cast<int>(expected.size()));
    EXPECT_FALSE(cache().isEntry("data/model/car/for_fgt/")) << "an empty wheel name joined to its directory";
    // The manager is a local variable, so the static pointer has to be cleared before it goes out
    // of scope. The checks above are EXPECTs, which do not return early and skip this line.
    clCSVObjectManager::sm_instance = nullptr;
}

}  // namespace
