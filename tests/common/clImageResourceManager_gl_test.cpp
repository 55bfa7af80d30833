// Image ids to textures, the player-photo textures, and the file cache's conversions into them.
#include "common/clFileCacheManager.h"
#include "common/clFileSizeManager.h"
#include "common/clImageResourceManager.h"
#include "draw/clMMTEXCTRL.h"

#include "FileCacheTestUtil.h"
#include "support/GLTestWindow.h"
#include "toolkit/DdsWriter.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <string>
#include <vector>

using namespace filecachetest;

namespace {

// Table indices run from 0 to 1618, so the last row is also the last photo id; the photo ids used
// below are 1604 to 1618.
constexpr int ROWS = 1619;

// The seed sets the width, 8 + 4 * seed: seeds 0 to 3 give images 8, 12, 16 and 20 pixels wide,
// all 8 high. The width thus tells which file a texture came from, and a smaller seed gives a
// shorter file.
std::string SmallDDS(int seed) {
    return nsToolkit::WriteDDS(nsToolkit::enDDSFormat::RGBA8, nsToolkit::CheckerImage(8 + 4 * seed, 8, 2), false);
}

// Byte i is seed + 7 * i modulo 256, so Photo(50) begins 50, 57, 64. Photos with different seeds
// differ in every byte.
std::vector<std::uint8_t> Photo(std::uint8_t seed) {
    std::vector<std::uint8_t> pixels(FOTAVI_BUFFER_SIZE);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(seed + i * 7);
    }
    return pixels;
}

// A photo texture read back as packed RGB.
std::vector<std::uint8_t> TextureRGB(GLuint texture) {
    std::vector<std::uint8_t> pixels(FOTAVI_BUFFER_SIZE);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows must arrive without padding. At GL's default alignment of 4, a row whose byte length is
    // not a multiple of 4 would be padded and no longer match the packed buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return pixels;
}

int OwnEntryThree() {
    return 3;
}

// Gives each test a temporary working directory, an image table with four named rows (the file of
// row 5 is left out on purpose) and a texture controller. The image manager is not built here but
// by the first images() call, so a test can still write the no-data picture or set the hook before
// that.
class ImageResources : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // The table holds relative file names, which resolve inside the temporary directory only
        // once this is in place.
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
        m_rows.assign(ROWS, stImageFileData{"", 0, 0, 0, {0, 0}, {0, 0}, {0, 0}, nsImage::SCENE_NONE});
        setRow(2, "data/sprite/us/resource/a.dds");
        setRow(3, "data/sprite/us-rudir_are/resource/a.dds");  // same file name, other directory
        setRow(4, "data/sprite/us/resource/b.dds");
        setRow(5, "data/sprite/us/resource/missing.dds");
        m_rows[4].alpha = 1;
        m_rows[4].palleteMember = 7;
        write("data/sprite/us/resource/a.dds", SmallDDS(0));
        write("data/sprite/us-rudir_are/resource/a.dds", SmallDDS(1));
        write("data/sprite/us/resource/b.dds", SmallDDS(2));
        mmCreateTextureControler();
    }
    void TearDown() override {
        // The managers go before the texture controller, because destroying the image manager
        // still gives texture references back to it. The GL fixture is torn down last.
        clFileCacheManager::destroyInstance();
        clFileSizeManager::destroyInstance();
        clImageResourceManager::destroyInstance();
        // The hook is set through a static function and belongs to no manager instance, so it is
        // cleared here to keep it out of the next test.
        clFotaviImageResourceManager::SetOwnEntryIndexHook(nullptr);
        mmDestoryTextureControler();
        m_cwd.reset();
        GLTest::TearDown();
    }

    void setRow(int id, char const* name) {
        m_names.emplace_back(name);
        m_rows[static_cast<size_t>(id)].fileName = name;
        m_rows[static_cast<size_t>(id)].size[0] = 8;
    }
    void write(std::string const& relative, std::string const& bytes) { WriteBytes(m_dir.file(relative), bytes); }
    // Called for every step of a test. The steps rely on create returning the manager that already
    // exists, since users counted by one call must still be there for the next.
    clImageResourceManager& images() {
        return *clImageResourceManager::create(m_rows.data(), static_cast<int>(m_rows.size()));
    }
    // Slot -1 stands for no texture and counts as zero references, so it never indexes the array.
    static int users(int slot) { return slot >= 0 ? mm_control_texture[slot].refCount : 0; }

    TempDir m_dir;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
    std::vector<std::string> m_names;
    std::vector<stImageFileData> m_rows;
};

// Two loads make two users of the id but take one texture reference. The slot is noted before the
// frees, so its reference count can still be checked after the id has let go of it.
TEST_F(ImageResources, AnIdKeepsItsTextureUntilItsLastUserFrees) {
    EXPECT_EQ(images().load(2), 1);
    EXPECT_EQ(images().load(2), 1);
    int const slot = images().control(2).slot;
    ASSERT_GE(slot, 0);
    EXPECT_EQ(users(slot), 1) << "an id holds one texture reference whatever its users";
    EXPECT_GT(images().getTextureHandle(2), 0);
    images().free(2, true);
    EXPECT_TRUE(images().isLive(2));
    EXPECT_EQ(images().getTextureHandle(2), static_cast<int>(mmGetTextureId(slot)));
    images().free(2, true);
    EXPECT_FALSE(images().isLive(2));
    EXPECT_EQ(images().getTextureHandle(2), -1);
    EXPECT_EQ(users(slot), 0);
}

// With false as second argument, one free drops all three users; with true it would take three
// calls, one for each load.
TEST_F(ImageResources, AForcedFreeReleasesAtOnce) {
    for (int i = 0; i < 3; ++i) {
        images().load(4);
    }
    images().free(4, false);
    EXPECT_FALSE(images().isLive(4));
    EXPECT_EQ(images().control(4).users, 0);
}

// Textures are found by file name without the directory, so a.dds of row 2 and a.dds of row 3 meet
// in one slot. Each id holds its own reference there: the count is 2, and freeing id 2 leaves 1,
// which keeps the texture for id 3.
TEST_F(ImageResources, IdsOfOneFileNameShareATextureSlot) {
    images().load(2);
    images().load(3);
    int const slot = images().control(2).slot;
    EXPECT_EQ(images().control(3).slot, slot);
    EXPECT_EQ(users(slot), 2);
    EXPECT_EQ(images().getTextureHandle(2), images().getTextureHandle(3));
    images().free(2, true);
    EXPECT_EQ(users(slot), 1);
    EXPECT_GT(images().getTextureHandle(3), 0);
}

TEST_F(ImageResources, IdsOutsideTheTableOrWithoutAFileAreRefused) {
    // Ids 0 and 1 lie inside the table but have an empty file name; the others lie outside it.
    for (int id : {-1, 0, 1, ROWS, ROWS + 100}) {
        EXPECT_EQ(images().load(id), 0) << id;
        EXPECT_FALSE(images().isLive(id)) << id;
        EXPECT_EQ(images().getTextureHandle(id), -1) << id;
    }
    // Id 0 is refused here as well, although the table has a row for it.
    for (int id : {-1, 0, ROWS}) {
        EXPECT_FALSE(images().chkValidedFileID(id)) << id;
        EXPECT_EQ(images().getFileName(id), nullptr) << id;
        EXPECT_EQ(images().getSize(id), nullptr) << id;
        EXPECT_EQ(images().getNormalizeSize(id), nullptr) << id;
        EXPECT_EQ(images().getRealSize(id), nullptr) << id;
        EXPECT_EQ(images().getPalleteMember(id), -1) << id;
        EXPECT_FALSE(images().isAlpha(id)) << id;
        EXPECT_FALSE(images().setPngImageData(id, nullptr)) << id;
        // Nothing to compare: freeing a refused id just has to return without harm.
        images().free(id, true);
    }
    // Row 4 is the counterpart with real values, so the refusals above cannot pass merely because
    // the getters give nothing for every id.
    EXPECT_TRUE(images().isAlpha(4));
    EXPECT_EQ(images().getPalleteMember(4), 7);
    EXPECT_FLOAT_EQ(images().getSize(4)[0], 8.0f);
}

// load still returns 1 and counts the user when the file is missing; only the slot stays -1.
// Callers can therefore pair each load with one free whether or not a texture came of it.
TEST_F(ImageResources, AFileThatCannotBeReadLeavesTheIdLiveWithoutTexture) {
    EXPECT_EQ(images().load(5), 1);
    EXPECT_TRUE(images().isLive(5));
    EXPECT_EQ(images().control(5).slot, -1);
    EXPECT_EQ(images().getTextureHandle(5), -1);
    images().free(5, true);
    EXPECT_FALSE(images().isLive(5));
}

// Neither freeAll nor a forced free of a single id touches the fifteen photo ids, which have a
// texture without any load.
TEST_F(ImageResources, PhotoIdsAreLiveAndNeverFreed) {
    images().freeAll(false);
    images().free(1610, false);
    for (int id = 1604; id <= 1618; ++id) {
        EXPECT_TRUE(images().isLive(id)) << id;
        EXPECT_GT(images().getTextureHandle(id), 0) << id;
    }
}

// Id 1604 is an alias: the hook names an entry, and entry n has id 1605 + n, so 3 leads to 1608.
// What is written through 1604 must show up under 1608 both in the buffer and in the texture.
TEST_F(ImageResources, ThePhotoOfId1604IsTheOwnEntrysSlot) {
    clFotaviImageResourceManager::SetOwnEntryIndexHook(&OwnEntryThree);
    EXPECT_EQ(images().getTextureHandle(1604), images().getTextureHandle(1608));
    std::vector<std::uint8_t> const photo = Photo(9);
    EXPECT_EQ(images().setFotaviBuffer(1604, photo.data(), FOTAVI_BUFFER_SIZE), 1);
    std::vector<std::uint8_t> out(FOTAVI_BUFFER_SIZE);
    EXPECT_EQ(images().getFotaviBuffer(1608, out.data(), FOTAVI_BUFFER_SIZE), 1);
    EXPECT_EQ(out, photo);
    EXPECT_EQ(TextureRGB(static_cast<GLuint>(images().getTextureHandle(1608))), photo);
}

TEST_F(ImageResources, AShortPhotoShowsTheNoDataPicture) {
    std::vector<std::uint8_t> const noData = Photo(50);
    write("data/other/fotavi_nodata.bin", std::string(noData.begin(), noData.end()));
    std::vector<std::uint8_t> const photo = Photo(1);
    // A full photo goes in first, so that the no-data picture seen afterwards must come from the
    // refused call and not from the start state.
    images().setFotaviBuffer(1606, photo.data(), FOTAVI_BUFFER_SIZE);
    EXPECT_EQ(images().setFotaviBuffer(1606, photo.data(), FOTAVI_BUFFER_SIZE - 1), 0);
    EXPECT_EQ(TextureRGB(static_cast<GLuint>(images().getTextureHandle(1606))), noData);
    EXPECT_EQ(images().setFotaviBuffer(1606, nullptr, FOTAVI_BUFFER_SIZE), 0);
}

TEST_F(ImageResources, EveryPhotoSlotStartsWithTheNoDataPicture) {
    std::vector<std::uint8_t> const noData = Photo(50);
    write("data/other/fotavi_nodata.bin", std::string(noData.begin(), noData.end()));
    std::vector<std::uint8_t> out(FOTAVI_BUFFER_SIZE);
    // The loop starts at 1605 because 1604 has no slot of its own.
    for (int id = 1605; id <= 1618; ++id) {
        ASSERT_EQ(images().getFotaviBuffer(id, out.data(), FOTAVI_BUFFER_SIZE), 1);
        EXPECT_EQ(out, noData) << id;
    }
    EXPECT_EQ(TextureRGB(static_cast<GLuint>(images().getTextureHandle(1618))), noData);
    std::vector<std::uint8_t> const photo = Photo(3);
    images().setFotaviBuffer(1618, photo.data(), FOTAVI_BUFFER_SIZE);
    images().clearFotaviAll();
    EXPECT_EQ(TextureRGB(static_cast<GLuint>(images().getTextureHandle(1618))), noData);
}

TEST_F(ImageResources, AShortNoDataFileIsFilledWithBlack) {
    // Only 100 bytes are on disk: the picture keeps them and the rest of the buffer is zero.
    write("data/other/fotavi_nodata.bin", std::string(100, '\x7f'));
    std::vector<std::uint8_t> expected(FOTAVI_BUFFER_SIZE, 0);
    std::fill(expected.begin(), expected.begin() + 100, 0x7f);
    EXPECT_EQ(std::vector<std::uint8_t>(images().fotavi().NoDataPicture(),
                                        images().fotavi().NoDataPicture() + FOTAVI_BUFFER_SIZE),
              expected);
}

TEST_F(ImageResources, WithoutTheNoDataFilePhotosAreBlack) {
    // Filled with ones beforehand, so a call that wrote nothing would not pass as black.
    std::vector<std::uint8_t> out(FOTAVI_BUFFER_SIZE, 1);
    images().getFotaviBuffer(1610, out.data(), FOTAVI_BUFFER_SIZE);
    EXPECT_EQ(out, std::vector<std::uint8_t>(FOTAVI_BUFFER_SIZE, 0));
}

TEST_F(ImageResources, ReadingAPhotoCopiesAtMostOnePhoto) {
    std::vector<std::uint8_t> const photo = Photo(4);
    // The size claims ten bytes more than the vector holds, so the call must stop reading after
    // one photo.
    images().setFotaviBuffer(1607, photo.data(), FOTAVI_BUFFER_SIZE + 10);
    std::vector<std::uint8_t> out(FOTAVI_BUFFER_SIZE + 64, 0xEE);
    EXPECT_EQ(images().getFotaviBuffer(1607, out.data(), static_cast<int>(out.size())), 1);
    EXPECT_TRUE(std::equal(photo.begin(), photo.end(), out.begin()));
    EXPECT_EQ(out[FOTAVI_BUFFER_SIZE], 0xEE) << "nothing is written past one photo";
    EXPECT_EQ(images().getFotaviBuffer(1607, nullptr, 10), 0);
    EXPECT_EQ(images().getFotaviBuffer(1607, out.data(), -1), 0);
    // 1603 and 1619 are the neighbours just outside the photo range.
    EXPECT_EQ(images().getFotaviBuffer(1603, out.data(), 10), 0) << "not a photo id";
    EXPECT_EQ(images().setFotaviBuffer(1619, photo.data(), FOTAVI_BUFFER_SIZE), 0);
}

// Id 2 has two users and id 4 one, and none of them is freed first: the destructor has to release
// the references whatever the user counts are.
TEST_F(ImageResources, DestroyingTheManagerGivesEveryTextureBack) {
    images().load(2);
    images().load(2);
    images().load(4);
    int const slotA = images().control(2).slot;
    int const slotB = images().control(4).slot;
    clImageResourceManager::destroyInstance();
    EXPECT_EQ(users(slotA), 0);
    EXPECT_EQ(users(slotB), 0);
}

// The file cache converting what it loaded, with the files gone from disk afterwards: whatever
// becomes a texture can only have come from the cache's bytes.
class CacheConversion : public ImageResources {
protected:
    void SetUp() override {
        ImageResources::SetUp();
        // Called only to build the image manager, which has to exist before convert can turn
        // sprite files into image ids.
        images();
        new clFileSizeManager();
        new clFileCacheManager();
    }
    clFileCacheManager& cache() { return *clFileCacheManager::getInstance(); }
    // Registers the files under one key, queues that key, starts loading and waits until nothing
    // is left to load; only then are the files removed. The return type has to be void because
    // ASSERT_TRUE leaves the function with a plain return.
    void loadAndRemove(std::vector<std::string> const& files, int key) {
        for (std::string const& f : files) {
            cache().entry(f.c_str(), key);
        }
        cache().loadWait(key);
        cache().startLoad(clFileCacheManager::SPLIT_NONE);
        ASSERT_TRUE(WaitUntil([this] { return cache().getLoadWaitCount() == 0; }));
        for (std::string const& f : files) {
            boost::filesystem::remove(m_dir.file(f));
        }
    }
};

TEST_F(CacheConversion, LoadedTexturesAndImagesBecomeTexturesFromTheCachedBytes) {
    write("data/model/t/tex.dds", SmallDDS(3));
    // One file of each kind: tex.dds is found afterwards by its file name in the texture
    // controller, while b.dds belongs to row 4 and makes image id 4 live. freeConvert has to undo
    // both and drop the cache entries.
    loadAndRemove({"data/model/t/tex.dds", "data/sprite/us/resource/b.dds"}, 1);
    cache().convert(clFileCacheManager::TYPE_ALL, 1);

    int const slot = mmFindTexture("tex.dds");
    ASSERT_GE(slot, 0);
    EXPECT_GT(mmGetTextureId(slot), 0u);
    EXPECT_TRUE(images().isLive(4));
    EXPECT_GT(images().getTextureHandle(4), 0);

    cache().freeConvert(clFileCacheManager::TYPE_ALL, 1);
    EXPECT_EQ(mmFindTexture("tex.dds"), -1);
    EXPECT_FALSE(images().isLive(4));
    EXPECT_FALSE(cache().isEntry("data/model/t/tex.dds"));
}

// No row names stray.dds, so convert has no id to give it to and leaves the loaded bytes in the
// cache. freeConvert drops converted entries only, which leaves freeKey to remove this one.
TEST_F(CacheConversion, ASpriteWithoutImageRowKeepsItsBytes) {
    write("data/sprite/us/resource/stray.dds", SmallDDS(0));
    loadAndRemove({"data/sprite/us/resource/stray.dds"}, 2);
    cache().convert(clFileCacheManager::TYPE_ALL, 2);
    EXPECT_TRUE(cache().isLoad("data/sprite/us/resource/stray.dds"));
    EXPECT_NE(cache().getData("data/sprite/us/resource/stray.dds").data(), nullptr);
    cache().freeConvert(clFileCacheManager::TYPE_ALL, 2);
    EXPECT_TRUE(cache().isEntry("data/sprite/us/resource/stray.dds")) << "not converted: freeConvert skips it";
    cache().freeKey(2);
    EXPECT_FALSE(cache().isEntry("data/sprite/us/resource/stray.dds"));
}

TEST_F(CacheConversion, GarbageNeverBecomesATexture) {
    // The bytes load without trouble; it is the conversion that must reject them, as they are no
    // DDS image.
    write("data/model/t/junk.dds", Pattern(300, 8));
    loadAndRemove({"data/model/t/junk.dds"}, 3);
    cache().convert(clFileCacheManager::TYPE_ALL, 3);
    EXPECT_EQ(mmFindTexture("junk.dds"), -1);
}

TEST_F(CacheConversion, AFailedFileIsLoadedFromDiskByItsUsers) {
    write("data/model/t/late.dds", SmallDDS(2));
    // entry notes the size of the 16 pixel wide file. The 12 pixel wide one written next is
    // shorter, so the load comes up short and the entry is marked failed.
    cache().entry("data/model/t/late.dds", 4);
    write("data/model/t/late.dds", SmallDDS(1));  // shorter than registered
    cache().loadWait(4);
    cache().startLoad(clFileCacheManager::SPLIT_NONE);
    ASSERT_TRUE(WaitUntil([this] { return cache().getLoadWaitCount() == 0; }));
    ASSERT_TRUE(cache().isFailed("data/model/t/late.dds"));
    int const slot = mmAcquireTexture("data/model/t/late.dds", "late.dds", GL_REPEAT);
    ASSERT_GE(slot, 0);
    // Seed 1 gives 8 + 4 * 1 = 12, whereas the file that was registered would have given 16.
    EXPECT_EQ(mm_control_texture[slot].width, 12) << "the file as it is now on disk";
    mmReleaseTexture(slot);
}

}  // namespace
