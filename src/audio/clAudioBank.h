#pragma once

#include <string>
#include <vector>

namespace nsAudio {

// One bank file held in memory and registered with the middleware while it is held. Main thread
// only.
class clAudioBank {
public:
    clAudioBank() = default;
    ~clAudioBank();
    clAudioBank(clAudioBank const&) = delete;
    clAudioBank& operator=(clAudioBank const&) = delete;

    // Frees a bank held before, then reads the whole file and registers it: 1 when the bank is
    // registered, 0 when the file cannot be read or the middleware refuses it (nothing is kept).
    int LoadBank(std::string const& path);
    // 1 when a bank was held and is now freed, else 0.
    int FreeBank();

    bool isLoaded() const { return m_handle != -1 && !m_data.empty(); }
    int handle() const { return m_handle; }

private:
    int m_handle = -1;         // the middleware's handle, -1 none
    std::vector<char> m_data;  // the bank image; stays in place while registered
};

}  // namespace nsAudio
