#pragma once

#include <string>

namespace nsToolkit {

// The text of the sample "data/csv/config.csv": every key of the machine configuration with the
// value the game uses when a cabinet's table lacks the key's row, under a "Key,Value" header.
std::string MakeSampleConfigTable();

}  // namespace nsToolkit
