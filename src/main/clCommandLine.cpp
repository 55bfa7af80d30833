/*
 * Sorts the arguments once, in the constructor; the getters then only report the result. Options
 * match by substring, so "--fullscreen" also selects full screen.
 */
#include "main/clCommandLine.h"

clCommandLine::clCommandLine(int argc, char const* const* argv) {
    // A missing or empty program name keeps the default title.
    if (argc > 0 && argv[0] != nullptr && argv[0][0] != '\0') {
        std::string const path = argv[0];
        // For "./a.elf" the last slash is at 1 and the name starts at 2. Without a slash, npos + 1
        // wraps to 0 and the whole text is kept.
        m_program = path.substr(path.rfind('/') + 1);
    }
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr) {
            continue;
        }
        if (argv[i][0] == '-') {
            ParseArgument(argv[i]);
        } else {
            m_unknown.emplace_back(argv[i]);
        }
    }
}

void clCommandLine::ParseArgument(std::string const& arg) {
    // The order matters: an argument holding both "-net" and "-h" means "-net".
    if (arg.find("-full") != std::string::npos) {
        m_fullScreen = true;
    } else if (arg.find("-nosync") != std::string::npos) {
        m_noSync = true;
    } else if (arg.find("-net") != std::string::npos) {
        m_network = true;
    } else if (arg.find("-h") != std::string::npos) {
        m_usage = true;
    } else {
        m_unknown.push_back(arg);
    }
}

std::string clCommandLine::UnknownLine(std::string const& arg) {
    return "[MAIN] unknown option \"" + arg + "\" ignored";
}

std::vector<std::string> clCommandLine::UsageLines() {
    return {
        "./a.elf [OPTIONS]",
        "  -full : Full Screen Mode",
        "  -net  : Use Network",
        "  -nosync  : no sync v blank",
    };
}
