#!/usr/bin/env bash
# Builds one libFuzzer target (file loaders, .anm reader, LAN frame reader, sound chunk parser, trail
# file reader) with clang and runs it on the checked-in corpus:
#   tests/fuzz/fuzz.sh model|motion|dds|anm|lan|chunk|trail [SECONDS]
# Needs clang and libclang-rt-14-dev (apt-get install clang libclang-rt-14-dev). New inputs go to
# build/fuzz/corpus_TARGET; crashes to build/fuzz/. Not part of the GCC build: the GCC test build
# replays tests/fuzz/corpus/ as a regression test (FuzzCorpus in test_draw, LanFrameCorpus in test_common,
# TrailFuzzCorpus in test_Zevi).
set -euo pipefail
cd "$(dirname "$0")/../.."

target=${1:?usage: tests/fuzz/fuzz.sh model|motion|dds|anm|lan|chunk|trail [SECONDS]}
seconds=${2:-60}
out=build/fuzz
mkdir -p "$out/corpus_$target"
sources=(src/draw/clModelFileCheck.cpp src/draw/clFilePool.cpp src/draw/clFileCacheLookup.cpp
         src/draw/clModel.cpp src/draw/clMotion.cpp src/draw/clKITEXDDS.cpp)
case "$target" in
    anm) sources=(src/common/stSpriteAnimeHeader.cpp) ;;
    lan) sources=(src/common/lan/clLanFrameReader.cpp src/common/lan/clLanBuffer.cpp src/common/PrintFormat.cpp) ;;
    chunk) sources=(src/xarnCore/codec/xarnCoreChunk.cpp src/xarnCore/codec/xarnCoreCodecPCM.cpp
                    src/xarnCore/codec/xarnCoreStreamRing.cpp) ;;
    trail) sources=(src/Zevi/vxTrailFile.cpp src/Zevi/vxSSampleInfo.cpp src/Zevi/vxCSampler.cpp
                    src/Zevi/Area/vxStage.cpp src/Zevi/Area/vxSAreaData.cpp src/Zevi/Area/vxArea_*.cpp
                    src/Wraps/vxCSE.cpp src/Geo/*.cpp) ;;
esac
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -Isrc -Itests \
    "tests/fuzz/${target}_fuzz.cpp" "${sources[@]}" -o "$out/${target}_fuzz"
cd "$out"
"./${target}_fuzz" -max_total_time="$seconds" -max_len=65536 "corpus_$target" "../../tests/fuzz/corpus/$target"
