#pragma once

#include <string>

// The line start-up prints when the machine configuration file gives no values, so that an
// operator learns why the cabinet runs on the defaults; empty when the file gives values. Read
// apart from the configuration itself, which is also made quietly by tools and tests.
std::string ConfigFileReport();
