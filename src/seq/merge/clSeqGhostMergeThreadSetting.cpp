// The link group id kept across power cycles in "merge_setting.csv".
#include "seq/merge/clSeqGhostMergeThread.h"

#include "common/clCSVObject.h"
#include "common/clFileSaveSystem.h"
#include "network/clNet.h"
#include "testmode/clTestMode.h"

#include <cstdint>
#include <string>

namespace {

// A cell holding exactly a decimal number of 32 bits, spaces around it allowed. The link group id
// takes all 32 bits, so a stored id must read back as it was written.
bool ParseId(std::string const& cell, uint32_t& id) {
    size_t begin = cell.find_first_not_of(" \t");
    size_t const end = cell.find_last_not_of(" \t");
    // An empty cell or one of blanks only has no first character to find. Past this test end is
    // valid too, and it is inclusive, so the loop runs up to and with it.
    if (begin == std::string::npos) {
        return false;
    }
    uint64_t value = 0;
    for (; begin <= end; ++begin) {
        char const c = cell[begin];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Tested after each digit, so value stays far below the 64-bit limit however long the cell
        // is. 4294967295 passes, 4294967296 is refused, and id is left untouched on refusal.
        if (value > UINT32_MAX) {
            return false;
        }
    }
    id = static_cast<uint32_t>(value);
    return true;
}

uint32_t CabinetSerial() {
    if (clTestMode const* const testMode = clTestMode::getInstance()) {
        return static_cast<uint32_t>(testMode->GetCabinetSerial());
    }
    return static_cast<uint32_t>(clTestMode::CabinetSerialFromEnvironment(1));
}

}  // namespace

// Takes the id from the file if it can be read. A missing file, key or valid number all end in the
// same fallback: the cabinet serial becomes the id and is saved at once for the next start.
void clSeqGhostMergeThread::LoadMergeSetting() {
    clNet* const net = clNet::getInstance();
    if (net == nullptr) {
        return;
    }
    clFileSaveSystem file(SETTING_FILE, std::ios::in);
    clCSVObject sheet;
    if (file.isOpen() && file.setupCSV(&sheet)) {
        // The key's index serves as the second coordinate of the cell, and the value stands at 1
        // in the first, matching the two setCell calls in SaveMergeSetting.
        int const row = sheet.getColumnNo(SETTING_KEY);
        uint32_t id = 0;
        if (row >= 0 && ParseId(sheet.getCell(1, static_cast<unsigned>(row)), id)) {
            net->setLinkGroupId(id);
            return;
        }
    }
    net->setLinkGroupId(CabinetSerial());
    SaveMergeSetting();
}

void clSeqGhostMergeThread::SaveMergeSetting() {
    clNet const* const net = clNet::getInstance();
    if (net == nullptr) {
        return;
    }
    clCSVObject sheet;
    sheet.setCell(SETTING_KEY, 0, 0);
    sheet.setCell(std::to_string(net->getLinkGroupId(net->getPcbId())), 1, 0);
    clFileSaveSystem file(SETTING_FILE, std::ios::out);
    if (file.isOpen()) {
        file.writeCSV(sheet);
        file.close();
    }
}

// Once the file is gone, the next LoadMergeSetting falls back to the cabinet serial. The pre-data
// are reset even if the removal failed; the return value tells only about the file.
bool clSeqGhostMergeThread::ClearMergeSetting() {
    bool const removed = clFileSaveSystem::remove(std::string(SETTING_FILE));
    if (clNet* const net = clNet::getInstance()) {
        net->resetMergePreData();
    }
    return removed;
}
