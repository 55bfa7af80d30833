// The USB export of the BOOKKEEPING (1/3) page: the bookkeeping CSV, the player store as an XML
// spreadsheet, the player files and every photo as a BMP go into one directory on the stick.
//
// Before anything is written the export makes sure a stick is really attached at the mount point
// (another file system than the tree's): a mount command that failed or ran nowhere must not let
// the player store be copied onto the cabinet's own disk. A photo that cannot be read is left out
// of the pictures (its stored file is still copied) rather than failing the whole export.
#include "testmode/TestModeUsbExport.h"

#include "common/clCommandRunner.h"
#include "common/clDateTime.h"
#include "common/clFileSaveSystem.h"
#include "common/clFileSystem.h"
#include "common/clFotaviImageResourceManager.h"
#include "game/ghost/clGhostManager.h"
#include "system/BitmapFile.h"
#include "system/clApplication.h"
#include "testmode/clTestMode.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace nsTestMode {

namespace {

// OutCsvFile tries the trees in this order and stops at the first one whose export goes through.
constexpr char const* TREES[] = {"save0", "save1"};

std::string Ratio(float value) {
    std::ostringstream out;
    out << value;
    return out.str() + "%";
}

// Fields are not padded and hours do not wrap at 24: 3725 seconds gives "1:2:5", 90000 gives
// "25:0:0".
std::string Hms(std::uint64_t seconds) {
    char text[80];
    std::snprintf(text, sizeof text, "%lld:%lld:%lld", static_cast<long long>(seconds / 3600u),
                  static_cast<long long>((seconds % 3600u) / 60u), static_cast<long long>(seconds % 60u));
    return text;
}

// The error_code form reports a failure instead of throwing. Directories that are already there
// are no error.
bool MakeParents(std::string const& path) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return !error;
}

bool Exists(std::string const& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Every photo of the tree as a BMP under camera_bmp/; false only when a picture cannot be written.
bool WritePictures(std::string const& tree, std::string const& target) {
    std::string const pictures = target + "/camera_bmp";
    if (!FileSystem::Mkdir(pictures)) {
        return false;
    }
    // Find returns paths that start with the tree, while clFileSaveSystem is given the path below
    // it: "save0/ghost/camera/7.bin" is opened as "ghost/camera/7.bin".
    std::string const prefix = tree + "/";
    for (std::string const& path : FileSystem::Find(tree + "/ghost/camera", "(bin)$", true)) {
        if (path.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        std::vector<std::uint8_t> photo(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE));
        clFileSaveSystem stored(path.substr(prefix.size()), std::ios::in | std::ios::binary);
        if (!stored.isOpen() || stored.read(photo.data(), 1, photo.size()) != photo.size()) {
            continue;  // no readable photo: no picture
        }
        std::string const name = FileSystem::SplitPath(path).second;
        // Only the last extension is replaced, so "7.bin" becomes "7.bmp". For a name without a
        // dot, substr gets npos and keeps all of it.
        std::string::size_type const dot = name.rfind('.');
        std::string const output = pictures + "/" + name.substr(0, dot) + ".bmp";
        // The buffer has the full FOTAVI_BUFFER_SIZE, so the size check in FotaviBitmap cannot
        // give an empty picture here.
        std::string const bitmap = FotaviBitmap(photo);
        if (!FileSystem::WriteSynced(output, bitmap)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Builds the common name of the export directory and its files. Serial 12 on 2024-3-5 with 34200
// seconds gives "12_2024_3_5_9_30"; the seconds left over are dropped, so two exports within one
// minute get the same name.
std::string UsbExportStem(long serial, int year, int month, int day, std::uint64_t secondsOfDay) {
    char date[64];
    std::snprintf(date, sizeof date, "%d_%d_%d", year, month, day);
    char stem[256];
    std::snprintf(stem, sizeof stem, "%ld_%s_%lld_%lld", serial, date, static_cast<long long>(secondsOfDay / 3600u),
                  static_cast<long long>((secondsOfDay % 3600u) / 60u));
    return stem;
}

// Compares device numbers: a plain directory lies on the same file system as its tree, while a
// mounted stick brings its own. If either path cannot be examined, the answer is no.
bool IsStickMounted(std::string const& tree) {
    struct stat own {};
    struct stat mount {};
    if (::stat(tree.c_str(), &own) != 0 || ::stat((tree + "/" + USB_MOUNT_DIR).c_str(), &mount) != 0) {
        return false;
    }
    return S_ISDIR(mount.st_mode) && mount.st_dev != own.st_dev;
}

// A photo shorter than the fixed size gives an empty string, so the encoder is not called with too
// few pixels.
std::string FotaviBitmap(std::vector<std::uint8_t> const& photo) {
    if (photo.size() < static_cast<std::size_t>(FOTAVI_BUFFER_SIZE)) {
        return std::string();
    }
    // A row of 120 pixels is 360 bytes, a multiple of 4: the file has no fill bytes and is exactly
    // the header and the photo.
    static_assert(FOTAVI_SIZE_W * 3 % 4 == 0);
    return nsBitmapFile::Encode(FOTAVI_SIZE_W, FOTAVI_SIZE_H, photo);
}

// The paths start with "./", so the tree is taken relative to the working directory. Nothing is
// returned; whether a stick is there can be asked of IsStickMounted.
void UsbMount(char const* tree) {
    clCommandRunner::Execute("sudo umount /media/usbdisk\n");
    clCommandRunner::Execute(std::string("sudo mount -t vfat /dev/sdb1 ./") + tree + "/usb_csv\n");
}

void UsbOutFile(char const*, char const* tree) {
    // Written data has to reach the stick before it is detached.
    for (int i = 0; i < 3; ++i) {
        FileSystem::Sync();
    }
    clCommandRunner::Execute(std::string("sudo umount ./") + tree + "/usb_csv/\n");
}

}  // namespace nsTestMode

// Builds the whole report in memory from the settings array and the ghost manager, changing
// neither. It does not call SetPowerOnTimes, so the power-on time is the one last stored.
std::string clTestMode::CsvText(std::uint64_t seconds) const {
    clGhostManager const* const ghosts = clGhostManager::getInstance();
    // A missing ghost manager gives player counts of 0, so the rows stay in the file.
    auto const pins = [ghosts] { return ghosts != nullptr ? ghosts->getPinPlayerSize() : 0; };
    auto const nonPins = [ghosts](int index) { return ghosts != nullptr ? ghosts->getNonPinPlayerSize(index) : 0; };
    int const plays = m_param[TM_PLAY_COUNT];
    // With no plays the divisor is 1, which turns the ratios of empty counters into 0% instead of
    // a division by zero.
    float const g = static_cast<float>(plays != 0 ? plays : 1);
    auto const r = [this, g](int position) {
        // Share of all plays in percent: a counter of 3 with 8 plays gives 37.5%.
        return nsTestMode::Ratio(static_cast<float>(m_param[static_cast<std::size_t>(position)]) * (1.0f / g) * 100.0f);
    };
    auto const count = [this](int position) { return std::to_string(m_param[static_cast<std::size_t>(position)]); };
    std::uint64_t const power = GetU64(TM_POWER_ON_TIME);
    std::uint64_t const play = GetU64(TM_TOTAL_PLAY_TIME);
    clDateTime const now = clApplication::GetDate();
    std::ostringstream out;
    out << "DATE," << now.getYear() << "/" << now.getMonth() << "/" << now.getDay() << "\n";
    out << "SUN," << nsTestMode::Hms(seconds) << "\n";
    out << "S/N," << GetCabinetSerial() << "\n";
    out << "\n";
    out << "BOOKEKEEPING(1/3)\n";
    out << "POWER ON TIME," << nsTestMode::Hms(power) << "\n";
    out << "TOTAL PLAY TIME," << nsTestMode::Hms(play) << "\n";
    // Both times must be above 0, or the ratio is 0. 1800 seconds of play in 7200 seconds of power
    // gives 25%.
    float const onRatio =
        play > 0 && power != 0 ? static_cast<float>(play) / static_cast<float>(power) * 100.0f : 0.0f;
    out << "PLAY/ON RATIO," << nsTestMode::Ratio(onRatio) << "\n";
    out << "PLAY COUNT," << count(TM_PLAY_COUNT) << "\n";
    out << "CONTINUE COUNT," << count(TM_CONTINUE_COUNT) << "\n";
    // Fractions of a second are cut off: 1000 seconds over 8 plays is 125, printed as 0:2:5.
    int const average = plays > 0 ? static_cast<int>(static_cast<float>(play) / static_cast<float>(plays)) : 0;
    out << "AVE PLAY TIME," << average / 3600 << ":" << (average % 3600) / 60 << ":" << average % 60 << "\n";
    out << "TOTAL COIN," << count(TM_TOTAL_COIN) << "\n";
    out << "TOTAL SERVICE," << count(TM_TOTAL_SERVICE) << "\n";
    out << "MODE COUNT/RATIO\n";
    out << "SINGLE," << count(TM_SINGLE_COUNT) << "," << r(TM_SINGLE_COUNT) << "\n";
    out << "2 VS," << count(TM_VS2_COUNT) << "," << r(TM_VS2_COUNT) << "\n";
    out << "3 VS," << count(TM_VS3_COUNT) << "," << r(TM_VS3_COUNT) << "\n";
    out << "4 VS," << count(TM_VS4_COUNT) << "," << r(TM_VS4_COUNT) << "\n";
    out << "\n";
    out << "BOOKEKEEPING(2/3)\n";
    out << "PIN PLAY COUNT," << count(TM_PIN_PLAY_COUNT) << "\n";
    out << "PIN PLAY RATIO," << r(TM_PIN_PLAY_COUNT) << "\n";
    out << "PIN ID COUNT," << count(TM_PIN_ID_COUNT) << "\n";
    out << "PIN USE PLAYER," << pins() << "/1000\n";
    out << "PIN UNUSE PLAYER\n";
    // The index passed to nonPins follows the manager's order, not that of the rows: 0 is CH, 1
    // LD, 2 SF and 3 NY. Moving a row must take its index along.
    out << "NY," << nonPins(3) << "/200\n";
    out << "CH," << nonPins(0) << "/200\n";
    out << "SF," << nonPins(2) << "/200\n";
    out << "LD," << nonPins(1) << "/200\n";
    out << "REGISTERED PICTURES COUNT/RATIO\n";
    int const pinPlays = m_param[TM_PIN_PLAY_COUNT];
    int const use = m_param[TM_PICTURE_PIN_USE];
    int const unuse = m_param[TM_PICTURE_PIN_UNUSE];
    // Each group is measured against its own plays. With 10 plays, 4 of them by PIN, 1 PIN picture
    // gives 1/4 or 25%, and 3 pictures without PIN give 3/6 or 50%. Both divisors are at least 1.
    float const useDivisor = static_cast<float>(pinPlays > 0 ? pinPlays : 1);
    float const unuseDivisor = static_cast<float>(plays - pinPlays > 0 ? plays - pinPlays : 1);
    out << "PIN USE," << use << "," << nsTestMode::Ratio(static_cast<float>(use) / useDivisor * 100.0f) << "\n";
    out << "PIN UNUSE," << unuse << "," << nsTestMode::Ratio(static_cast<float>(unuse) / unuseDivisor * 100.0f)
        << "\n";
    out << "\n";
    out << "BOOKEKEEPING(3/3)\n";
    out << "CAR\n";
    out << "VIPER," << r(TM_CAR_VIPER) << "\n";
    out << "CORVETTE," << r(TM_CAR_CORVETTE) << "\n";
    out << "FORD GT," << r(TM_CAR_FORD_GT) << "\n";
    out << "MUSTANG," << r(TM_CAR_MUSTANG) << "\n";
    out << "RX-7," << r(TM_CAR_RX7) << "\n";
    out << "EVO X," << r(TM_CAR_EVO_X) << "\n";
    out << "370Z," << r(TM_CAR_370Z) << "\n";
    out << "GT-R," << r(TM_CAR_GTR) << "\n";
    out << "TRANSMISSION\n";
    out << "AT," << r(TM_TRANS_AT) << "\n";
    out << "MT," << r(TM_TRANS_MT) << "\n";
    out << "COURSE\n";
    out << "NEW YORK," << r(TM_COURSE_NEW_YORK) << "\n";
    out << "SAN FRANCISCO," << r(TM_COURSE_SAN_FRANCISCO) << "\n";
    out << "CHICAGO," << r(TM_COURSE_CHICAGO) << "\n";
    out << "LONDON," << r(TM_COURSE_LONDON) << "\n";
    out << "\n";
    return out.str();
}

// Writes the report below the tree's tmp directory. The name holds a subdirectory, and an ofstream
// creates none, so ExportTo has to make it first. The final flush brings a full disk to light
// before the result is returned.
bool clTestMode::CsvFileType(char const* name, char const* tree, std::uint64_t seconds) {
    char path[512];
    std::snprintf(path, sizeof path, "./%s/tmp/%s", tree, name);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    std::string const text = CsvText(seconds);
    return file && file.write(text.data(), static_cast<std::streamsize>(text.size())) && file.flush();
}

// Judges the export after the stick is detached: 1 means it went out, 2 means it failed. The CSV
// stands for all the files and must no longer be visible on the cabinet's side.
int clTestMode::AdmissionDecision(char const* name, char const* tree) {
    for (int i = 0; i < 3; ++i) {
        FileSystem::Sync();
    }
    clCommandRunner::Execute(std::string("sudo umount ./") + tree + "/usb_csv/\n");
    char path[512];
    std::snprintf(path, sizeof path, "./%s/usb_csv/%s", tree, name);
    if (nsTestMode::Exists(path)) {
        return 2;  // still attached, or written to the cabinet's own directory
    }
    // A CSV directly under the tree also counts as a failure, and it is removed.
    std::snprintf(path, sizeof path, "./%s/%s", tree, name);
    if (nsTestMode::Exists(path)) {
        clCommandRunner::Execute(std::string("sudo rm -f ./") + tree + "/" + name + "\n");
        return 2;
    }
    return 1;
}

namespace {

// Steps 2 to 8 of one tree's attempt; false at the first failing step.
bool ExportTo(clTestMode& store, std::string const& tree, std::string const& stem, std::string const& csvName,
              std::string const& xmlName, std::uint64_t seconds) {
    // Has to come before the first Mkdir, since without a stick the same paths lie on the
    // cabinet's disk.
    if (!nsTestMode::IsStickMounted(tree)) {
        return false;
    }
    // This spelled-out directory must be the one USB_MOUNT_DIR names; otherwise IsStickMounted
    // would check one place and the files go to another.
    std::string const stick = tree + "/usb_csv/";
    std::string const target = stick + stem;
    // The stem directory is needed twice, on the stick and under tmp, because csvName starts with
    // it and the CSV is built in tmp before it is copied.
    if (!FileSystem::Mkdir(target) || !FileSystem::Mkdir(tree + "/tmp") || !FileSystem::Mkdir(tree + "/tmp/" + stem)) {
        return false;
    }
    if (!store.CsvFileType(csvName.c_str(), tree.c_str(), seconds) ||
        !FileSystem::Copy(tree + "/tmp/" + csvName, stick + csvName, true)) {
        return false;
    }
    // Without a ghost manager the spreadsheet is left out and the export goes on; a dump that
    // returns 0 ends it.
    if (clGhostManager const* const ghosts = clGhostManager::getInstance()) {
        // Synced like the player files: a stick pulled before its flush is a failure, not "Complete!".
        if (ghosts->dump((stick + xmlName).c_str(), true) == 0) {
            return false;
        }
    }
    std::string const prefix = tree + "/";
    // The search starts at the ghost directory, so the copies growing under usb_csv are not found
    // again.
    for (std::string const& path : FileSystem::Find(tree + "/ghost", "(gst)$|(bin)$", true)) {
        if (path.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        // The path below the tree is kept: "save0/ghost/a.gst" goes to "ghost/a.gst" in the stem
        // directory, and MakeParents creates the levels between.
        std::string const destination = target + "/" + path.substr(prefix.size());
        if (!nsTestMode::MakeParents(destination) || !FileSystem::Copy(path, destination, true)) {
            return false;
        }
    }
    return nsTestMode::WritePictures(tree, target);
}

}  // namespace

// Returns 1 when the export is complete and 2 when neither tree managed it or the final check
// failed. The names are formed once from a single reading of the date, so both attempts use the
// same ones.
int clTestMode::OutCsvFile() {
    clDateTime const now = clApplication::GetDate();
    std::uint64_t const seconds = static_cast<std::uint64_t>(now.getTotalSecond());
    std::string const stem = nsTestMode::UsbExportStem(static_cast<long>(GetCabinetSerial()), now.getYear(),
                                                       now.getMonth(), now.getDay(), seconds);
    char csvName[256];
    std::snprintf(csvName, sizeof csvName, "%s/%s_bookkeeping.csv", stem.c_str(), stem.c_str());
    char xmlName[256];
    std::snprintf(xmlName, sizeof xmlName, "%s/%s_ghost.xml", stem.c_str(), stem.c_str());
    for (char const* const tree : nsTestMode::TREES) {
        std::string const mountPoint = std::string(tree) + "/" + nsTestMode::USB_MOUNT_DIR + "/";
        // Any status but 0 is a mount that did not happen, -1 (no shell) included.
        if (clCommandRunner::Execute(nsTestMode::USB_DEVICE_MOUNT + mountPoint) != 0) {
            continue;
        }
        if (ExportTo(*this, tree, stem, csvName, xmlName, seconds)) {
            // The verdict is final: a 2 from here does not lead to a try with the next tree.
            // AdmissionDecision does its own unmount, so the one below is for failed exports.
            return AdmissionDecision(csvName, tree);
        }
        // Frees the stick, so the next tree can mount it.
        clCommandRunner::Execute(nsTestMode::USB_UNMOUNT + mountPoint);
    }
    return 2;
}
