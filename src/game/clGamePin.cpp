// The PIN side of the play state: the new-PIN exchange among linked cabinets and the PIN player.
#include "game/clGame.h"

#include "common/clFileSaveSystem.h"
#include "common/clFotaviImageResourceManager.h"
#include "common/clImageResourceManager.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"
#include "network/clNet.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr int PIN_DIGITS = 12;
constexpr int LAST_ANNOUNCEMENT = 98;
constexpr int OWN_PHOTO_IMAGE = 1604;

using tPin = std::array<char, PIN_DIGITS>;

bool IsCar(int car) {
    return car >= 1 && car <= 8;
}

}  // namespace

stCarParts clGame::UnpackParts(uint32_t word) {
    auto const bits = [word](int first, int count) { return static_cast<int>(word >> first & ((1u << count) - 1)); };
    stCarParts parts;
    parts.m_color = static_cast<enCarPartsBodyColorId>(bits(0, 4));
    parts.m_aero = static_cast<enCarPartsAeroId>(bits(4, 3));
    parts.m_fin = static_cast<enCarPartsFinId>(bits(7, 3));
    parts.m_wing = static_cast<enCarPartsWingId>(bits(10, 3));
    parts.m_bonnet = static_cast<enCarPartsBonnetId>(bits(13, 4));
    parts.m_vinyl = static_cast<enCarPartsVinylId>(bits(17, 5));
    parts.m_wheel = static_cast<enCarPartsWheelId>(bits(22, 5));
    return parts;
}

void clGame::SetNewPinCode(char const* pin) {
    if (pin == nullptr) {
        return;
    }
    std::memcpy(m_new_pin.data(), pin, m_new_pin.size());
    m_new_pin_num = m_new_pin_num >= LAST_ANNOUNCEMENT ? 1 : m_new_pin_num + 1;
    if (clNet* const net = clNet::getInstance()) {
        net->setNewPinCode(static_cast<char>(m_new_pin_num), pin);
    }
}

void clGame::UpdateNewPinCode() {
    clNet* const net = clNet::getInstance();
    if (net == nullptr || m_own_pcb < 0) {
        return;
    }
    clGhostManager const* const store = clGhostManager::getInstance();
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        int& answered = m_new_pin_answered[static_cast<size_t>(pcb)];
        if (pcb == m_own_pcb) {
            continue;
        }
        if (!net->CheckFound(pcb)) {
            // A cabinet that comes back after a restart counts its announcements from 1 again.
            answered = 0;
            continue;
        }
        int const number = net->getNewPinCodeNum(pcb);
        if (number == 0 || number == answered) {
            continue;
        }
        tPin announced;
        announced.fill(static_cast<char>(stGamePlayer::NO_DIGIT));
        net->getNewPinCode(pcb, announced.data());
        // A new PIN has four to twelve digits, its empty places after them; only an announcement
        // without any digit is no PIN. The store sees empty places as -1.
        bool clash = false;
        if (!std::all_of(announced.begin(), announced.end(),
                         [](char digit) { return static_cast<uint8_t>(digit) == stGamePlayer::NO_DIGIT; })) {
            tPin forStore;
            // A received byte above 9 is no digit: it counts as an empty place, never as the digit 9.
            std::transform(announced.begin(), announced.end(), forStore.begin(),
                           [](char digit) { return static_cast<uint8_t>(digit) <= 9 ? digit : static_cast<char>(-1); });
            clash = std::memcmp(announced.data(), m_new_pin.data(), PIN_DIGITS) == 0 ||
                    (store != nullptr && store->has(forStore.data()));
        }
        net->setCheckNewPinCode(pcb, static_cast<char>(number), clash);
        answered = number;
    }
}

bool clGame::CheckPinCodeUse(char const* pin) const {
    clNet const* const net = clNet::getInstance();
    if (pin == nullptr || net == nullptr) {
        return false;
    }
    tPin wanted;
    std::memcpy(wanted.data(), pin, PIN_DIGITS);
    // A typed PIN has 4 to 12 digits, its empty places following them; only a PIN without any
    // digit (a player without PIN) is never in use.
    if (std::all_of(wanted.begin(), wanted.end(),
                    [](char digit) { return static_cast<uint8_t>(digit) == stGamePlayer::NO_DIGIT; })) {
        return false;
    }
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (pcb == m_own_pcb || !net->CheckFound(pcb)) {
            continue;
        }
        tPin playing;
        playing.fill(static_cast<char>(stGamePlayer::NO_DIGIT));
        net->getJoinPinCode(pcb, playing.data());
        if (playing == wanted) {
            return true;
        }
    }
    return false;
}

bool clGame::SetPinPlayerData(char const* pin) {
    ClearPinPlayerData();
    clGhostManager const* const store = clGhostManager::getInstance();
    if (pin == nullptr || store == nullptr) {
        return false;
    }
    m_pin_loaded = store->searchByPin(pin, m_pin_data);
    if (!m_pin_loaded) {
        return false;
    }
    if (m_own_pcb >= 0 && m_own_pcb < ENTRY_COUNT) {
        SetPpdSelectCar(-1);
        m_entry[static_cast<size_t>(m_own_pcb)].m_dummy = m_pin_data.m_dummy;
    }
    if (m_pin_data.m_photo.m_make) {
        std::string const photo = nsGhostData::GetPhotoFileName(m_pin_data.GetId(), enGameCourseId_None);
        LoadFotaviData(photo.c_str(), OWN_PHOTO_IMAGE);
    }
    return m_pin_loaded;
}

bool clGame::SetPpdSelectCar(int car) {
    if (car == -1) {
        car = m_pin_data.m_history.m_car.get();
    }
    if (!IsCar(car) || !m_pin_loaded || m_own_pcb < 0 || m_own_pcb >= ENTRY_COUNT) {
        return false;
    }
    stGhostCustom const& custom = m_pin_data.m_custom[static_cast<size_t>(car - 1)];
    stGamePlayer& own = m_entry[static_cast<size_t>(m_own_pcb)];
    own.m_car_id = car;
    own.m_transmission = enGameTransmission_AT;
    own.m_parts = UnpackParts(custom.m_dress);
    m_dressup_progress = custom.m_progress.get();
    return true;
}

void clGame::ClearPinPlayerData() {
    m_pin_loaded = false;
    m_pin_data.Init();
}

void clGame::SavePinPlayerData() {
    clGhostManager* const store = clGhostManager::getInstance();
    if (store == nullptr) {
        return;
    }
    if (m_pin_loaded) {
        store->Save(m_pin_data);
    } else {
        store->addPinPlayerData(m_pin_data);
    }
    m_pin_loaded = true;
}

bool clGame::LoadFotaviData(char const* path, int image) {
    if (path == nullptr) {
        return false;
    }
    clFileSaveSystem file;
    if (!file.open(path, "rb")) {
        // A record can outlive its photo (the photos are cleared on their own): the slot shows no
        // photo rather than the one a previous player left in it.
        if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
            images->clearFotavi(image);
        }
        return false;
    }
    std::vector<uint8_t> buffer(FOTAVI_BUFFER_SIZE);
    size_t const bytes = file.read(buffer.data(), 1, buffer.size());
    file.close();
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->setFotaviBuffer(image, buffer.data(), static_cast<int>(bytes));
        images->fotavi().SetSource(image, path);
    }
    return true;
}
