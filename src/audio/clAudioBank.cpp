/*
 * Loads a bank file into memory and registers that memory with the middleware, then undoes both in
 * the opposite order. The members are filled only after registration succeeds, so a failed load
 * leaves the object empty.
 */
#include "audio/clAudioBank.h"

#include "zvSound2/common/zvSound2.h"
#include "zvSound2/common/zvSound2Error.h"

#include <fstream>
#include <iterator>

namespace nsAudio {

clAudioBank::~clAudioBank() {
    FreeBank();
}

int clAudioBank::LoadBank(std::string const& path) {
    FreeBank();
    std::ifstream file(path, std::ios::binary);
    if (!file) return 0;
    std::vector<char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad() || data.empty()) return 0;
    int32_t handle = -1;
    if (zvSound2BankRegister(data.data(), data.size(), &handle) != ZVD_SOUND2_OK || handle == -1) {
        // A refused bank is not kept: no voice could ever use it.
        return 0;
    }
    // Moving a vector hands over its buffer, so the address just registered stays the same; a copy
    // would sit elsewhere.
    m_data = std::move(data);
    m_handle = handle;
    return 1;
}

int clAudioBank::FreeBank() {
    if (!isLoaded()) return 0;
    // The middleware lets go of the image before its memory is released.
    zvSound2BankFree(m_handle);
    m_handle = -1;
    m_data.clear();
    m_data.shrink_to_fit();
    return 1;
}

}  // namespace nsAudio
