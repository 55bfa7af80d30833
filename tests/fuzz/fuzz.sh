#!/usr/bin/env bash
# Builds one libFuzzer target (file loaders, .anm reader, LAN frame reader, sound chunk parser, JVS
# answers, VAG and IS14 codecs, sound configuration and banks, trail files, race packets, player
# packages from a linked cabinet, course line files, ground-collision files, attract demo
# recordings, finish-camera paths, placement files of roadside objects) with clang and runs it on the checked-in corpus; the targets are tests/fuzz/*_fuzz.cpp:
#   tests/fuzz/fuzz.sh TARGET [SECONDS]
# Needs clang and libclang-rt-14-dev (apt-get install clang libclang-rt-14-dev). New inputs go to
# build/fuzz/corpus_TARGET; crashes to build/fuzz/. Not part of the GCC build: the GCC test build
# replays every target's corpus under tests/fuzz/corpus/ as a regression test (the *Corpus tests).
# The target target also links the GCC build's game libraries (GAME_BUILD_DIR, build/release by
# default).
set -euo pipefail
cd "$(dirname "$0")/../.."

target=${1:?usage: tests/fuzz/fuzz.sh TARGET [SECONDS], TARGET being a tests/fuzz/TARGET_fuzz.cpp}
seconds=${2:-60}
out=build/fuzz
mkdir -p "$out/corpus_$target"
libs=()
sources=(src/draw/clModelFileCheck.cpp src/draw/clFilePool.cpp src/common/clFileCacheLookup.cpp
         src/draw/clKITEXDDS.cpp src/common/clReportOnce.cpp)
case "$target" in
    anm) sources=(src/common/stSpriteAnimeHeader.cpp) ;;
    lan) sources=(src/common/lan/clLanFrameReader.cpp src/common/lan/clLanBuffer.cpp src/common/PrintFormat.cpp) ;;
    chunk) sources=(src/xarnCore/codec/xarnCoreChunk.cpp src/xarnCore/codec/xarnCoreCodecPCM.cpp
                    src/xarnCore/codec/xarnCoreStreamRing.cpp) ;;
    jvs) sources=(src/system/q7jvio/*.cpp) ;;
    vag|is14) sources=(src/xarnCore/codec/xarnCoreChunk.cpp src/xarnCore/codec/xarnCoreCodecVAG.cpp
                       src/xarnCore/codec/xarnCoreCodecIS14.cpp src/xarnCore/codec/xarnCoreStreamRing.cpp
                       src/xarnCore/common/xarnCoreHeap.cpp src/xarnCore/codec/Siren14/*.cpp) ;;
    sound) sources=(src/zvSound2/common/CzvSound2Config.cpp src/zvSound2/common/CzvSound2Config3D.cpp
                    src/zvSound2/common/CzvSound2BankMgr.cpp src/zvSound2/common/CzvSound2BankInfo.cpp
                    src/zvSound2/common/CzvSound2BankStringInfo.cpp src/zvSound2/common/zvSound2BankFormat.cpp
                    src/zvSound2/common/zvSnd2MemMgr.cpp src/zvSound2/common/zvSound2Bus.cpp) ;;
    trail) sources=(src/Zevi/vxTrailFile.cpp src/Zevi/vxSSampleInfo.cpp src/Zevi/vxCSampler.cpp
                    src/Zevi/Area/vxStage.cpp src/Zevi/Area/vxSAreaData.cpp src/Zevi/Area/vxArea_*.cpp
                    src/Wraps/vxCSE.cpp src/Geo/*.cpp) ;;
    lxpacket) sources=(src/Zevi/vxSLxPacket.cpp src/Zevi/vxCLxPcb.cpp src/Zevi/vxCLxLink.cpp src/Zevi/vxCLxRival.cpp
                       src/Zevi/vxCRaceLink.cpp src/Zevi/vxCSettingLxRival.cpp src/Zevi/vxCSettingCommon.cpp
                       src/Zevi/vxSHitBoxData.cpp src/Zevi/vxCBandSetting.cpp src/Zevi/vxCBand.cpp src/Zevi/vxCHit.cpp
                       src/Zevi/vxCBody.cpp src/Zevi/vxCBody_Sub.cpp src/Zevi/vxCElapse.cpp src/Zevi/vxConv.cpp
                       src/Zevi/vxSSampleInfo.cpp src/Zevi/vxSEffectFlags.cpp src/Zevi/vxCEuler.cpp src/Zevi/vxCSus.cpp
                       src/Zevi/vxSTireDimension.cpp src/Zevi/vxCSlit.cpp src/Zevi/vxCLine2D.cpp
                       src/Zevi/vxCTable.cpp src/Zevi/vxRandom.cpp src/Zevi/Area/*.cpp src/Geo/*.cpp src/Wraps/vxCSE.cpp
                       src/common/clMatrix44f.cpp) ;;
    line) sources=(src/game/LineFile.cpp) ;;
    placement) sources=(src/break_object/stEditorObjectInfo.cpp src/common/clMatrix44f.cpp) ;;
    campath) sources=(src/seq/clProductCamera.cpp src/system/clAppSystem.cpp src/common/FrameSettings.cpp src/system/clFiber.cpp
                      src/system/clFiberManager.cpp)
             libs=(-lGL -lboost_context -lpthread) ;;
    attract) sources=(src/seq/attract/clAttractDemoRecording.cpp src/seq/attract/AttractRecordBytes.cpp
                      src/common/clMatrix44f.cpp) ;;
    ground) sources=(src/common/clGroundColl.cpp src/common/stGroundCollFile.cpp src/common/clPlaneHitManager.cpp)
            libs=(-lGL) ;;
    target) sources=(src/network/clTargetReceiver.cpp src/network/clTargetPackage.cpp src/common/clGzip.cpp
                     src/game/ghost/GhostDirectory.cpp src/game/ghost/GhostImage.cpp src/game/ghost/clGhostId.cpp
                     src/game/ghost/stGhostCustom.cpp src/game/ghost/stGhostHistory.cpp src/game/ghost/stGhostMate.cpp
                     src/game/ghost/stGhostTrail.cpp src/game/ghost/stGhostNonPinPlayerData.cpp
                     src/game/ghost/stGhostPinPlayerData.cpp)
            # The record files the walk checks share their sources with their loads, saves and store
            # look-ups, which reach most of the game: those come uninstrumented from the GCC build.
            game_libs=("${GAME_BUILD_DIR:-build/release}"/libgame_*.a)
            if [ ! -f "${game_libs[0]}" ]; then
                echo "fuzz.sh: the target fuzz target links the game's libraries: build them first" \
                     "(scripts/build.sh build/release) or name their directory in GAME_BUILD_DIR" >&2
                exit 1
            fi
            libs=(-Wl,--start-group "${game_libs[@]}" -Wl,--end-group -lSDL -lGLEW -lGL -lGLU -lboost_iostreams
                  -lboost_filesystem -lboost_system -lboost_thread -lboost_regex -lboost_context -lboost_date_time
                  -lz -lpthread -ldl) ;;
esac
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -Isrc -Itests \
    "tests/fuzz/${target}_fuzz.cpp" "${sources[@]}" "${libs[@]}" -o "$out/${target}_fuzz"
cd "$out"
"./${target}_fuzz" -max_total_time="$seconds" -max_len=65536 "corpus_$target" "../../tests/fuzz/corpus/$target"
