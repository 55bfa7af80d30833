/*
 * Gathers texture-style placeholders, path helpers and small text edits for the steps that fill
 * the data tree. A path's hash picks the background colour and its stem becomes the label, so the
 * same path gives the same colour and words on each run. Reading and inserting are meant to be
 * chained: a step reads a sheet whole, adds rows before an end marker and writes the result back
 * itself.
 */
#include "datagen/SampleFiles.h"

#include "common/SeqCacheList.h"

#include <fstream>
#include <iterator>

namespace nsDataGen {

namespace {

void AddPaths(stSeqCacheRow const* rows, int count, std::vector<std::string>& out) {
    for (int i = 0; i < count; ++i) {
        if (rows[i].kind == stSeqCacheRow::ROW_PATH && rows[i].path != nullptr) {
            out.emplace_back(rows[i].path);
        }
    }
}

// FNV-1a over the bytes, with unsigned wrap-around. The cast to unsigned char keeps bytes above
// 127 from being sign-extended where char is signed, which would change the colours between
// platforms.
unsigned Hash(std::string const& text) {
    unsigned h = 2166136261u;
    for (char c : text) {
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return h;
}

}  // namespace

std::vector<std::string> SceneListPaths() {
    std::vector<std::string> paths;
    // Courses count from 1, so the last one is included.
    for (int course = 1; course <= nsSeqStageList::COURSE_COUNT; ++course) {
        stSeqCacheList const list = nsSeqStageList::SeqStageList(course);
        AddPaths(list.rows, list.count, paths);
    }
    using namespace nsSeqSceneList;
    AddPaths(ListContinue, ListContinueCount, paths);
    AddPaths(ListAttract, ListAttractCount, paths);
    AddPaths(ListCarSelect, ListCarSelectCount, paths);
    return paths;
}

std::string DirectoryOf(std::string const& path) {
    std::string::size_type const slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string StemOf(std::string const& path) {
    std::string::size_type const slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searched after the folders are cut off, so a dot in a folder name is not taken for the
    // extension: "a.b/c" gives "c".
    std::string::size_type const dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

nsToolkit::Rgba LabelBackground(unsigned number, std::uint8_t alpha) {
    // Multiplying spreads neighbouring numbers apart, and each channel lands in 128 to 255. Number
    // 1 gives h = 0x9E3779B1, whose top three bytes make 158, 183, 249.
    unsigned const h = number * 2654435761u;
    return {static_cast<std::uint8_t>(128 + (h >> 24) % 128), static_cast<std::uint8_t>(128 + (h >> 16) % 128),
            static_cast<std::uint8_t>(128 + (h >> 8) % 128), alpha};
}

std::string PlaceholderTexture(std::string const& path, int width, int height, bool alpha) {
    using namespace nsToolkit;
    Rgba const ink{0, 0, 0, 255};
    Rgba const background = LabelBackground(Hash(path), alpha ? 160 : 255);
    std::string const stem = StemOf(path);
    // The see-through background (alpha 160) needs DXT5, as DXT1 holds one bit of alpha at most.
    enDDSFormat const format = alpha ? enDDSFormat::DXT5 : enDDSFormat::DXT1;
    if (stem.rfind("cubemap_", 0) != 0) {
        return WriteDDS(format, LabelledImage(width, height, {stem}, background, ink), false);
    }
    stDDSImages cube;
    cube.cubeMap = true;
    static char const* const faces[] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
    for (char const* face : faces) {
        cube.faces.push_back({LabelledImage(width, height, {face, stem}, background, ink)});
    }
    return WriteDDS(format, cube);
}

std::string ReadTreeFile(stContext const& context, std::string const& path) {
    std::ifstream in(context.root + "/" + path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string InsertBefore(std::string text, std::string const& endMarker, std::string const& lines) {
    std::string::size_type const at = text.find(endMarker);
    if (at == std::string::npos) return text;
    return text.insert(at, lines);
}

}  // namespace nsDataGen
