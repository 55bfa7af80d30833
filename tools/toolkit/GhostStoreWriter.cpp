/*
 * Makes up players and stores them the way a played game would leave them. FillStore builds one
 * record per serial and hands it to WritePinPlayer or WriteNonPinPlayer, which write the photo and
 * trail bodies through WriteSaveFile, save the record and then register it. The store is given
 * only the record's file name, so the record has to be saved first. The bodies and PINs follow
 * from the serial alone, so a reader can work out again what a file should hold.
 */
#include "toolkit/GhostStoreWriter.h"

#include "common/clFileSaveSystem.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"

#include <algorithm>

namespace nsToolkit {

std::vector<uint8_t> PlayerFileContent(int serial, int file, int size) {
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(size, 0)));
    // The start value mixes player and file number: serial 1, file 2 gives 7919 + 209458 + 1 =
    // 217378.
    uint32_t x = static_cast<uint32_t>(serial * 7919 + file * 104729 + 1);
    for (uint8_t& b : bytes) {
        // A linear congruential generator modulo 2^32; the top byte is taken because the low bits
        // of such a generator repeat after short periods.
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

bool WriteSaveFile(std::string const& path, std::vector<uint8_t> const& body) {
    clFileSaveSystem file;
    if (!file.open(path, "wb")) {
        return false;
    }
    file.write(body.data(), 1, body.size());
    // The file is closed before the error flag is asked, so a failure that shows up only on
    // closing counts too.
    return file.close() && !file.isError();
}

tGhostPin PinOfSerial(int serial) {
    tGhostPin pin;
    for (size_t i = 0; i < pin.size(); ++i) {
        // Digits are stored as the values 0 to 9, not as characters: serial 7 gives 7, 8, 9, 0 and
        // so on.
        pin[i] = static_cast<char>((serial + static_cast<int>(i)) % 10);
    }
    return pin;
}

bool WritePinPlayer(clGhostManager& store, stGhostPinPlayerData const& record, int photoBytes, int trailBytes) {
    clGhostId const& id = record.GetId();
    int const serial = static_cast<int>(id.m_serial.get());
    bool ok = true;
    if (photoBytes > 0) {
        // The write stands before "&& ok" so that it still runs after an earlier failure, while
        // one false stays to the end.
        ok = WriteSaveFile(nsGhostData::GetPhotoFileName(id, enGameCourseId_None), PlayerFileContent(serial, 1, photoBytes)) && ok;
    }
    for (int course = 1; course <= 4 && trailBytes > 0; ++course) {
        ok = WriteSaveFile(nsGhostData::GetTrailFileName(id, static_cast<enGameCourseId>(course)),
                           PlayerFileContent(serial, 1 + course, trailBytes + course)) && ok;
    }
    // A player is stored with a photo only once it agreed to its use, as after a play.
    stGhostPinPlayerData written = record;
    written.m_photo.m_active = written.m_photo.m_active || photoBytes > 0;
    ok = written.Save("") && ok;
    return store.addPinPlayerData(nsGhostData::GetGhostFileName(id, enGameCourseId_None).c_str()) && ok;
}

bool WriteNonPinPlayer(clGhostManager& store, int course, stGhostNonPinPlayerData const& record, int bytes) {
    // Checked first because course - 1 is the store's index below.
    if (course < enGameCourseId_Chicago || course > enGameCourseId_NewYork) {
        return false;
    }
    clGhostId const& id = record.GetId();
    int const serial = static_cast<int>(id.m_serial.get());
    auto const courseId = static_cast<enGameCourseId>(course);
    bool ok = WriteSaveFile(nsGhostData::GetPhotoFileName(id, courseId), PlayerFileContent(serial, 11, bytes));
    ok = WriteSaveFile(nsGhostData::GetTrailFileName(id, courseId), PlayerFileContent(serial, 12, bytes)) && ok;
    stGhostNonPinPlayerData written = record;
    written.m_photo.m_active = true;  // a non-PIN player is stored only with its photo's consent
    ok = written.Save(clGame::GetCourseName(course)) && ok;
    return store.addNonPinPlayerData(course - 1, nsGhostData::GetGhostFileName(id, courseId).c_str()) && ok;
}

int FillStore(clGhostManager& store, int first, int pins, int nonPins, int creator, int pcb, clDateTime const& played) {
    int stored = 0;
    // The longer of the two groups sets the end: first 10 with 3 PIN and 5 non-PIN players gives
    // last 14, so serial 10 played 4 s before the given time.
    int const last = first + std::max(pins, nonPins) - 1;
    for (int serial = first; serial < first + pins; ++serial) {
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, creator);
        record.m_pin = PinOfSerial(serial);
        record.m_history.m_count = static_cast<uint16_t>(serial);
        record.m_history.m_date = clDateTime(played).addSecond(serial - last, 0);
        stored += WritePinPlayer(store, record, 64, 32) ? 1 : 0;
    }
    for (int course = enGameCourseId_Chicago; course <= enGameCourseId_NewYork; ++course) {
        for (int serial = first; serial < first + nonPins; ++serial) {
            stGhostNonPinPlayerData record;
            record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, serial, pcb);
            record.m_pcb = static_cast<int8_t>(pcb);
            record.m_history.m_count = static_cast<uint16_t>(serial);
            record.m_history.m_date = clDateTime(played).addSecond(serial - last, 0);
            stored += WriteNonPinPlayer(store, course, record, 48) ? 1 : 0;
        }
    }
    // When all goes well this is pins plus nonPins times the number of courses.
    return stored;
}

}  // namespace nsToolkit
