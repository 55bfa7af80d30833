#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Replays the checked-in corpus of one fuzz target, tests/fuzz/corpus/<kind>: every file is handed
// to `accepts` in a buffer of exactly its length (so the address sanitizer catches a read past its
// end); a file named "ok_*" must be accepted and one named "bad_*" refused. Fails when the folder
// holds fewer than `least` files.
void ExpectCorpusAsNamed(std::string const& kind, std::function<bool(uint8_t const*, size_t)> const& accepts,
                         int least = 5);
