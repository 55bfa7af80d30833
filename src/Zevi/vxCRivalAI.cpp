/*
 * Decides a CPU rival's input record for one race step. Drive blends the course's speed cell into
 * a target speed, lets State_Drive move the state machine, and then DriveRates and SteerByChart
 * act on the state that results: the first handles the distance band, the incident's progress and
 * the yaw, the second the steering and a slow-down where the chart is blocked. They share io,
 * whose target speed is set first and then scaled or lowered, so the order of these calls matters.
 * Init has to come before Drive; Rolling sets speed and steering without touching the state
 * machine.
 */
#include "Zevi/vxCRivalAI.h"

#include "Wraps/vxCSE.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCRivalCar.h"
#include "Geo/vxShape.h"

#include <algorithm>
#include <cmath>

namespace vx {

char const* const ToMcStateStrAry[4] = {"( nop )  ", "Block\t  ", "OverTake ", "Pressure "};

namespace {

constexpr float AHEAD_OF_INCIDENT = 1250000.0f;  // mm: the player this close to an incident sets it up
constexpr float INCIDENT_RUN = 250000.0f;        // mm: the incident plays over this distance
constexpr float PAST_LIMIT = 500000.0f;          // mm past the limit odometer a racing rival stops
constexpr float CHASE_LEAD = 28000.0f;           // mm a chasing rival keeps ahead of the player
constexpr float CHASE_FAR = 1400000.0f;          // mm before the trigger where the chase closes in
constexpr float CHASE_BEHIND = 300000.0f;        // mm a far chaser keeps behind the player
constexpr float BEHAVIOUR_AHEAD = 25000.0f;      // mm: the player ahead within this counts
constexpr float BEHAVIOUR_BEHIND = -20000.0f;    // mm: the player behind within this counts
constexpr float PRESSURE_TIME = 2.5f;            // s to close the gap beyond which the rival presses
constexpr float PRESSURE_GAP = 7000.0f;          // mm
constexpr float SIDE_MARGIN = 1200.0f;           // mm inside the road edge an incident leaves toward
constexpr float ROAD_BLOCKED = 900.0f;           // chart height at the car from which it slows
constexpr float SLOW_PER_HEIGHT = 13.888888f;    // mm/s per unit of chart height
constexpr float SLOW_MAX = 13888.889f;           // mm/s: 50 km/h
constexpr float WEAVE_FREQUENCY = 0.083333336f;  // Hz: a 12 s wander
constexpr float HALF_SPIN_SWING = 7281.7778f;    // 40 degrees in angle units

}  // namespace

// io and band are reset before EnterStartState because the entry actions write into them: an
// ambush sets io.bStop and a chase configures the band, and a later reset would wipe that out. The
// event must be in place by then too, as it holds the start kind.
void CRivalAI::Init(SRivalSettingSet const& set) {
    io = SRivalIO();
    band.Init();
    aYaw = geo::CAngle();
    bSide = 0;
    fProgress = 0.0f;
    nStep = 0;
    fLimitOdo = set.fGoalDistance;
    event = set.event;
    EnterStartState();
    eStatePrev = STATE_NONE;
    pace.Init(set.fTuneLevel, 0.0f);
    fBlockWeight = set.fBlockWeight;
    fPressureWeight = set.fPressureWeight;
    bAvoidPlayer = set.bAvoidPlayer;
    fWeaveAmp = set.fWeaveAmp;
}

// Restarts the state machine on a new event while the pace, weights, limit odometer and step count
// from Init stay. State_Drive cannot leave WAIT by itself, since Ck_Wait_2_Race returns false; a
// new event can.
void CRivalAI::State_Init(SRivalEvent const& newEvent) {
    event = newEvent;
    EnterStartState();
    eStatePrev = STATE_NONE;
}

// State_Drive runs an entry action only on a change of state, so the start state's action has to
// run here. A start kind without its own case races at once.
void CRivalAI::EnterStartState() {
    switch (event.nStartKind) {
        case SRivalEvent::START_AMBUSH:
            eState = STATE_AMBUSH;
            Prep_Ambush();
            break;
        case SRivalEvent::START_WAIT:
            eState = STATE_WAIT;
            Prep_Wait();
            break;
        case SRivalEvent::START_CHASE:
            eState = STATE_CHASE;
            Prep_Chase();
            break;
        default:
            eState = STATE_RACE;
            Prep_Race();
            break;
    }
}

bool CRivalAI::Ck_Ambush_2_Race(float player) const {
    return player > event.fTriggerOdo;
}

// With the player at 1000000 mm and the trigger still ahead, the chase ends once the rival is past
// 1028000 mm.
bool CRivalAI::Ck_Chase_2_Race(float player, float own) const {
    return player > event.fTriggerOdo || own > player + CHASE_LEAD;
}

// For an incident at 5000000 mm the rival starts to set it up when the player passes 3750000 mm.
// Without an incident it stays in RACE until Ck_Race_2_Stop holds.
bool CRivalAI::Ck_Race_2_Ahead(float player) const {
    return event.nIncidentKind != SRivalEvent::INCIDENT_NONE && player > event.fIncidentOdo - AHEAD_OF_INCIDENT;
}

// Goes by the rival's own odometer, as the incident belongs to a place on the course: for one at
// 5000000 mm the run begins past 4750000 mm. This test and the next three differ only in the kind,
// so at most one of them holds in a step.
bool CRivalAI::Ck_Ahead_2_Dropout(float own) const {
    return event.nIncidentKind == SRivalEvent::INCIDENT_DROPOUT && own > event.fIncidentOdo - INCIDENT_RUN;
}

bool CRivalAI::Ck_Ahead_2_Blow(float own) const {
    return event.nIncidentKind == SRivalEvent::INCIDENT_BLOW && own > event.fIncidentOdo - INCIDENT_RUN;
}

bool CRivalAI::Ck_Ahead_2_Spin(float own) const {
    return event.nIncidentKind == SRivalEvent::INCIDENT_SPIN && own > event.fIncidentOdo - INCIDENT_RUN;
}

bool CRivalAI::Ck_Ahead_2_HalfSpin(float own) const {
    return event.nIncidentKind == SRivalEvent::INCIDENT_HALF_SPIN && own > event.fIncidentOdo - INCIDENT_RUN;
}

bool CRivalAI::Ck_Race_2_Stop(float own) const {
    return own > fLimitOdo + PAST_LIMIT;
}

bool CRivalAI::Ck_X_2_Stop(float own) const {
    return own > event.fIncidentOdo;
}

void CRivalAI::Prep_Ambush() {
    io.bStop = 1;
}

void CRivalAI::Prep_Chase() {
    band.Config(0.3f, 1.7f, 0.3f, 1.5f);
}

void CRivalAI::Prep_Race() {
    io.bStop = 0;
}

void CRivalAI::Prep_Ahead() {
    band.Config(0.8f, 1.2f, 0.85f, 1.15f);
}

void CRivalAI::Prep_Dropout() {
    SideFromLateral();
}

void CRivalAI::Prep_Blow() {
    SideFromLateral();
}

void CRivalAI::Prep_Spin() {
    SideFromCurve();
}

void CRivalAI::Prep_HalfSpin() {
    SideFromCurve();
}

// Serves both stop states, which differ in PictureIsOn: it is false for STOP_HIDDEN. With bStop
// set, CRivalCar::PreDrive returns before it moves the car.
void CRivalAI::Prep_Stop() {
    io.bStop = 1;
}

// Picks the side of the road the car is on; exactly 0, or no car, gives the positive side. It runs
// once on entry, so the side stays fixed while the lateral position changes during the incident.
void CRivalAI::SideFromLateral() {
    bSide = pCar != nullptr && pCar->slit.fPX < 0.0f ? 1 : 0;
}

void CRivalAI::SideFromCurve() {
    bSide = pCar != nullptr && pCar->slit.GetApproxInvR_Sporadically(0.0f, 30000.0f) < 0.0f ? 1 : 0;
}

// Takes at most one transition per step. The tests set next rather than eState, so the entry
// action runs once, after the new state is known.
void CRivalAI::State_Drive() {
    float const player = pPlayerSlit != nullptr ? pPlayerSlit->fOdo : 0.0f;
    float const own = pCar != nullptr ? pCar->slit.fOdo : 0.0f;
    eStatePrev = eState;
    int32_t next = eState;
    switch (eState) {
        case STATE_AMBUSH:
            if (Ck_Ambush_2_Race(player)) next = STATE_RACE;
            break;
        case STATE_WAIT:
            if (Ck_Wait_2_Race()) next = STATE_RACE;
            break;
        case STATE_CHASE:
            if (Ck_Chase_2_Race(player, own)) next = STATE_RACE;
            break;
        case STATE_RACE:
            if (Ck_Race_2_Ahead(player)) next = STATE_AHEAD;
            // Tested last so that stopping wins when both conditions hold in the same step.
            if (Ck_Race_2_Stop(own)) next = STATE_STOP;
            break;
        case STATE_AHEAD:
            if (Ck_Ahead_2_Dropout(own)) next = STATE_DROPOUT;
            if (Ck_Ahead_2_Blow(own)) next = STATE_BLOW;
            if (Ck_Ahead_2_Spin(own)) next = STATE_SPIN;
            if (Ck_Ahead_2_HalfSpin(own)) next = STATE_HALF_SPIN;
            break;
        // These two end out of sight in STOP_HIDDEN, while a blown or spun car below stays visible
        // in STOP.
        case STATE_DROPOUT:
        case STATE_HALF_SPIN:
            if (Ck_X_2_Stop(own)) next = STATE_STOP_HIDDEN;
            break;
        case STATE_BLOW:
        case STATE_SPIN:
            if (Ck_X_2_Stop(own)) next = STATE_STOP;
            break;
        default:
            break;
    }
    if (next == eState) return;
    eState = next;
    switch (eState) {
        case STATE_RACE: Prep_Race(); break;
        case STATE_AHEAD: Prep_Ahead(); break;
        case STATE_DROPOUT: Prep_Dropout(); break;
        case STATE_BLOW: Prep_Blow(); break;
        case STATE_SPIN: Prep_Spin(); break;
        case STATE_HALF_SPIN: Prep_HalfSpin(); break;
        case STATE_STOP:
        case STATE_STOP_HIDDEN: Prep_Stop(); break;
        default: break;
    }
}

// A player level or behind is blocked only while gaining. Ahead, it matters only while the rival
// gains: a gap of 6000 mm closing at 2000 mm/s takes 3 s, over 2.5 s and under 7000 mm, so
// PRESSURE; at 4000 mm/s it takes 1.5 s, so OVERTAKE. A gap of 10000 mm is OVERTAKE at any closing
// rate.
CRivalAI::EBehaviour CRivalAI::Behaviour(float gap, float closing) {
    if (gap >= BEHAVIOUR_AHEAD || gap <= BEHAVIOUR_BEHIND) return BEHAVIOUR_NONE;
    if (gap <= 0.0f) return closing > 0.0f ? BEHAVIOUR_BLOCK : BEHAVIOUR_NONE;
    if (closing >= 0.0f) return BEHAVIOUR_NONE;
    return gap / -closing > PRESSURE_TIME && gap < PRESSURE_GAP ? BEHAVIOUR_PRESSURE : BEHAVIOUR_OVERTAKE;
}

void CRivalAI::DriveRates(float player, float own, float playerStep, float ownStep) {
    switch (eState) {
        case STATE_CHASE: {
            float reference = player + CHASE_LEAD;
            // Far before the trigger the rival aims for a place 300 m behind the player and is
            // held while it is nearer than that or ahead. Within 1400 m of the trigger the hold is
            // lifted and the aim jumps to 28 m ahead of the player.
            if (player < event.fTriggerOdo - CHASE_FAR) {
                reference = player - CHASE_BEHIND;
                io.bStop = player - own < CHASE_BEHIND ? 1 : 0;
            } else {
                io.bStop = 0;
            }
            band.Drive(own, ownStep, reference, playerStep);
            break;
        }
        case STATE_RACE:
            band.DriveConverge();
            break;
        case STATE_AHEAD:
            band.Drive(own, ownStep, player + CHASE_LEAD, playerStep);
            break;
        case STATE_DROPOUT:
        case STATE_BLOW:
        case STATE_SPIN:
        case STATE_HALF_SPIN: {
            // Progress of the incident run: 125000 mm before the incident odometer gives 0.5. The
            // clamp keeps it at 1 if a step carries the car past that point.
            float const t = std::clamp(1.0f - (event.fIncidentOdo - own) * (1.0f / INCIDENT_RUN), 0.0f, 1.0f);
            fProgress = t;
            float f = 0.0f;
            if (eState == STATE_SPIN) {
                // 1.8181818 is 1 / 0.55, so the curve's input is full at t = 0.55 and the yaw
                // holds still for the rest of the run. 32768 angle units are half a turn.
                float const turn = AreaCos(std::clamp(t * 1.8181818f, 0.0f, 1.0f), 1.0f, 0.0f);
                aYaw = geo::CAngle::Wrap(geo::TruncToInt32(turn * 32768.0f));
            } else if (eState == STATE_HALF_SPIN) {
                // The phase makes three full swings over the run, but the amplitude falls to 0 at
                // t = 0.5, so one and a half are seen. At t = 0.25 the amplitude is 20 degrees and
                // the sine -1, giving a yaw of -20 degrees.
                float const phase = geo::CAngle::FromRad(6.0f * geo::CAngle::PIF * t).Rad();
                float const swing = std::clamp(1.0f - 2.0f * t, 0.0f, 1.0f) * HALF_SPIN_SWING * std::sin(phase);
                aYaw = geo::CAngle::Wrap(geo::TruncToInt32(swing));
            }
            if (bSide != 0 && (eState == STATE_SPIN || eState == STATE_HALF_SPIN)) aYaw = -aYaw;
            if (eState == STATE_DROPOUT || eState == STATE_BLOW) {
                f = AreaCos(1.0f - t * std::sqrt(t), 1.0f, 0.0f);
            } else {
                f = AreaSin(1.0f - t, 1.0f, 0.0f);
            }
            // The added 0.01 leaves a crawl even where f is 0. The car has to pass the incident
            // odometer for Ck_X_2_Stop to hold, and a target under 1 mm/s would make
            // CRivalCar::DriveBelt hold it short of that.
            io.fTargetSpeed *= f + 0.01f;
            break;
        }
        default:
            break;
    }
}

// car and player must not be null, as both are read at once; their addresses are kept for the
// state tests and side choices.
void CRivalAI::Drive(CRivalCar const* car, CMachine const* player, CRivalCar* const* rivals, int count) {
    ++nStep;
    pCar = car;
    pPlayerSlit = &player->slit;
    SPotentialInfo const playerInfo = player->GetPotentialInfo();

    // A car off every area (as the trackers allow) has no speed chart to follow: it is held.
    SAreaData const* const area = car->slit.GetArea();
    float const az = car->slit.GetAZ();
    SSpeedCell const cell = area != nullptr ? area->GetSpeedCell(az) : SSpeedCell{};
    float const* w = pace.fWeight;
    io.fTargetSpeed = cell.f22Pow * w[0] + cell.f22Handle * w[1] + cell.f600ps * w[2] + cell.f10Pow * w[3] +
                      cell.f10Handle * w[4] + cell.fNorm * w[5];

    // Has to follow the target speed and precede DriveRates, which scales that speed by the state
    // chosen here.
    State_Drive();

    float const playerOdo = pPlayerSlit->fOdo;
    float const own = car->slit.fOdo;
    DriveRates(playerOdo, own, playerOdo - pPlayerSlit->fOdo_, own - car->slit.fOdo_);

    float const gap = playerOdo - own;
    EBehaviour const behaviour = Behaviour(gap, pPlayerSlit->GetdOdo() - car->slit.GetdOdo());
    SteerByChart(*car, playerInfo, behaviour, gap, rivals, count);

    io.fSpeedRate = band.Rate();
    io.aYaw = aYaw;
    io.bBlow = eState == STATE_BLOW ? 1 : 0;
}

// Incident states steer toward a fixed point or edge, the others by lanes and traffic. It relies
// on fProgress from DriveRates and lowers the target speed DriveRates has left.
void CRivalAI::SteerByChart(CRivalCar const& car, SPotentialInfo const& player, EBehaviour behaviour, float gap,
                            CRivalCar* const* rivals, int count) {
    SPotentialInfo const own = car.GetPotentialInfo();
    CSlitAdv const& slit = car.slit;
    CPotential chart;
    chart.Prep(own);
    float const lower = slit.fPXLeft;
    float const upper = slit.fPXRight;
    if (lower > upper) {
        MesPrint("rival %d: road bounds reversed at odo %f (%f in %s), lateral %f\n", car.nVehicleId, slit.fOdo,
                 slit.GetAZ(), slit.GetArea() != nullptr ? slit.GetArea()->sName : "?", slit.fPX);
    }
    float const sidePoint = bSide != 0 ? lower + SIDE_MARGIN : upper - SIDE_MARGIN;
    float weave = 0.0f;
    SAreaData const* const area = slit.GetArea();
    SPathInfo path;
    path.pArea = area;
    path.fAZ = slit.GetAZ();

    switch (eState) {
        case STATE_SPIN:
            chart.AddChart_Tracking(bSide != 0 ? lower : upper, 0.5f);
            break;
        case STATE_HALF_SPIN:
            chart.AddChart_Tracking(sidePoint, 0.2f);
            break;
        case STATE_BLOW:
            // The car keeps to its line for the first 75 m of the 250 m run and only then leaves
            // for the side; a dropout waits 100 m.
            if (fProgress > 0.3f) chart.AddChart_Tracking(sidePoint, 0.7f);
            break;
        case STATE_DROPOUT:
            if (fProgress > 0.4f) chart.AddChart_Tracking(sidePoint, 0.8f);
            break;
        default:
            if (area == nullptr) {
                chart.AddChartLaneSide(lower, upper);
                break;
            }
            // Where lane changes are barred the car holds its lane at full weight: traffic, the
            // player, the slow-down and the weave are all left out.
            if (area->CheckLaneChangeEnable(path.fAZ) == 0) {
                chart.AddChartLaneSide(lower, upper);
                chart.AddChartLaneOn(path, 1.0f);
                break;
            }
            chart.AddChartLaneSide(path);
            chart.AddChartLaneOn(path, 0.07f);
            for (int i = 0; i < count; ++i) {
                CRivalCar const* const other = rivals[i];
                if (other == nullptr || other == &car) continue;
                // Only rivals slower than this car are avoided; one that is as fast or faster
                // cannot be caught up.
                if (other->slit.GetdOdo() < slit.GetdOdo()) chart.AddChart_Avoid(other->GetPotentialInfo(), false);
            }
            if (behaviour == BEHAVIOUR_OVERTAKE && bAvoidPlayer != 0) chart.AddChart_Avoid(player, false);
            // A height of 1400 at the car takes off 500 * 13.888888, about 6944 mm/s; from 1900
            // the cut stays at its limit. It is taken before the chart may be prepared again
            // below, so traffic still slows a rival that blocks or presses.
            io.fTargetSpeed -=
                std::clamp((chart.Cell(CPotential::CENTRE) - ROAD_BLOCKED) * SLOW_PER_HEIGHT, 0.0f, SLOW_MAX);
            // Blocking needs a fairly clear chart at the player's lateral position, pressing one
            // at the car's own. The chart is then prepared afresh with the player as its one term,
            // so lanes and traffic no longer pull on the steering.
            if (behaviour == BEHAVIOUR_BLOCK && chart.GetChartPeak(player.fPX) < 500.0f) {
                chart.Prep(own);
                chart.AddChart_Tracking(player, fBlockWeight);
            } else if (behaviour == BEHAVIOUR_PRESSURE && chart.Cell(CPotential::CENTRE) < 300.0f) {
                chart.Prep(own);
                chart.AddChart_Tracking(player, fPressureWeight);
            }
            // The wander is for a rival ahead of the player on a clear road. nStep times the step
            // length gives the time, and fAuthority removes the wander at speeds where the car
            // cannot steer.
            if (gap < 0.0f && chart.Cell(CPotential::CENTRE) < 400.0f) {
                float const phase = WEAVE_FREQUENCY * CElapse::fdT * static_cast<float>(nStep);
                weave = GetInvFreq(phase) * fWeaveAmp * car.fAuthority;
            }
            break;
    }
    io.fSteer = std::clamp(weave + chart.GetSteer(), -1.0f, 1.0f);
}

// Writes only the target speed and steering; the rest of io keeps its values. The sign points
// toward the wanted lateral position and the strength depends on the distance to it.
void CRivalAI::Rolling(CRivalCar const* car, float lateral, float speed) {
    io.fTargetSpeed = speed;
    float const px = car->slit.fPX;
    float const side = px < lateral ? 1.0f : -1.0f;
    io.fSteer = std::clamp(side * Parabolic(std::fabs(px - lateral), 800.0f, 0.0f), -1.0f, 1.0f);
}

}  // namespace vx
