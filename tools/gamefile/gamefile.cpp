// gamefile: writes and checks single files of the game's own formats.
//   gamefile check FILE...                         checks models, motions (.bin) and DDS images
//   gamefile example-model OUT | example-motion OUT writes the toolkit's example files
//   gamefile dds FORMAT WIDTH HEIGHT OUT [mips] [cube]
//                                                  writes a gradient picture; FORMAT is one of
//                                                  rgb8 rgba8 rgb565 rgba5551 rgba4444 rgb332
//                                                  dxt1 dxt1a dxt3 dxt5
//   gamefile seeds DIR                             writes the loaders' fuzz seeds under DIR
#include "draw/clKITEXDDS.h"
#include "draw/clModelFileCheck.h"
#include "toolkit/DdsWriter.h"
#include "toolkit/ExampleFiles.h"
#include "toolkit/FuzzCorpus.h"
#include "toolkit/ModelWriter.h"

#include <boost/filesystem.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

// Returns 2, so a caller can pass the result straight on as the exit status. Status 1 is left for
// files that fail a check or cannot be written.
int Usage() {
    std::fprintf(stderr,
                 "usage: gamefile check FILE...\n"
                 "       gamefile example-model OUT | example-motion OUT\n"
                 "       gamefile dds FORMAT WIDTH HEIGHT OUT [mips] [cube]\n"
                 "       gamefile seeds DIR\n");
    return 2;
}

// The stream is tested once, after close(), because buffered bytes may only reach the disk then
// and a full disk would otherwise go unnoticed. A failed open is caught by the same test: the
// stream is already in a failed state and the write does nothing.
bool Write(std::string const& path, std::string const& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "gamefile: cannot write %s\n", path.c_str());
    }
    return static_cast<bool>(out);
}

// Binary mode keeps every byte as stored. An empty file is read successfully as an empty string,
// so it is the format checks that have to refuse it.
bool Read(std::string const& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

char const* DdsErrorText(enDDSError error) {
    // There is no default case, which lets a compiler warn when an enumerator is added without a
    // text. A value outside the enumeration falls through to "unknown".
    switch (error) {
        case enDDSError::NONE: return "ok";
        case enDDSError::TRUNCATED_HEADER: return "shorter than the header";
        case enDDSError::BAD_SIZE: return "bad width or height";
        case enDDSError::BAD_MIP_COUNT: return "more levels than the mip chain";
        case enDDSError::TRUNCATED_DATA: return "header promises more data than the file holds";
        case enDDSError::TOO_LARGE: return "larger than the read pool";
        case enDDSError::UNREADABLE: return "unreadable";
        case enDDSError::UPLOAD_FAILED: return "upload failed";
    }
    return "unknown";
}

// Prints one line per file and returns whether it passed. The content decides the format, not the
// file name: a file that starts with the four bytes BIKE goes to the model and motion checks, and
// everything else is taken for a DDS image.
bool Check(std::string const& path) {
    std::string bytes;
    if (!Read(path, bytes)) {
        std::printf("%s: unreadable\n", path.c_str());
        return false;
    }
    auto const* data = reinterpret_cast<uint8_t const*>(bytes.data());
    if (bytes.size() >= 4 && bytes.compare(0, 4, "BIKE") == 0) {
        clByteView const view(data, static_cast<uint32_t>(bytes.size()));
        // The kind is a 16-bit value at byte 4, so it can be read only from six bytes on. A
        // shorter file, say BIKE and one more byte, goes to the model check, which then has to
        // judge it.
        bool const motion = bytes.size() >= 6 && view.u16(4) == clModelFileCheck::KIND_MOTION;
        stModelFileCheck const check = motion ? clModelFileCheck::CheckMotion(view) : clModelFileCheck::CheckModel(view);
        std::printf("%s: %s %s: %s (at %u)\n", path.c_str(), motion ? "motion" : "model",
                    check.accepted && check.root ? "accepted" : (check.accepted ? "accepted without root" : "refused"),
                    clModelFileCheck::ErrorText(check.error), check.at);
        // Being accepted is not enough: a file whose root is 0 is printed as "accepted without
        // root" and still counts as failed.
        return check.accepted && check.root != 0;
    }
    // The size is compared before the cast to 32 bits below, so a huge file cannot wrap round to a
    // small size. A file of exactly POOL_SIZE bytes still goes on to the parser.
    if (bytes.size() > clKITEXDDS::POOL_SIZE) {
        std::printf("%s: dds refused: %s\n", path.c_str(), DdsErrorText(enDDSError::TOO_LARGE));
        return false;
    }
    clKITEXDDS image;
    enDDSError const error = image.parse(data, static_cast<uint32_t>(bytes.size()));
    if (error != enDDSError::NONE) {
        std::printf("%s: dds refused: %s\n", path.c_str(), DdsErrorText(error));
        return false;
    }
    std::printf("%s: dds %dx%d kind %d, %d levels%s, noBlend %d\n", path.c_str(), image.width, image.height, image.kind,
                image.mipCount, image.cubeMap ? ", cube map" : "", image.noBlend);
    return true;
}

int MakeDds(int argc, char** argv) {
    static std::map<std::string, nsToolkit::enDDSFormat> const formats = {
        {"rgb8", nsToolkit::enDDSFormat::RGB8},         {"rgba8", nsToolkit::enDDSFormat::RGBA8},
        {"rgb565", nsToolkit::enDDSFormat::RGB565},     {"rgba5551", nsToolkit::enDDSFormat::RGBA5551},
        {"rgba4444", nsToolkit::enDDSFormat::RGBA4444}, {"rgb332", nsToolkit::enDDSFormat::RGB332},
        {"dxt1", nsToolkit::enDDSFormat::DXT1},         {"dxt1a", nsToolkit::enDDSFormat::DXT1A},
        {"dxt3", nsToolkit::enDDSFormat::DXT3},         {"dxt5", nsToolkit::enDDSFormat::DXT5},
    };
    // Six arguments are the program, "dds", FORMAT, WIDTH, HEIGHT and OUT. Anything from index 6
    // on is an option.
    if (argc < 6) {
        return Usage();
    }
    if (formats.count(argv[2]) == 0) {
        std::string accepted;
        // The map is sorted by name, so the list starts with dxt1 and ends with rgba8 whatever the
        // order of the table above.
        for (auto const& format : formats) {
            accepted += " " + format.first;
        }
        std::fprintf(stderr, "gamefile: dds format %s: one of%s\n", argv[2], accepted.c_str());
        return Usage();
    }
    int const width = std::atoi(argv[3]);
    int const height = std::atoi(argv[4]);
    // atoi gives 0 for text without a leading number, so the lower bound refuses words as well as
    // zero and negative sizes.
    if (width < 1 || height < 1 || width > 4096 || height > 4096) {
        std::fprintf(stderr, "gamefile: dds size %s x %s: width and height from 1 to 4096\n", argv[3], argv[4]);
        return Usage();
    }
    bool mips = false;
    bool cube = false;
    // The options may come in either order, and naming one twice changes nothing.
    for (int i = 6; i < argc; ++i) {
        mips = mips || std::string(argv[i]) == "mips";
        cube = cube || std::string(argv[i]) == "cube";
    }
    nsToolkit::stImage const image = nsToolkit::GradientImage(width, height);
    nsToolkit::stDDSImages images;
    images.cubeMap = cube;
    // A cube map gets six faces with the same gradient, a plain picture one. With mips each face
    // carries its own full chain, otherwise just the base image.
    for (int f = 0; f < (cube ? 6 : 1); ++f) {
        images.faces.push_back(mips ? nsToolkit::MipChain(image) : std::vector<nsToolkit::stImage>{image});
    }
    // The at() cannot throw here, because an unlisted format was turned away above.
    return Write(argv[5], nsToolkit::WriteDDS(formats.at(argv[2]), images)) ? 0 : 1;
}

// Writes each seed to DIR/KIND/NAME, taking name and bytes from the pair that FuzzSeeds gives. The
// first failed write ends the run with status 1, and the seeds written before it stay in place.
int Seeds(std::string const& dir) {
    for (char const* kind : {"model", "motion", "dds", "vag", "is14", "sound", "ground", "attract"}) {
        // This also makes missing parent directories and accepts those that exist, so the command
        // can be run again over the same DIR.
        boost::filesystem::create_directories(boost::filesystem::path(dir) / kind);
        for (auto const& seed : nsToolkit::FuzzSeeds(kind)) {
            if (!Write(dir + "/" + kind + "/" + seed.first, seed.second)) {
                return 1;
            }
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Every command takes at least one operand, so argv[2] can be used below without another test.
    if (argc < 3) {
        return Usage();
    }
    std::string const command = argv[1];
    if (command == "check") {
        bool ok = true;
        for (int i = 2; i < argc; ++i) {
            // Check stands on the left of && so that it runs for each file even after one has
            // failed. With the operands swapped, the files after the first failure would not be
            // reported.
            ok = Check(argv[i]) && ok;
        }
        return ok ? 0 : 1;
    }
    if (command == "example-model") {
        return Write(argv[2], nsToolkit::WriteModel(nsToolkit::ExampleModel())) ? 0 : 1;
    }
    if (command == "example-motion") {
        return Write(argv[2], nsToolkit::WriteMotion(nsToolkit::ExampleMotion())) ? 0 : 1;
    }
    if (command == "dds") {
        return MakeDds(argc, argv);
    }
    if (command == "seeds") {
        return Seeds(argv[2]);
    }
    return Usage();
}
