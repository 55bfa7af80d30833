#include "main/clCommandLine.h"

clCommandLine::clCommandLine(int argc, char const* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i] != nullptr && argv[i][0] == '-') {
            ParseArgument(argv[i]);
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
    }
}

std::vector<std::string> clCommandLine::UsageLines() {
    return {
        "./a.elf [OPTIONS]",
        "  -full : Full Screen Mode",
        "  -net  : Use Network",
        "  -nosync  : no sync v blank",
    };
}
