// The file cache's loader thread reading registered files while the game's thread polls it.
#include "FileCacheTestUtil.h"

#include "draw/clModel.h"
#include "draw/clMotion.h"
#include "toolkit/ModelWriter.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace filecachetest;

namespace {

class FileCacheLoader : public ::testing::Test, public FileCacheFixture {
protected:
    // Turns the cached bytes into a string, so one comparison checks length and content together.
    std::string cached(char const* path) { return Bytes(cache().getData(path)); }
};

TEST_F(FileCacheLoader, FilesOfAKeyLoadInTheBackground) {
    std::string const a = Pattern(70000, 1);
    std::string const b = Pattern(3, 2);
    write("data/k5/a.dds", a);
    write("data/k5/b.bin", b);
    write("data/k6/c.dds", Pattern(10, 3));
    cache().entry("data/k5/a.dds", 5);
    cache().entry("data/k5/b.bin", 5);
    cache().entry("data/k6/c.dds", 6);
    // Queues key 5 alone; the file of key 6 stays merely registered, and the loader passes it by
    // even once started.
    cache().loadWait(5);
    cache().startLoad(clFileCacheManager::SPLIT_NONE);
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(cache().getLoadCount(), 2);
    EXPECT_EQ(cache().getEntryCount(), 1) << "key 6 was never queued";
    EXPECT_EQ(cached("data/k5/a.dds"), a);
    // Registered without the "./", so this look-up also shows that both spellings reach the same
    // loaded entry.
    EXPECT_EQ(cached("./data/k5/b.bin"), b);
    EXPECT_FALSE(cache().isLoad("data/k6/c.dds"));

    cache().freeKey(5);
    EXPECT_FALSE(cache().isEntry("data/k5/a.dds"));
    EXPECT_TRUE(cache().isEntry("data/k6/c.dds"));
}

TEST_F(FileCacheLoader, NothingIsReadUntilTheLoaderIsStarted) {
    write("a.dds", "abc");
    cache().entry("a.dds", 0);
    cache().loadWait(0);
    // Gives the loader thread time to pick up the queued file, which it would do here if it did
    // not wait for startLoad().
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(cache().getLoadWaitCount(), 1);
    cache().startLoad(clFileCacheManager::SPLIT_NONE);
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(cache().isLoad("a.dds"));
}

TEST_F(FileCacheLoader, SplitReadsGoInPiecesAndStopKeepsTheProgress) {
    // At 131072 bytes a piece this file takes three reads: 131072, 131072 and 37856. While it is
    // unfinished, the progress can therefore be only 0, 131072 or 262144.
    std::string const bytes = Pattern(300000, 4);
    write("big.bin", bytes);
    cache().entry("big.bin", 0);
    cache().loadWait(0);
    cache().startLoad(clFileCacheManager::SPLIT_128K);
    // The second condition ends the wait when the loader completes the file between two polls.
    ASSERT_TRUE(WaitUntil([this] { return cache().getProgress("big.bin") > 0 || cache().isLoad("big.bin"); }));
    cache().stop();
    // Taken after stop() has returned. The value must then hold still through the sleep, so a
    // piece that was being read may not be added later.
    int const stoppedAt = cache().getProgress("big.bin");
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(cache().getProgress("big.bin"), stoppedAt) << "a stopped loader reads nothing";
    EXPECT_TRUE(stoppedAt == 0 || stoppedAt == 131072 || stoppedAt == 262144) << stoppedAt;

    cache().cancelWait(0);
    EXPECT_EQ(cache().getProgress("big.bin"), stoppedAt) << "cancelling keeps what was read";
    // Queues the entry again after the cancel. The second start has to continue from the kept
    // progress, and the final comparison would show a piece that was skipped or read twice.
    cache().loadWait(0);
    std::set<int> seen;
    cache().startLoad(clFileCacheManager::SPLIT_128K);
    ASSERT_TRUE(WaitUntil([&] {
        // The progress is sampled before isLoad() is asked, so the file may be complete by the
        // time of the last sample. As 300000 is not an accepted value below, a finished file must
        // not report its whole size as progress.
        seen.insert(cache().getProgress("big.bin"));
        return cache().isLoad("big.bin");
    }));
    for (int progress : seen) {
        EXPECT_TRUE(progress == 0 || progress == 131072 || progress == 262144) << progress;
    }
    EXPECT_EQ(cached("big.bin"), bytes);
}

// A file that changes between registration and loading never hands out bytes: its entry fails
// and the other files of the scene load as usual.
TEST_F(FileCacheLoader, FilesThatCannotBeReadAsRegisteredFail) {
    // One way to make a registered file unreadable. The lambdas capture nothing, so they convert
    // to the plain function pointer, and spoil gets the path on disk, not the name used in the
    // cache.
    struct stCase {
        char const* name;
        void (*spoil)(std::string const& path);
    };
    stCase const cases[] = {
        {"gone.bin", [](std::string const& path) { boost::filesystem::remove(path); }},
        {"short.bin", [](std::string const& path) { WriteBytes(path, Pattern(999, 5)); }},
        {"dir.bin",
         [](std::string const& path) {
             // The file has to go first, because a directory cannot be created where a file of
             // that name exists.
             boost::filesystem::remove(path);
             boost::filesystem::create_directory(path);
         }},
    };
    write("good.dds", "good");
    cache().entry("good.dds", 9);
    for (stCase const& c : cases) {
        write(c.name, Pattern(1000, 5));
        // The order matters: the entry must record 1000 bytes while the file is intact, and only
        // then is the file spoiled. For short.bin the loader then finds 999 bytes, one too few.
        cache().entry(c.name, 9);
        c.spoil(file(c.name));
    }
    cache().loadWait(9);
    cache().startLoad(clFileCacheManager::SPLIT_NONE);
    ASSERT_TRUE(waitLoaded()) << "failed entries leave the queue";
    EXPECT_EQ(cached("good.dds"), "good");
    EXPECT_EQ(cache().getFailedCount(), 3);
    for (stCase const& c : cases) {
        EXPECT_TRUE(cache().isFailed(c.name)) << c.name;
        EXPECT_TRUE(cache().isEntry(c.name)) << c.name;
        EXPECT_FALSE(cache().isLoad(c.name)) << c.name;
        EXPECT_FALSE(cache().getData(c.name, nullptr, nullptr)) << c.name;
    }
    // Converting a key that holds failed entries must pass them over, so no model appears under
    // the name of the short file.
    cache().convert(clFileCacheManager::TYPE_ALL, 9);
    EXPECT_EQ(clModel::pool().find("short.bin"), -1);
    // Failed entries keep their place in the table until their key is freed, which also brings the
    // failure count back to 0.
    cache().freeKey(9);
    EXPECT_EQ(cache().getFailedCount(), 0);
    EXPECT_FALSE(cache().isEntry("gone.bin"));
}

// A file that grew after it was registered is not an error: its registered bytes are cached.
TEST_F(FileCacheLoader, AFileThatGrewLoadsItsRegisteredSize) {
    write("grown.bin", Pattern(1000, 7));
    cache().entry("grown.bin", 3);
    // The file now has 1014 bytes, but the entry was made when it had 1000, and that size decides
    // how much is read.
    write("grown.bin", Pattern(1000, 7) + "appended later");
    cache().loadWait(3);
    cache().startLoad(clFileCacheManager::SPLIT_NONE);
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(cache().isLoad("grown.bin"));
    EXPECT_EQ(cached("grown.bin"), Pattern(1000, 7));
}

TEST_F(FileCacheLoader, ModelsAndMotionsConvertIntoThePoolsAndAreFreedWithTheirKey) {
    nsToolkit::stModelDesc model;
    nsToolkit::stNodeDesc node;
    node.name = "root";
    node.meshes.push_back(nsToolkit::MakeCubeMesh(1.0f, 0));
    model.materials.emplace_back();
    model.topNodes.push_back(node);
    nsToolkit::stMotionDesc motion;
    motion.lastFrame = 10.0f;
    motion.tracks.emplace_back();
    motion.tracks.back().name = "root";
    write("data/model/m/cube.bin", nsToolkit::WriteModel(model));
    // The "_m" before ".bin" makes this file a motion, while the other two names are taken for
    // models.
    write("data/model/m/cube_m.bin", nsToolkit::WriteMotion(motion));
    std::string const whole = nsToolkit::WriteModel(model);
    write("data/model/m/junk.bin", whole.substr(0, whole.size() / 2));  // the head names records past the end
    for (char const* f : {"data/model/m/cube.bin", "data/model/m/cube_m.bin", "data/model/m/junk.bin"}) {
        cache().entry(f, 2);
    }
    cache().loadWait(2);
    cache().startLoad(clFileCacheManager::SPLIT_NONE);
    ASSERT_TRUE(waitLoaded());

    // The two kinds are combined as bits, so one call converts both. The junk file was registered
    // at its shortened size and could be read whole; it is the conversion that turns it down and
    // marks it failed.
    cache().convert(clFileCacheManager::TYPE_MODEL | clFileCacheManager::TYPE_MOTION, 2);
    EXPECT_GE(clModel::pool().find("data/model/m/cube.bin"), 0);
    EXPECT_GE(clMotion::pool().find("data/model/m/cube_m.bin"), 0);
    EXPECT_EQ(clModel::pool().find("data/model/m/junk.bin"), -1) << "garbage never becomes a model";
    EXPECT_TRUE(cache().isFailed("data/model/m/junk.bin"));
    EXPECT_EQ(cache().getData("data/model/m/cube.bin").data(), nullptr)
        << "the converted buffer belongs to the pool now";

    cache().free("data/model/m/cube.bin");
    EXPECT_TRUE(cache().isEntry("data/model/m/cube.bin")) << "free leaves converted entries alone";
    // Since free() does not touch converted entries, freeConvert() has to come first to take the
    // model and the motion out of their pools. freeKey() then clears what the key still holds.
    cache().freeConvert(clFileCacheManager::TYPE_ALL, 2);
    cache().freeKey(2);
    EXPECT_EQ(clModel::pool().find("data/model/m/cube.bin"), -1);
    EXPECT_EQ(clMotion::pool().find("data/model/m/cube_m.bin"), -1);
    // Counts cannot be negative, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(cache().getLoadCount() + cache().getEntryCount() + cache().getFailedCount(), 0);
}

TEST_F(FileCacheLoader, AConvertedEntryInUseIsReleasedByItsLastUnlock) {
    write("data/anime/us/resource/a.anm", "anim");
    cache().entry("data/anime/us/resource/a.anm", 1);
    cache().loadWait(1);
    cache().startLoad(clFileCacheManager::SPLIT_NONE);
    ASSERT_TRUE(waitLoaded());
    // Key -1 stands for every key. Unlike a model, whose buffer moves to a pool, the anime file
    // keeps its bytes readable through the cache after conversion.
    cache().convert(clFileCacheManager::TYPE_ALL, -1);
    ASSERT_TRUE(cache().lock("data/anime/us/resource/a.anm"));
    // The entry has a user, so this call only requests the release; the unlock below carries it
    // out.
    cache().freeConvert(clFileCacheManager::TYPE_ALL, 1);
    EXPECT_EQ(cached("data/anime/us/resource/a.anm"), "anim") << "the player still reads it";
    cache().unlock("data/anime/us/resource/a.anm");
    EXPECT_FALSE(cache().isEntry("data/anime/us/resource/a.anm"));
}

TEST_F(FileCacheLoader, TheGameThreadPollsWhileTheLoaderReads) {
    for (int i = 0; i < 40; ++i) {
        // Size and pattern both depend on i, so bytes that land in the wrong entry show up in the
        // final comparison.
        write("many/" + std::to_string(i) + ".dds", Pattern(20000 + i, static_cast<unsigned>(i)));
        cache().entry(("many/" + std::to_string(i) + ".dds").c_str(), i % 4);
    }
    // The files are spread over keys 0 to 3, and -1 queues them all at once.
    cache().loadWait(-1);
    cache().startLoad(clFileCacheManager::SPLIT_128K);
    int polls = 0;
    ASSERT_TRUE(WaitUntil([&] {
        ++polls;
        // The results are ignored on purpose: these calls only make look-ups run beside the
        // loader's writes to the same table. The contents are checked once all 40 files are
        // loaded.
        cache().isLoad("many/3.dds");
        cache().getData("many/5.dds");
        return cache().getLoadCount() == 40;
    }));
    EXPECT_GT(polls, 0);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(cached(("many/" + std::to_string(i) + ".dds").c_str()), Pattern(20000 + i, static_cast<unsigned>(i)));
    }
}

TEST_F(FileCacheLoader, DestroyingTheCacheWhileItLoadsEndsTheThread) {
    for (int i = 0; i < 20; ++i) {
        // Twenty files of three pieces each make 60 reads, so the loader is most likely still busy
        // when the cache is destroyed 5 ms after the start.
        write("d/" + std::to_string(i), Pattern(300000, static_cast<unsigned>(i)));
        cache().entry(("d/" + std::to_string(i)).c_str(), 0);
    }
    cache().loadWait(0);
    cache().startLoad(clFileCacheManager::SPLIT_128K);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    clFileCacheManager::destroyInstance();
    EXPECT_EQ(clFileCacheManager::getInstance(), nullptr);
    new clFileCacheManager();  // for the fixture to destroy
}

}  // namespace
