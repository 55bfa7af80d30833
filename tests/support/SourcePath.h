#pragma once

#include <string>

// A path in the repository's source tree, for checked-in test inputs. (__FILE__ does not serve:
// a compiler cache with a base directory makes it relative to the build directory.)
std::string SourcePath(std::string const& relative);
