// The play state's calls into the race engine and its copies of the engine's output.
#include "Zevi/vxCSeq.h"
#include "game/clGame.h"

#include <array>

namespace {

// Tachometer full scale per car id; row 0 (no car) keeps the needle's own 0-1 scale times 10.
constexpr std::array<float, 9> car_tacho_list{10.0f, 8000.0f, 8000.0f, 8000.0f, 8000.0f,
                                              8000.0f, 8000.0f, 8000.0f, 8000.0f};

// Stores the returned status in the caller's member first, so it can still be read after the call;
// a nonzero bError is printed and becomes the result.
template <typename Status>
int Keep(Status* kept, Status const& returned) {
    *kept = returned;
    if (kept->bError != 0) kept->Print();
    return kept->bError;
}

}  // namespace

int clGame::CSeqInit() { return CSeqInit(m_config); }

int clGame::CSeqInit(SConfigPlay const& config) {
    m_init_status.SetDefault();
    return Keep(&m_init_status, vx::CSeq::Init(config));
}

int clGame::CSeqExec(clGameInput const& input) {
    m_exec_status.SetDefault();
    // A script replaces the engine's step: it receives the play state and the input, and the
    // result is always 0.
    if (sm_engine_script != nullptr) {
        sm_engine_script->Exec(*this, input);
        return 0;
    }
    return Keep(&m_exec_status, vx::CSeq::Exec(input));
}

int clGame::CSeqEnd() {
    m_end_status.SetDefault();
    return Keep(&m_end_status, vx::CSeq::End());
}

void clGame::UpdateInfo() {
    // Without a running race, or with a script set, nothing is fetched: the copies and their valid
    // flags keep their earlier values.
    if (!m_race_running || sm_engine_script != nullptr) return;
    vx::CSeq::GetPlayState(&m_play_state);
    m_info_play_valid = vx::CSeq::Get2DInfoPlay(&m_info_play);
    m_info_meter_valid = vx::CSeq::Get2DInfoMeter(&m_info_meter);
    m_info_sign_valid = vx::CSeq::Get2DInfoSign(&m_info_sign);
    m_info_rival_valid = vx::CSeq::Get2DInfoRival(&m_info_rival);
    m_reactive_valid = vx::CSeq::GetReactiveParam(m_reactive);
    m_car_param.Update();
}

bool clGame::UpdateResult() {
    if (!m_race_running) return false;
    // The script's answer stands in for the engine's, and m_play_result is not filled from the
    // engine.
    if (sm_engine_script != nullptr) return sm_engine_script->Result(*this);
    return vx::CSeq::GetPlayResult(&m_play_result);
}

float clGame::GetTacho() const {
    int const car = m_config.MyCar.CarType.eCarId;
    // Ids outside 1-8 use row 0, which keeps the index inside the table: fRev 0.5 gives 4000 for
    // car 3 but 5 for car 9.
    float const scale = car_tacho_list[static_cast<size_t>(car >= 1 && car <= 8 ? car : 0)];
    return m_info_meter.fRev * scale;
}
