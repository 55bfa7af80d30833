// net_cabinet: one cabinet's link as a program of its own, for the multi-cabinet tests and for a
// developer who wants to watch cabinets find each other in network namespaces.
//
//   net_cabinet ROOT GROUP PCB TOTAL [FRAME_MS [boot] [follow=P] [patient]]
//
// FRAME_MS is the frame of the loop (the merge fiber's turns, the game object's update); the link
// is updated 60 times a second in real time, as on a cabinet (a slower loop runs the link frames
// it missed). With "boot" the link stays down until the boot command's link check brings it up,
// as at a cabinet's power-on. With "follow=P" the link keeps the pace of cabinet P's instead,
// as two cabinets of one installation do: its frames wait while P's last status is older than
// one and a half keep-alive cycles of them, and a linked session waits for P as long as a
// cabinet's does (20 s). A game drawing fewer than 60 frames a second (software drawing on a
// loaded machine) is then not taken for gone between its keep-alives. With "patient" its
// sessions keep a cabinet's send and receive time-outs (30 s and 20 s) instead of the short ones
// that let a test see a cut link within a second or two: for transfers of megabytes, which a
// loaded machine (or a sanitizer build) can stall past the short ones on either side. A killed
// cabinet is still seen at once, its sockets closing, and its status life still runs out.
//
// ROOT holds save0/ifconfig.txt (the address the harness gave this cabinet, in the address
// script's format) and is the cabinet's working directory: its save trees, with the player store's
// directories, are ROOT/save0 and ROOT/save1 (the store is loaded from them at start, as at boot,
// and their orphan photos and trails deleted). The link's shell commands are not run: they are
// appended to ROOT/commands.txt. Commands on standard input, one per line:
//   state N                         show join state N (the game object's, published)
//   store SERIAL PHOTO TRAIL        store a PIN player of this cabinet (serial SERIAL) with a photo
//                                   of PHOTO bytes and four trails of TRAIL bytes (0: no file)
//   storenpl SERIAL COURSE SIZE     store a non-PIN player of course 1-4 with photo and trail
//   fill FIRST PINS NPLS            store PINS PIN players and NPLS non-PIN players on each course,
//                                   serials from FIRST, made by this cabinet, one second apart
//   fillpins FIRST COUNT            store COUNT PIN players of this cabinet, each with a PIN of its
//                                   own (the serial's digits), serials from FIRST, each played
//                                   SERIAL seconds after the start of 2026: across cabinets that
//                                   fill different serials, the higher serial is the newer player
//   merge 1|2                       start the player-data merge fiber: 1 boot merge, 2 attract merge
//                                   (its turns come once a frame in this loop's fiber slots)
//   mergeend                        end the merge fiber and kill it
//   boot                            run the boot's link check and, when it ends well, the boot
//                                   merge (the boot's net fiber, in this loop's fiber slots); its
//                                   log lines and view fields: tools/netcabinet/clNetCabinetBoot.h
//   linktimer N                     publish link timer N, as a booting cabinet's link check does
//   deny P                          deny pcb P for good: the link's new-connection check, which
//                                   would allow it again, is switched off (denying every pcb not
//                                   linked both ways at that time), then P's bit leaves the mask
//   send SERIAL MASK GZIP STACK COURSE   send this cabinet's PIN player SERIAL to the pcbs of MASK
//   sendnpl SERIAL COURSE MASK      send this cabinet's non-PIN player of course 1-4
//   sendstep SERIAL MASK            send this cabinet's PIN player SERIAL in the stepwise form
//   list                            build the own target list (drops queued sends)
//   request P | pre P | aft P       ask pcb P for its list; send pre-/after-merge data to P
//   background 0|1                  forbid or allow the stacked-player step (allowed at start)
//   search SERIAL PCB               look the PIN player (SERIAL, PCB) up by id and by its PIN
//   searchnpl SERIAL PCB COURSE     look the non-PIN player (SERIAL, PCB) of course 1-4 up by id
//   opponent SERIAL LEVEL COURSE    store a PIN player (SERIAL, creator 9: the same on every cabinet)
//                                   who may race at LEVEL 1-8 on course 1-4, with photo and trail
//   racer PCB SERIAL                race entry PCB plays with the PIN of player SERIAL
//   battle SEED FACE MASK COURSE    the battle cabinets of MASK agree on their opponents on course
//                                   1-4: this cabinet publishes SEED (not 0) and photo index FACE,
//                                   takes the lowest battle cabinet's, chooses, publishes its seven
//                                   slots (again every frame, as the rule screen does), waits for
//                                   every battle cabinet's and merges them
//   quit
//   answer 0|1                      answer the other cabinets' new-PIN announcements once a link
//                                   frame as the play state does (1), or leave them unanswered (0,
//                                   as at start: a cabinet whose play state never echoes)
//   storepin SERIAL DIGITS          store a PIN player of this cabinet (serial SERIAL) whose PIN is
//                                   DIGITS, 4 to 12 of them, the places after them empty
//   newpin DIGITS                   hold DIGITS (4 to 12) as this cabinet's pending new PIN,
//                                   announced to the linked cabinets as the PIN registration does
// Standard output gets one line whenever the cabinet's view changes:
//   connect=<mask> master=<pcb> found=<count> state=<s0>,<s1>,<s2>,<s3> players=<PIN players>
//   npl=<non-PIN players> sending=<queue entries> recv=<PIN>,<non-PIN>,<failed>
//   receiving=<0|1> lists=<mask of pcbs with both lists complete> listed=<r0>,<r1>,<r2>,<r3>
//   pre=<mask> aft=<mask> search=<bits: 1 by id, 2 by PIN, 4 non-PIN by id; of the last search>
//   battle=<0 none, 1 waiting for the lowest battle cabinet, 2 published, 3 merged>
//   merge=<merge join state of pcb 0-3> step=<merge step> result=<merge result> party=<mask>
//   disp=<merge screen state of pcb 0-3, one digit each> merging=<1 while a merge fiber runs>
//   hold=<the longest frame share of the fiber slots while a merge fiber ran, microseconds>
//   plan=<digest of the last transfer plan, 16 hex digits> planned=<its entries> drops=<its PIN
//   duplicates> ended=<results of the merges so far, oldest first, the last eight, "-" for none>
//   frame=<the longest frame of the loop while a merge fiber ran, its sleep included, ms>
//   cycles=<the link's keep-alive cycles so far, 30 link frames each>
//   answer=<1 while announcements are answered> answered=<the announcement number of pcb 0-3 last
//   answered> announced=<the number of this cabinet's own last announcement, 0 before the first>
//   boot=... lan=... linkerror=... links=... clients=... slots=...   (the boot command's)
// and, once a battle's lists are merged, before that view, one line per opponent slot 0-6:
//   slot N empty | slot N pcb=<chooser> db=<store> id=<type>-<serial>-<creator> level=<skill>
//   car=<car> photo=<photo file>
// Log lines start with "[": the link's and the merge's own, and "[CABINET] linked cabinets M,
// were N" whenever the connect mask changes and "[CABINET] merge ended with result R at step S".
#include "common/clCommandRunner.h"
#include "common/clDateTime.h"
#include "common/clFileSaveSystem.h"
#include "common/clFileSaveSystemASync.h"
#include "common/clFileSaveSystemThread.h"
#include "clNetCabinetBoot.h"
#include "game/GhostBattleAgreement.h"
#include "game/GameNetTargetStore.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"
#include "network/clNet.h"
#include "network/clProtocolTarget.h"
#include "seq/merge/clSeqGhostMergeThread.h"
#include "system/clApplication.h"
#include "system/clFiberManager.h"
#include "toolkit/CabinetProgram.h"
#include "toolkit/GhostStoreWriter.h"
#include "toolkit/ShortLinkConfig.h"

#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The outcome of the last search command, shown in the view: bit 0 the PIN player found by id,
// bit 1 by its PIN, bit 2 the non-PIN player found by id on its course.
int g_search = 0;

// A battle agreement in progress: 0 none, 1 waiting for the lowest battle cabinet's seed and list,
// 2 own list published, 3 merged.
struct stBattle {
    int phase = 0;
    int facePoint = 0;  // the lowest battle cabinet's photo index
};
stBattle g_battle;

// The merge fiber the merge command started, and what it showed last: kept after the fiber ended,
// so that the result of a boot merge stays in the view.
struct stMerge {
    clSeqGhostMergeThread* fiber = nullptr;  // null once it has ended
    int step = 0;
    int result = 0;
    int party = 0;  // bit n: cabinet n takes part
    std::array<int, 4> disp{};
    long holdUs = 0;  // the longest frame share the fiber slots took while a merge fiber ran, us
    uint64_t plan = 0;
    int planned = 0;
    int drops = 0;
    std::vector<int> ended;  // one result per merge, in order
};
stMerge g_merge;

// The cabinet answers the other cabinets' new-PIN announcements (the answer command).
bool g_answer = false;

// The boot's link check of the boot command.
clNetCabinetBoot g_boot;

// The link's frame: the link is updated 60 times a second, in real time.
constexpr std::chrono::microseconds LINK_FRAME(16667);

// A link that keeps the pace of another cabinet's (follow=P): P's status is sent every
// FRAMES_PER_CYCLE of P's link frames; the own frames wait once that many and half again have
// passed since it came. A cabinet silent for longer than a session's patience is gone, and the
// frames run on without it.
struct stFollow {
    int pcb = -1;  // -1: the link runs in real time alone
    std::chrono::steady_clock::time_point heldSince{};
    bool held = false;
};
stFollow g_follow;

constexpr int FOLLOW_FRAMES = clNet::FRAMES_PER_CYCLE * 3 / 2;

bool LinkFrameWaits(clNet const& net, std::chrono::steady_clock::time_point now) {
    if (g_follow.pcb < 0) {
        return false;
    }
    int const life = net.getStatusLife(g_follow.pcb);
    bool const wait = life > 0 && clNet::STATUS_LIFE - life >= FOLLOW_FRAMES;
    if (!wait) {
        g_follow.held = false;
        return false;
    }
    if (!g_follow.held) {
        g_follow.held = true;
        g_follow.heldSince = now;
    }
    return now - g_follow.heldSince < clLanBasicSessionControler::stTimeouts{}.receive;
}

// The longest frame of the loop while a merge fiber ran, its sleep included, milliseconds: how
// long the link's keep-alive, sent every 30 frames, was held up at most.
long g_longestFrameMs = 0;

// Starts a merge fiber of mode 1 (boot) or 2 (attract) as the boot's and the attract loop's
// creators do; nothing while one runs.
void StartMerge(clFiberManager& fibers, clNet const& net, int mode) {
    if (g_merge.fiber != nullptr || (mode != clSeqGhostMergeThread::MODE_BOOT && mode != clSeqGhostMergeThread::MODE_ATTRACT)) {
        return;
    }
    clSeqGhostMergeThread* const fiber = fibers.Launch<clSeqGhostMergeThread>();
    if (fiber == nullptr) {
        std::fprintf(stderr, "net_cabinet: no free fiber slot for the merge\n");
        return;
    }
    fiber->m_mode = mode;
    fiber->Init();
    for (int pcb = 0; pcb < clNet::PCB_COUNT; ++pcb) {
        fiber->m_link_disp[static_cast<size_t>(pcb)] = net.isConnect(pcb) ? 1 : 0;
    }
    fiber->m_is_start = true;
    g_merge.fiber = fiber;
}

// After the fibers' turns of a frame: what the merge fiber shows now. A fiber that ended in this
// frame is still there to be read; it is destroyed in a later pass.
void ObserveMerge() {
    clSeqGhostMergeThread const* const fiber = g_merge.fiber;
    if (fiber == nullptr) {
        return;
    }
    g_merge.step = fiber->m_step;
    if (fiber->m_result != 0 && g_merge.result == 0) {
        std::printf("[CABINET] merge ended with result %d at step %d\n", fiber->m_result, fiber->m_step);
        g_merge.ended.push_back(fiber->m_result);
        if (g_merge.ended.size() > 8) {
            g_merge.ended.erase(g_merge.ended.begin());
        }
    }
    g_merge.result = fiber->m_result;
    g_merge.plan = fiber->m_plan_digest;
    g_merge.planned = static_cast<int>(fiber->m_trans.size());
    g_merge.drops = static_cast<int>(fiber->m_drop_ids.size());
    g_merge.party = 0;
    for (int pcb = 0; pcb < clNet::PCB_COUNT; ++pcb) {
        g_merge.party |= fiber->m_party[static_cast<size_t>(pcb)] ? 1 << pcb : 0;
    }
    g_merge.disp = fiber->m_party_disp;
    if (fiber->IsKilled()) {
        g_merge.fiber = nullptr;
    }
}

tGhostPin PinOf(int serial) {
    return nsToolkit::PinOfSerial(serial);
}

// A PIN as the ten-key gives it: 4 to 12 digits, the places after them 255. False, with nothing
// written, for anything else.
bool ParseTypedPin(std::string const& text, std::array<uint8_t, 12>& typed) {
    if (text.size() < 4 || text.size() > typed.size() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    typed.fill(stGamePlayer::NO_DIGIT);
    for (size_t i = 0; i < text.size(); ++i) {
        typed[i] = static_cast<uint8_t>(text[i] - '0');
    }
    return true;
}

// The store's form of a typed PIN: empty places are -1.
tGhostPin StoredPin(std::array<uint8_t, 12> const& typed) {
    tGhostPin pin;
    for (size_t i = 0; i < typed.size(); ++i) {
        pin[i] = typed[i] <= 9 ? static_cast<char>(typed[i]) : static_cast<char>(-1);
    }
    return pin;
}

// Writes a player's files as the store keeps them and registers the record.
void Store(clGhostManager& store, int pcb, int serial, tGhostPin const& pin, int photo, int trail) {
    stGhostPinPlayerData record;
    record.m_header.m_id = clGhostId{clGhostId::TYPE_PPL, serial, pcb};
    record.m_pin = pin;
    record.m_history.m_count = static_cast<uint16_t>(serial);
    for (size_t car = 0; car < record.m_custom.size(); ++car) {
        record.m_custom[car].m_count = static_cast<uint32_t>(serial * 10 + static_cast<int>(car));
    }
    nsToolkit::WritePinPlayer(store, record, photo, trail);
}

// COUNT PIN players of this cabinet, serials from FIRST, each with a PIN of its own (the serial's
// decimal digits), played SERIAL seconds after a fixed moment, so that the players of several
// cabinets order by serial whenever each cabinet filled them.
void FillDistinctPins(clGhostManager& store, int pcb, int first, int count) {
    clDateTime const base(2026, 1, 1, 0, 0, 0, 0, 0);
    for (int serial = first; serial < first + count; ++serial) {
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId{clGhostId::TYPE_PPL, serial, pcb};
        int rest = serial;
        for (size_t k = record.m_pin.size(); k-- > 0;) {
            record.m_pin[k] = static_cast<char>(rest % 10);
            rest /= 10;
        }
        record.m_history.m_count = static_cast<uint16_t>(serial);
        record.m_history.m_date = clDateTime(base).addSecond(serial, 0);
        nsToolkit::WritePinPlayer(store, record, 64, 32);
    }
}

void StoreNonPin(clGhostManager& store, int pcb, int serial, int course, int size) {
    stGhostNonPinPlayerData record;
    record.m_header.m_id = clGhostId{clGhostId::TYPE_NPL, serial, pcb};
    record.m_pcb = static_cast<int8_t>(pcb);
    record.m_history.m_count = static_cast<uint16_t>(serial);
    nsToolkit::WriteNonPinPlayer(store, course, record, size);
}

// A player every cabinet stores alike: creator 9, photo permission, skill and files for the course.
void StoreOpponent(clGhostManager& store, int serial, int level, int course) {
    if (course < enGameCourseId_Chicago || course > enGameCourseId_NewYork) {
        return;
    }
    clGhostId const id{clGhostId::TYPE_PPL, serial, 9};
    stGhostPinPlayerData record;
    record.m_header.m_id = id;
    record.m_pin = PinOf(serial);
    record.m_photo.m_active = true;
    record.m_history.m_car = static_cast<int8_t>(1 + serial % 8);
    record.m_trail[static_cast<size_t>(course - 1)].m_skill = static_cast<int8_t>(level);
    for (size_t car = 0; car < record.m_custom.size(); ++car) {
        record.m_custom[car].m_dress = static_cast<uint32_t>(serial * 16 + static_cast<int>(car));
    }
    record.Save("");
    nsToolkit::WriteSaveFile(nsGhostData::GetPhotoFileName(id, enGameCourseId_None), nsToolkit::PlayerFileContent(serial, 1, 100));
    nsToolkit::WriteSaveFile(nsGhostData::GetTrailFileName(id, static_cast<enGameCourseId>(course)),
                             nsToolkit::PlayerFileContent(serial, 2, 100));
    store.addPinPlayerData(nsGhostData::GetGhostFileName(id, enGameCourseId_None).c_str());
}

// One frame of the battle agreement: the steps the battle's rule screen runs, with its waits.
void BattleStep(clNet& net, clGame const& game, clGhost& ghost) {
    if (g_battle.phase == 1) {
        int const lowest = nsGhostBattle::LowestCabinet(game);
        bool const ready = lowest == net.getPcbId() ||
                           (net.getJoinGhostRandomSeed(lowest) != 0 && net.getNextExtract(lowest) == 1);
        if (lowest >= 0 && ready) {
            g_battle.facePoint = nsGhostBattle::ChooseAndPublish(ghost, net, game);
            g_battle.phase = 2;
        }
    } else if (g_battle.phase == 2) {
        // As the rule screen's barrier: the list goes out again every frame until every battle
        // cabinet's has arrived.
        nsGhostBattle::PublishList(net, ghost);
        if (nsGhostBattle::AllPublished(net, game)) {
            nsGhostBattle::Merge(ghost, net, game, g_battle.facePoint);
            nsToolkit::PrintOpponentSlots(ghost);
            g_battle.phase = 3;
        }
    }
}

template <class T>
T const* Find(std::vector<T const*> const& list, int serial, int pcb) {
    for (T const* record : list) {
        if (record->GetId() == clGhostId(record->GetId().m_type, serial, pcb)) {
            return record;
        }
    }
    return nullptr;
}

// The stepwise send as the merge sequence runs it: each file is opened and loaded before the next.
void SendStepwise(clNet& net, stGhostPinPlayerData const& record, int mask) {
    stNetGhostMerge header;
    clFileSaveSystemASync gst;
    clFileSaveSystemASync face;
    std::array<clFileSaveSystemASync, 4> trails;
    auto load = [](clFileSaveSystemASync& file) {
        while (!file.Sync()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    net.sendTargetPplInit(&header);
    net.sendTargetPplGstOpen(record, &header, &gst);
    load(gst);
    net.sendTargetPplFaceOpen(record, &header, &face);
    load(face);
    for (int course = 0; course < 4; ++course) {
        net.sendTargetPplTrailOpen(course, record, &header, &trails[static_cast<size_t>(course)]);
        load(trails[static_cast<size_t>(course)]);
    }
    net.sendTargetPplSend(record, &header, &gst, &face, trails.data(), mask, false);
}

void Command(std::string const& line, clNet& net, clGame& game, clGhostManager& store, clGhost& ghost,
             clFiberManager& fibers) {
    char word[16] = {};
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    int const count = std::sscanf(line.c_str(), "%15s %d %d %d %d %d", word, &a, &b, &c, &d, &e);
    std::string const name = count >= 1 ? word : "";
    int const own = net.getPcbId();
    if (name == "state" && count >= 2) {
        game.m_scene = a;
        net.setJoinState(a);
    } else if (name == "store" && count >= 4) {
        Store(store, own, a, PinOf(a), b, c);
    } else if (name == "fill" && count >= 4) {
        nsToolkit::FillStore(store, a, b, c, own, own, clDateTime());
    } else if (name == "fillpins" && count >= 3) {
        FillDistinctPins(store, own, a, b);
    } else if (name == "merge" && count >= 2) {
        StartMerge(fibers, net, a);
    } else if (name == "boot") {
        g_boot.Start(fibers);
    } else if (name == "linktimer" && count >= 2) {
        net.setLinkTimer(a);
    } else if (name == "deny" && count >= 2) {
        net.SetCheckNewConnect(false);
        net.setDeny(a);
    } else if (name == "mergeend") {
        if (g_merge.fiber != nullptr) {
            g_merge.fiber->End();
            g_merge.fiber->Kill();
        }
    } else if (name == "storenpl" && count >= 4) {
        StoreNonPin(store, own, a, b, c);
    } else if (name == "send" && count >= 6) {
        stGhostPinPlayerData const* const record = Find(store.getPinPlayerDataNoSortList(), a, own);
        int const queued = net.getSendTargetCount();
        if (record == nullptr || !net.sendTarget(*record, b, c != 0, d != 0, e)) {
            std::fprintf(stderr, "net_cabinet: %s: not sent\n", line.c_str());
        } else if (net.getSendTargetCount() == queued) {
            std::fprintf(stderr, "net_cabinet: %s: no destination linked, nothing queued\n", line.c_str());
        }
    } else if (name == "sendnpl" && count >= 4) {
        if (stGhostNonPinPlayerData const* record = Find(store.getNonPinPlayerDataNoSortList(static_cast<enGameCourseId>(b)), a, own)) {
            net.sendTarget(b - 1, *record, c, false);
        }
    } else if (name == "sendstep" && count >= 3) {
        if (stGhostPinPlayerData const* record = Find(store.getPinPlayerDataNoSortList(), a, own)) {
            SendStepwise(net, *record, b);
        }
    } else if (name == "search" && count >= 3) {
        clGhostId const id(clGhostId::TYPE_PPL, a, b);
        stGhostPinPlayerData byId;
        stGhostPinPlayerData byPin;
        g_search = (store.searchById(id, byId) && byId.GetId() == id ? 1 : 0) |
                   (store.searchByPin(PinOf(a), byPin) && byPin.GetId() == id ? 2 : 0);
    } else if (name == "searchnpl" && count >= 4) {
        clGhostId const id(clGhostId::TYPE_NPL, a, b);
        stGhostNonPinPlayerData found;
        g_search = store.searchById(id, static_cast<enGameCourseId>(c), found) && found.GetId() == id ? 4 : 0;
    } else if (name == "opponent" && count >= 4) {
        StoreOpponent(store, a, b, c);
    } else if (name == "racer" && count >= 3 && a >= 0 && a < clGame::PCB_COUNT) {
        tGhostPin const pin = PinOf(b);
        std::array<char, 12> digits{};
        for (size_t i = 0; i < digits.size(); ++i) {
            digits[i] = static_cast<char>(pin[i].get());
        }
        clGame::SetStGamePlayerPinCode(&game.m_entry[static_cast<size_t>(a)], digits.data());
    } else if (name == "battle" && count >= 5 && a != 0 && g_battle.phase == 0) {
        game.m_mode = enGameMode_Battle;
        game.m_course = d;
        game.m_own_pcb = own;
        game.m_battle_bits = static_cast<uint8_t>(c & 0x0f);
        ghost.SetDefaultFacePoint(b);
        nsGhostBattle::PublishSeed(net, ghost, a);
        g_battle.phase = 1;
    } else if (name == "list") {
        net.setTargetList();
    } else if (name == "request" && count >= 2) {
        net.sendTargetListRequest(a);
    } else if (name == "pre" && count >= 2) {
        net.setMergePreHasGhost(true);
        net.sendMergePreData(a);
    } else if (name == "aft" && count >= 2) {
        net.sendMergeAftData(a);
    } else if (name == "background" && count >= 2) {
        game.m_background_merge = a != 0;
    } else if (name == "answer" && count >= 2) {
        g_answer = a != 0;
        // The play state answers for its own cabinet only once it knows which that is.
        game.m_own_pcb = own;
    } else if (name == "storepin" || name == "newpin") {
        std::istringstream words(line);
        std::string skip;
        int serial = 0;
        std::string digits;
        words >> skip;
        if (name == "storepin") {
            words >> serial;
        }
        words >> digits;
        std::array<uint8_t, 12> typed{};
        if (!words || !ParseTypedPin(digits, typed)) {
            std::fprintf(stderr, "net_cabinet: %s: not a PIN of 4 to 12 digits\n", line.c_str());
        } else if (name == "storepin") {
            Store(store, own, serial, StoredPin(typed), 64, 32);
        } else {
            game.SetNewPinCode(reinterpret_cast<char const*>(typed.data()));
        }
    }
}

std::string View(clNet& net, clGame& game, clGhostManager& store) {
    int npl = 0;
    for (int course = 1; course <= 4; ++course) {
        npl += static_cast<int>(store.getNonPinPlayerDataNoSortList(static_cast<enGameCourseId>(course)).size());
    }
    int lists = 0;
    int pre = 0;
    int aft = 0;
    for (int n = 0; n < clNet::PCB_COUNT; ++n) {
        lists |= net.hasTargetList(n) ? 1 << n : 0;
        pre |= net.hasMergePreData(n) ? 1 << n : 0;
        aft |= net.hasMergeAftData(n) ? 1 << n : 0;
    }
    std::array<int, 3> const received = net.GetLocalTargetReceiveCounts();
    char line[640];
    std::snprintf(line, sizeof line,
                  "connect=%d master=%d found=%d state=%d,%d,%d,%d players=%d npl=%d sending=%d recv=%d,%d,%d "
                  "receiving=%d lists=%d listed=%d,%d,%d,%d pre=%d aft=%d search=%d battle=%d "
                  "merge=%d,%d,%d,%d step=%d result=%d party=%d disp=%d%d%d%d merging=%d hold=%ld",
                  net.getConnectFlag(), net.getMaster(), net.getFoundCount(), net.getJoinState(0),
                  net.getJoinState(1), net.getJoinState(2), net.getJoinState(3),
                  static_cast<int>(store.getPinPlayerDataNoSortList().size()), npl, net.getSendTargetCount(),
                  received[0], received[1], received[2], game.m_merge_receiving ? 1 : 0, lists,
                  net.GetTargetListRecvCount(0), net.GetTargetListRecvCount(1), net.GetTargetListRecvCount(2),
                  net.GetTargetListRecvCount(3), pre, aft, g_search, g_battle.phase, net.getMergeJoinState(0),
                  net.getMergeJoinState(1), net.getMergeJoinState(2), net.getMergeJoinState(3), g_merge.step,
                  g_merge.result, g_merge.party, g_merge.disp[0], g_merge.disp[1], g_merge.disp[2], g_merge.disp[3],
                  g_merge.fiber != nullptr ? 1 : 0, g_merge.holdUs);
    std::string ended;
    for (int result : g_merge.ended) {
        ended += (ended.empty() ? "" : ",") + std::to_string(result);
    }
    char plan[160];
    std::snprintf(plan, sizeof plan, " plan=%016llx planned=%d drops=%d ended=%s frame=%ld",
                  static_cast<unsigned long long>(g_merge.plan), g_merge.planned, g_merge.drops,
                  ended.empty() ? "-" : ended.c_str(), g_longestFrameMs);
    char pins[112];
    std::snprintf(pins, sizeof pins, " answer=%d answered=%d,%d,%d,%d announced=%d cycles=%d", g_answer ? 1 : 0,
                  game.m_new_pin_answered[0], game.m_new_pin_answered[1], game.m_new_pin_answered[2],
                  game.m_new_pin_answered[3], game.m_new_pin_num, net.updates() / clNet::FRAMES_PER_CYCLE);
    return std::string(line) + plan + pins + g_boot.View(clApplication::getInstance()->m_fibers);
}

volatile std::sig_atomic_t g_quit = 0;

void OnTerm(int) {
    g_quit = 1;
}

// The complete lines that have arrived on standard input since the last call. Read straight from
// the descriptor: a buffered stream would hold back lines the descriptor no longer reports.
std::vector<std::string> PollLines() {
    static std::string pending;
    std::vector<std::string> lines;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    while (::poll(&in, 1, 0) > 0) {
        char buffer[4096];
        ssize_t const count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            g_quit = 1;
            break;
        }
        pending.append(buffer, static_cast<size_t>(count));
    }
    for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        lines.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: net_cabinet ROOT GROUP PCB TOTAL [FRAME_MS [boot]]\n");
        return 2;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::signal(SIGTERM, OnTerm);
    std::string const root = argv[1];
    int const frameMs = argc > 5 ? std::atoi(argv[5]) : 16;
    bool linkAtBoot = false;
    bool patient = false;
    for (int n = 6; n < argc; ++n) {
        std::string const option = argv[n];
        if (option == "boot") {
            linkAtBoot = true;
        } else if (option.rfind("follow=", 0) == 0 && option.size() == 8 && option[7] >= '0' && option[7] <= '3') {
            g_follow.pcb = option[7] - '0';
        } else if (option == "patient") {
            patient = true;
        } else {
            std::fprintf(stderr, "net_cabinet: unknown option %s (boot, follow=0 to follow=3, patient)\n",
                         option.c_str());
            return 2;
        }
    }
    clCommandRunner::Install(std::make_unique<nsToolkit::clFileCommandRunner>(root + "/commands.txt"));
    if (::chdir(root.c_str()) != 0) {
        std::fprintf(stderr, "net_cabinet: cannot enter %s\n", root.c_str());
        return 2;
    }
    CreateSaveDirectories();
    // The save worker, as on a cabinet: the merge's file reads and removals and the received
    // players' writes (each synced to disk) run beside the frame loop, not in it.
    new clFileSaveSystemThread();
    // As on a cabinet, the link hands received players to the play state and the ghost store.
    clGameNetTargetStore const targetStore;
    auto game = std::make_unique<clGame>();
    game->m_background_merge = true;
    game->m_attract = true;  // received players are registered between plays
    auto store = std::make_unique<clGhostManager>();
    // As at boot: a restarted cabinet keeps the players it had, and a player whose writing was cut
    // off leaves only orphans, which go.
    store->load();
    store->removeUnuseData();
    auto ghost = std::make_unique<clGhost>();
    // The fiber slots of this cabinet's frame loop (the merge fiber runs in one; no window): the
    // application's, in which the boot's link check builds its merge fiber.
    auto application = std::make_unique<clApplication>();
    clFiberManager& fibers = application->m_fibers;

    clNet::stConfig config = nsToolkit::ShortLinkConfig(root);
    clLanBasicSessionControler::stTimeouts const cabinet;
    if (g_follow.pcb >= 0 || patient) {
        config.timeouts.receive = cabinet.receive;
    }
    if (patient) {
        config.timeouts.send = cabinet.send;
    }
    auto net = std::make_unique<clNet>(config);
    net->setGroup(std::atoi(argv[2]));
    net->setPcbId(std::atoi(argv[3]));
    net->setTotalMachine(std::atoi(argv[4]));
    net->setInterfaceAddress();
    if (!linkAtBoot) {
        net->start();
    }

    std::string last;
    int connected = 0;  // the link's connect mask, for the log line when it changes
    auto frameStart = std::chrono::steady_clock::now();
    auto nextLinkFrame = frameStart;
    while (g_quit == 0) {
        for (std::string const& command : PollLines()) {
            if (command.rfind("quit", 0) == 0) {
                g_quit = 1;
            }
            Command(command, *net, *game, *store, *ghost, fibers);
        }
        if (net->hasFailed()) {
            std::fprintf(stderr, "net_cabinet: the link could not start; a second cabinet on one host needs a "
                                 "network namespace of its own (scripts/cabinets.sh makes them)\n");
            g_quit = 2;
            break;
        }
        // The link counts its patience in its own frames (a cabinet not heard for 120 of them is
        // gone) and sends its keep-alive every 30 of them, while a partner's session gives up after
        // a time-out in real time. So it keeps the cabinet's 60 frames per second whatever the
        // loop's frame: never more, or a loop of short frames would take a partner held up a
        // moment for gone; and a loop slower than that (an unoptimised build on a loaded machine)
        // catches up, or its keep-alive would come later than the partner's time-out. A catch-up
        // of one keep-alive cycle at most: a backlog longer than that is dropped.
        auto const linkNow = std::chrono::steady_clock::now();
        for (int due = 0; linkNow >= nextLinkFrame && due < clNet::FRAMES_PER_CYCLE; ++due) {
            if (LinkFrameWaits(*net, linkNow)) {
                nextLinkFrame = linkNow;
                break;
            }
            net->update();
            if (g_answer) {
                game->UpdateNewPinCode();
            }
            nextLinkFrame += LINK_FRAME;
        }
        nextLinkFrame = std::max(nextLinkFrame, linkNow - LINK_FRAME);
        if (net->getConnectFlag() != connected) {
            std::printf("[CABINET] linked cabinets %d, were %d\n", net->getConnectFlag(), connected);
            connected = net->getConnectFlag();
        }
        bool const merging = g_merge.fiber != nullptr;
        auto const turns = std::chrono::steady_clock::now();
        g_boot.BeforePass(*net);
        fibers.Run();
        if (clSeqGhostMergeThread* const bootMerge = g_boot.Observe(*net)) {
            if (g_merge.fiber == nullptr) {
                g_merge.fiber = bootMerge;
            }
        }
        if (merging) {
            auto const held = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - turns);
            g_merge.holdUs = std::max(g_merge.holdUs, static_cast<long>(held.count()));
        }
        ObserveMerge();
        game->Update();
        BattleStep(*net, *game, *ghost);
        std::string const line = View(*net, *game, *store);
        if (last != line) {
            last = line;
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(frameMs));
        auto const now = std::chrono::steady_clock::now();
        long const frame = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now - frameStart).count());
        if (merging) {
            g_longestFrameMs = std::max(g_longestFrameMs, frame);
        }
        frameStart = now;
    }
    fibers.KillAll();
    // The fibers' destructors still publish on the link; the boot's link check ends the merge
    // fiber it made, so it goes first.
    g_boot.Destroy(fibers);
    for (int slot = 0; slot < clFiberManager::SLOT_COUNT; ++slot) {
        fibers.DestructFiber(slot);
    }
    g_merge.fiber = nullptr;
    net.reset();
    clNet::sm_instance = nullptr;
    ghost.reset();
    clGhost::sm_instance = nullptr;
    store.reset();
    clGhostManager::sm_instance = nullptr;
    game.reset();
    clGame::sm_instance = nullptr;
    application.reset();  // the game and the players' data it would end are gone already
    clFileSaveSystemThread::destroyInstance();
    return g_quit == 2 ? 1 : 0;
}
