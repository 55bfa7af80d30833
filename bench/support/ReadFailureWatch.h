#pragma once

// Watches what a benchmark's set-up and frames print for a file that could not be read or a load
// that was refused: a figure measured without a model, a shader or a texture is not the figure
// of what the game draws. The process's standard output and error go into a temporary file while
// the watch lives and are written out again, unchanged, when it ends.
#include <cstdio>
#include <string>
#include <vector>

class clReadFailureWatch {
public:
    clReadFailureWatch();
    ~clReadFailureWatch();
    clReadFailureWatch(clReadFailureWatch const&) = delete;
    clReadFailureWatch& operator=(clReadFailureWatch const&) = delete;

    // Ends the watch (once) and returns the lines that name an unreadable file or a refusal.
    std::vector<std::string> Failures();

private:
    void Stop();

    int m_saved_out = -1;
    int m_saved_err = -1;
    std::FILE* m_capture = nullptr;
    std::vector<std::string> m_failures;
};
