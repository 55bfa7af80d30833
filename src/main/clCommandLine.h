#pragma once

#include <string>
#include <vector>

// The options of the game's command line. Every argument that begins with '-' is searched for
// the option texts in a fixed order; the first text it contains decides what the argument means.
class clCommandLine {
public:
    clCommandLine() = default;
    clCommandLine(int argc, char const* const* argv);

    bool isFullScreen() const { return m_fullScreen; }
    bool isNoSync() const { return m_noSync; }
    bool isNetwork() const { return m_network; }
    bool isUsageWanted() const { return m_usage; }

    // The four usage lines that "-h" prints.
    static std::vector<std::string> UsageLines();

private:
    void ParseArgument(std::string const& arg);

    bool m_fullScreen = false;
    bool m_noSync = false;
    bool m_network = false;
    bool m_usage = false;
};
