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
    // The program's file name without its directories ("a.elf"): the window's title.
    std::string const& getProgramName() const { return m_program; }
    // The arguments that selected no option, in their order.
    std::vector<std::string> const& getUnknown() const { return m_unknown; }
    // The line that names an unknown argument: a cabinet starts anyway, but says what it ignored.
    static std::string UnknownLine(std::string const& arg);

    // The four usage lines that "-h" prints.
    static std::vector<std::string> UsageLines();

private:
    void ParseArgument(std::string const& arg);

    bool m_fullScreen = false;
    bool m_noSync = false;
    bool m_network = false;
    bool m_usage = false;
    std::vector<std::string> m_unknown;
    std::string m_program = "a.elf";
};
