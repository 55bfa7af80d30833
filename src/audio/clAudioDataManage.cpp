/*
 * Holds the fixed sound tables and the changeable work state that clAudioControl runs on. The
 * constant tables describe each sound and give each engine set its waves, bank files and speed
 * curves; the static work arrays hold the request ids and player state of what is sounding now. An
 * engine is resolved in steps: a car kind gives a set through getEngineType, the set gives a type
 * row, and that row leads to the curves and wave rows. The accessors do plain array indexing
 * without a range check, so callers must check the index first. Row order is part of the data,
 * because row numbers double as sound and layer numbers.
 */
#include "audio/clAudioDataManage.h"

namespace nsAudio {

namespace {

// The format word of all rows except one-shots 28 to 30, which carry their own value.
uint32_t const kFormat = 0x00100001u;
// Base frequency in Hz of every sound in these tables. Pitch is worked out relative to it, so an
// offset of 22050 Hz raises a sound by one octave and an offset of -11025 Hz lowers it by one.
int32_t const kBase = 22050;

// The row number is the one-shot number the game asks for and also the tone number sent to the
// bank, so rows cannot be reordered or removed without changing both. The last column decides how
// a request is made: 1, as in rows 91 to 93, gives the voice a position that follows the game, and
// 0 plays it without one. If the size grows without a matching row, the new entry is filled with
// zeros, and its base frequency of 0 makes PitchOf return no shift.
stSoundDesc const oneshot_se_table[clAudioDataManage::ONESHOT_TABLE_NUM] = {
    {kFormat, kBase, "system_se_credit.wav ", 1.0f, 0},  // 0
    {kFormat, kBase, "system_se_credit.wav ", 1.0f, 0},  // 1
    {kFormat, kBase, "system_se_select.wav ", 1.0f, 0},  // 2
    {kFormat, kBase, "system_se_decision.wav ", 1.0f, 0},  // 3
    {kFormat, kBase, "system_se_start_pin.wav ", 1.0f, 0},  // 4
    {kFormat, kBase, "system_se_time_count.wav ", 1.0f, 0},  // 5
    {kFormat, kBase, "system_se_time_count1.wav ", 1.0f, 0},  // 6
    {kFormat, kBase, "system_se_scene_skip.wav ", 1.0f, 0},  // 7
    {kFormat, kBase, "system_se_game_start.wav ", 1.0f, 0},  // 8
    {kFormat, kBase, "system_se_body_color.wav ", 1.0f, 0},  // 9
    {kFormat, kBase, "system_se_car_dash.wav ", 1.0f, 0},  // 10
    {kFormat, kBase, "system_se_input_pin.wav ", 1.0f, 0},  // 11
    {kFormat, kBase, "system_se_cancel_pin.wav ", 1.0f, 0},  // 12
    {kFormat, kBase, "system_se_decision_pin.wav ", 1.0f, 0},  // 13
    {kFormat, kBase, "system_se_warning.wav ", 1.0f, 0},  // 14
    {kFormat, kBase, "system_se_shutter.wav ", 1.0f, 0},  // 15
    {kFormat, kBase, "system_se_parts_get.wav ", 1.0f, 0},  // 16
    {kFormat, kBase, "system_se_parts_equip.wav ", 1.0f, 0},  // 17
    {kFormat, kBase, "system_se_parts_equip_after.wav ", 1.0f, 0},  // 18
    {kFormat, kBase, "system_se_nitoro_graphic.wav ", 1.0f, 0},  // 19
    {kFormat, kBase, "system_se_explosion.wav ", 1.0f, 0},  // 20
    {kFormat, kBase, "system_se_drift_and_accel1.wav ", 1.0f, 0},  // 21
    {kFormat, kBase, "system_se_drift_and_accel2.wav ", 1.0f, 0},  // 22
    {kFormat, kBase, "system_se_word_rotation.wav ", 1.0f, 0},  // 23
    {kFormat, kBase, "system_se_word_stop.wav ", 1.0f, 0},  // 24
    {kFormat, kBase, "system_se_continue_car.wav ", 1.0f, 0},  // 25
    {kFormat, kBase, "system_se_gameover.wav ", 1.0f, 0},  // 26
    {kFormat, kBase, "system_se_iron_shutter.wav ", 1.0f, 0},  // 27
    {0x00100002u, kBase, "sou_test.wav ", 1.0f, 0},  // 28
    {0x00100002u, kBase, "sou_test_l.wav ", 1.0f, 0},  // 29
    {0x00100002u, kBase, "sou_test_r.wav ", 1.0f, 0},  // 30
    {kFormat, kBase, "system_se_course_name.wav ", 1.0f, 0},  // 31
    {kFormat, kBase, "Engine1.wav ", 1.0f, 0},  // 32
    {kFormat, kBase, "Engine2.wav ", 1.0f, 0},  // 33
    {kFormat, kBase, "system_se_guide_corner.wav ", 1.0f, 0},  // 34
    {kFormat, kBase, "system_se_distance.wav ", 1.0f, 0},  // 35
    {kFormat, kBase, "valb1.wav ", 1.0f, 0},  // 36
    {kFormat, kBase, "race_se_nitro_start.wav ", 1.0f, 0},  // 37
    {kFormat, kBase, "race_se_nitro_end.wav ", 1.0f, 0},  // 38
    {kFormat, kBase, "race_se_mission_noise.wav ", 1.0f, 0},  // 39
    {kFormat, kBase, "race_se_double_axle.wav ", 1.0f, 0},  // 40
    {kFormat, kBase, "race_se_dobule_axle_after_fire.wav ", 1.0f, 0},  // 41
    {kFormat, kBase, "race_se_chassis.wav ", 1.0f, 0},  // 42
    {kFormat, kBase, "race_se_after_fire.wav ", 1.0f, 0},  // 43
    {kFormat, kBase, "race_se_landing_after_jumps.wav ", 1.0f, 0},  // 44
    {kFormat, kBase, "race_se_landing_after_willi.wav ", 1.0f, 0},  // 45
    {kFormat, kBase, "race_se_collision.wav ", 1.0f, 0},  // 46
    {kFormat, kBase, "race_se_hit_side.wav ", 1.0f, 0},  // 47
    {kFormat, kBase, "race_se_repel_car.wav ", 1.0f, 0},  // 48
    {kFormat, kBase, "nitro_start.wav ", 1.0f, 0},  // 49
    {kFormat, kBase, "nitro_end.wav ", 1.0f, 0},  // 50
    {kFormat, kBase, "waccel01.wav ", 1.0f, 0},  // 51
    {kFormat, kBase, "waccel02.wav ", 1.0f, 0},  // 52
    {kFormat, kBase, "nitro_mix_sample.wav ", 1.0f, 0},  // 53
    {kFormat, kBase, "race_se_hit_car1.wav ", 1.0f, 0},  // 54
    {kFormat, kBase, "race_se_hit_car2.wav ", 1.0f, 0},  // 55
    {kFormat, kBase, "race_se_hit_car3.wav ", 1.0f, 0},  // 56
    {kFormat, kBase, "race_se_hit_concrete1.wav ", 1.0f, 0},  // 57
    {kFormat, kBase, "race_se_hit_concrete2.wav ", 1.0f, 0},  // 58
    {kFormat, kBase, "race_se_hit_concrete3.wav ", 1.0f, 0},  // 59
    {kFormat, kBase, "race_se_hit_ironpole1.wav ", 1.0f, 0},  // 60
    {kFormat, kBase, "race_se_hit_ironpole2.wav ", 1.0f, 0},  // 61
    {kFormat, kBase, "race_se_hit_ironpole3.wav ", 1.0f, 0},  // 62
    {kFormat, kBase, "race_se_hit_cray.wav ", 1.0f, 0},  // 63
    {kFormat, kBase, "race_se_road_zebla.wav ", 1.0f, 0},  // 64
    {kFormat, kBase, "race_se_road_gap.wav ", 1.0f, 0},  // 65
    {kFormat, kBase, "race_se_bump_pavement.wav ", 1.0f, 0},  // 66
    {kFormat, kBase, "race_se_break_pylon.wav ", 1.0f, 0},  // 67
    {kFormat, kBase, "race_se_break_pylon_on.wav ", 1.0f, 0},  // 68
    {kFormat, kBase, "race_se_break_poul_cone.wav ", 1.0f, 0},  // 69
    {kFormat, kBase, "race_se_break_poul_cone_on.wav ", 1.0f, 0},  // 70
    {kFormat, kBase, "race_se_break_safetydrum_low.wav ", 1.0f, 0},  // 71
    {kFormat, kBase, "race_se_break_safetydrum_hi.wav ", 1.0f, 0},  // 72
    {kFormat, kBase, "race_se_break_safetydrum_on.wav ", 1.0f, 0},  // 73
    {kFormat, kBase, "race_se_break_barricade.wav ", 1.0f, 0},  // 74
    {kFormat, kBase, "race_se_break_barricade_on.wav ", 1.0f, 0},  // 75
    {kFormat, kBase, "race_se_break_fence_low.wav ", 1.0f, 0},  // 76
    {kFormat, kBase, "race_se_break_fence_hi.wav ", 1.0f, 0},  // 77
    {kFormat, kBase, "race_se_break_fence_on.wav ", 1.0f, 0},  // 78
    {kFormat, kBase, "race_se_break_guide_map_low.wav ", 1.0f, 0},  // 79
    {kFormat, kBase, "race_se_break_guide_map_on.wav ", 1.0f, 0},  // 80
    {kFormat, kBase, "race_se_break_newspaper_low.wav ", 1.0f, 0},  // 81
    {kFormat, kBase, "race_se_break_newspaper_hi.wav ", 1.0f, 0},  // 82
    {kFormat, kBase, "race_se_break_newspaper_on.wav ", 1.0f, 0},  // 83
    {kFormat, kBase, "race_se_break_trash_can_a.wav ", 1.0f, 0},  // 84
    {kFormat, kBase, "race_se_break_trash_can_a_on.wav ", 1.0f, 0},  // 85
    {kFormat, kBase, "race_se_break_trash_can_b_low.wav ", 1.0f, 0},  // 86
    {kFormat, kBase, "race_se_break_trash_can_b_hi.wav ", 1.0f, 0},  // 87
    {kFormat, kBase, "race_se_break_trash_can_b_on.wav ", 1.0f, 0},  // 88
    {kFormat, kBase, "race_se_break_road_sign_cross.wav ", 1.0f, 0},  // 89
    {kFormat, kBase, "race_se_break_road_sign_cross_on.wav ", 1.0f, 0},  // 90
    {kFormat, kBase, "race_se_break_fireplug.wav ", 1.0f, 1},  // 91
    {kFormat, kBase, "race_se_break_fireplug_on.wav ", 1.0f, 1},  // 92
    {kFormat, kBase, "race_se_break_fireplug_water.wav ", 1.0f, 1},  // 93
    {kFormat, kBase, "race_se_break_grass.wav ", 1.0f, 0},  // 94
    {kFormat, kBase, "race_se_break_bench_on.wav ", 1.0f, 0},  // 95
    {kFormat, kBase, "race_se_break_bench_low.wav ", 1.0f, 0},  // 96
    {kFormat, kBase, "race_se_break_bench_hi.wav ", 1.0f, 0},  // 97
    {kFormat, kBase, "race_se_break_busstop_low.wav ", 1.0f, 0},  // 98
    {kFormat, kBase, "race_se_break_busstop_hi.wav ", 1.0f, 0},  // 99
    {kFormat, kBase, "race_se_break_busstop_on.wav ", 1.0f, 0},  // 100
    {kFormat, kBase, "race_se_break_carton_low.wav ", 1.0f, 0},  // 101
    {kFormat, kBase, "race_se_break_carton_on.wav ", 1.0f, 0},  // 102
    {kFormat, kBase, "race_se_break_public_telephone_low.wav ", 1.0f, 0},  // 103
    {kFormat, kBase, "race_se_break_public_telephone_hi.wav ", 1.0f, 0},  // 104
    {kFormat, kBase, "race_se_break_public_telephone_on.wav ", 1.0f, 0},  // 105
    {kFormat, kBase, "race_se_break_bicycle.wav ", 1.0f, 0},  // 106
    {kFormat, kBase, "race_se_break_bicycle_on.wav ", 1.0f, 0},  // 107
    {kFormat, kBase, "system_se_attract_1.wav ", 1.0f, 0},  // 108
    {kFormat, kBase, "VT_01.wav", 1.0f, 0},  // 109
    {kFormat, kBase, "VT_02.wav", 1.0f, 0},  // 110
    {kFormat, kBase, "VAT_01.wav", 1.0f, 0},  // 111
    {kFormat, kBase, "VAT_02.wav", 1.0f, 0},  // 112
    {kFormat, kBase, "VAT_03.wav", 1.0f, 0},  // 113
    {kFormat, kBase, "VAT_04.wav", 1.0f, 0},  // 114
    {kFormat, kBase, "VAT_05.wav", 1.0f, 0},  // 115
    {kFormat, kBase, "VAT_06.wav", 1.0f, 0},  // 116
    {kFormat, kBase, "VAT_07.wav", 1.0f, 0},  // 117
    {kFormat, kBase, "VGVS_01.wav", 1.0f, 0},  // 118
    {kFormat, kBase, "VGVS_02.wav", 1.0f, 0},  // 119
    {kFormat, kBase, "VGS1_01.wav", 1.0f, 0},  // 120
    {kFormat, kBase, "VGS1_02.wav", 1.0f, 0},  // 121
    {kFormat, kBase, "VGS1_03.wav", 1.0f, 0},  // 122
    {kFormat, kBase, "VGS1_04.wav", 1.0f, 0},  // 123
    {kFormat, kBase, "VGS1_05.wav", 1.0f, 0},  // 124
    {kFormat, kBase, "VGS1_06.wav", 1.0f, 0},  // 125
    {kFormat, kBase, "VGS1_07.wav", 1.0f, 0},  // 126
    {kFormat, kBase, "VGS1_08.wav", 1.0f, 0},  // 127
    {kFormat, kBase, "VGS1_09.wav", 1.0f, 0},  // 128
    {kFormat, kBase, "VGS1_10.wav", 1.0f, 0},  // 129
    {kFormat, kBase, "VGS1_11.wav", 1.0f, 0},  // 130
    {kFormat, kBase, "VGS2_01.wav", 1.0f, 0},  // 131
    {kFormat, kBase, "VGS2_02.wav", 1.0f, 0},  // 132
    {kFormat, kBase, "VGS2_03.wav", 1.0f, 0},  // 133
    {kFormat, kBase, "VGS3_01.wav", 1.0f, 0},  // 134
    {kFormat, kBase, "VGS3_02.wav", 1.0f, 0},  // 135
    {kFormat, kBase, "VGS3_03.wav", 1.0f, 0},  // 136
    {kFormat, kBase, "VGS3_04.wav", 1.0f, 0},  // 137
    {kFormat, kBase, "VGS3_05.wav", 1.0f, 0},  // 138
    {kFormat, kBase, "VPININ_01.wav", 1.0f, 0},  // 139
    {kFormat, kBase, "VPININ_02.wav", 1.0f, 0},  // 140
    {kFormat, kBase, "VPININ_03.wav", 1.0f, 0},  // 141
    {kFormat, kBase, "VPININ_04.wav", 1.0f, 0},  // 142
    {kFormat, kBase, "VPININ_05.wav", 1.0f, 0},  // 143
    {kFormat, kBase, "VPININ_06.wav", 1.0f, 0},  // 144
    {kFormat, kBase, "VPININ_07.wav", 1.0f, 0},  // 145
    {kFormat, kBase, "VPININ_08.wav", 1.0f, 0},  // 146
    {kFormat, kBase, "VPROF_01.wav", 1.0f, 0},  // 147
    {kFormat, kBase, "VPHOT_01.wav", 1.0f, 0},  // 148
    {kFormat, kBase, "VPHOT_02.wav", 1.0f, 0},  // 149
    {kFormat, kBase, "VPHOT_03.wav", 1.0f, 0},  // 150
    {kFormat, kBase, "VPHOT_04.wav", 1.0f, 0},  // 151
    {kFormat, kBase, "VPHOT_05.wav", 1.0f, 0},  // 152
    {kFormat, kBase, "VPHOT_06.wav", 1.0f, 0},  // 153
    {kFormat, kBase, "VPHOT_07.wav", 1.0f, 0},  // 154
    {kFormat, kBase, "VPHOT_08.wav", 1.0f, 0},  // 155
    {kFormat, kBase, "VGRR_01.wav", 1.0f, 0},  // 156
    {kFormat, kBase, "VGRR_02.wav", 1.0f, 0},  // 157
    {kFormat, kBase, "VGRR_03.wav", 1.0f, 0},  // 158
    {kFormat, kBase, "VGRR_04.wav", 1.0f, 0},  // 159
    {kFormat, kBase, "VWAIT_01.wav", 1.0f, 0},  // 160
    {kFormat, kBase, "VWAIT_02.wav", 1.0f, 0},  // 161
    {kFormat, kBase, "VWAIT_03.wav", 1.0f, 0},  // 162
    {kFormat, kBase, "VWAIT_04.wav", 1.0f, 0},  // 163
    {kFormat, kBase, "VWAIT_05.wav", 1.0f, 0},  // 164
    {kFormat, kBase, "VDUP_01.wav", 1.0f, 0},  // 165
    {kFormat, kBase, "VDUP_02.wav", 1.0f, 0},  // 166
    {kFormat, kBase, "VDUP_03.wav", 1.0f, 0},  // 167
    {kFormat, kBase, "VDUP_04.wav", 1.0f, 0},  // 168
    {kFormat, kBase, "VDUP_05.wav", 1.0f, 0},  // 169
    {kFormat, kBase, "VDUP_06.wav", 1.0f, 0},  // 170
    {kFormat, kBase, "VDUP_07.wav", 1.0f, 0},  // 171
    {kFormat, kBase, "VDUP_08.wav", 1.0f, 0},  // 172
    {kFormat, kBase, "VDUP_09.wav", 1.0f, 0},  // 173
    {kFormat, kBase, "VDUP_10.wav", 1.0f, 0},  // 174
    {kFormat, kBase, "VDUP_11.wav", 1.0f, 0},  // 175
    {kFormat, kBase, "VDUP_12.wav", 1.0f, 0},  // 176
    {kFormat, kBase, "VHG_01.wav", 1.0f, 0},  // 177
    {kFormat, kBase, "VHG_02.wav", 1.0f, 0},  // 178
    {kFormat, kBase, "VHG_03.wav", 1.0f, 0},  // 179
    {kFormat, kBase, "VHG_04.wav", 1.0f, 0},  // 180
    {kFormat, kBase, "VPINEN_01.wav", 1.0f, 0},  // 181
    {kFormat, kBase, "VPINEN_02.wav", 1.0f, 0},  // 182
    {kFormat, kBase, "VPINEN_03.wav", 1.0f, 0},  // 183
    {kFormat, kBase, "VPINEN_04.wav", 1.0f, 0},  // 184
    {kFormat, kBase, "VCONT_01.wav", 1.0f, 0},  // 185
    {kFormat, kBase, "VRACE_01.wav", 1.0f, 0},  // 186
    {kFormat, kBase, "VRACE_02.wav", 1.0f, 0},  // 187
    {kFormat, kBase, "VRACE_03.wav", 1.0f, 0},  // 188
    {kFormat, kBase, "VRACE_04.wav", 1.0f, 0},  // 189
    {kFormat, kBase, "VRACE_05.wav", 1.0f, 0},  // 190
    {kFormat, kBase, "VRACE_06.wav", 1.0f, 0},  // 191
    {kFormat, kBase, "VRACE_07.wav", 1.0f, 0},  // 192
    {kFormat, kBase, "VRACE_08.wav", 1.0f, 0},  // 193
    {kFormat, kBase, "VRACE_09.wav", 1.0f, 0},  // 194
    {kFormat, kBase, "VRACE_10.wav", 1.0f, 0},  // 195
    {kFormat, kBase, "VRACE_11.wav", 1.0f, 0},  // 196
    {kFormat, kBase, "VRACE_12.wav", 1.0f, 0},  // 197
    {kFormat, kBase, "VRACE_13.wav", 1.0f, 0},  // 198
    {kFormat, kBase, "VRACE_14.wav", 1.0f, 0},  // 199
    {kFormat, kBase, "VRACE_15.wav", 1.0f, 0},  // 200
    {kFormat, kBase, "VRACE_16.wav", 1.0f, 0},  // 201
    {kFormat, kBase, "VRACE_17.wav", 1.0f, 0},  // 202
    {kFormat, kBase, "VRACE_18.wav", 1.0f, 0},  // 203
    {kFormat, kBase, "VRACE_19.wav", 1.0f, 0},  // 204
    {kFormat, kBase, "VRACE_20.wav", 1.0f, 0},  // 205
    {kFormat, kBase, "VRACE_21.wav", 1.0f, 0},  // 206
    {kFormat, kBase, "VRACE_22.wav", 1.0f, 0},  // 207
    {kFormat, kBase, "VRACE_23.wav", 1.0f, 0},  // 208
    {kFormat, kBase, "VRACE_24.wav", 1.0f, 0},  // 209
    {kFormat, kBase, "VRACE_25.wav", 1.0f, 0},  // 210
    {kFormat, kBase, "VRACE_26.wav", 1.0f, 0},  // 211
    {kFormat, kBase, "VRACE_27.wav", 1.0f, 0},  // 212
    {kFormat, kBase, "VRACE_28.wav", 1.0f, 0},  // 213
    {kFormat, kBase, "VRACE_29.wav", 1.0f, 0},  // 214
    {kFormat, kBase, "VRACE_30.wav", 1.0f, 0},  // 215
    {kFormat, kBase, "VERROR_01.wav", 1.0f, 0},  // 216
};

// Eighteen rows, numbered from 0 like the car loops. LoopSndLoad copies base frequency and volume
// from here into the loop's work slot, so a change to a row reaches a sound only after the next
// load. The 0 in the last column has no effect on loops: they are started and refreshed with a
// position in any case.
stSoundDesc const loop_se_table[clAudioDataManage::LOOP_TABLE_NUM] = {
    {kFormat, kBase, "air11.wav", 1.0f, 0},
    {kFormat, kBase, "turbin11.wav", 1.0f, 0},
    {kFormat, kBase, "roter.wav", 1.0f, 0},
    {kFormat, kBase, "brake.wav", 1.0f, 0},
    {kFormat, kBase, "drift.wav", 1.0f, 0},
    {kFormat, kBase, "wheel_spin.wav", 1.0f, 0},
    {kFormat, kBase, "garigari.wav", 1.0f, 0},
    {kFormat, kBase, "spark.wav", 1.0f, 0},
    {kFormat, kBase, "rab_wall.wav", 1.0f, 0},
    {kFormat, kBase, "nitro_working01.wav", 1.0f, 0},
    {kFormat, kBase, "nitro_working02.wav", 1.0f, 0},
    {kFormat, kBase, "nitro_working03.wav", 1.0f, 0},
    {kFormat, kBase, "race_se_nitro_run.wav", 1.0f, 0},
    {kFormat, kBase, "race_se_nitro_fire.wav", 1.0f, 0},
    {kFormat, kBase, "race_se_road_concrete.wav", 1.0f, 0},
    {kFormat, kBase, "race_se_road_dead_leaf.wav", 1.0f, 0},
    {kFormat, kBase, "race_se_road_iron_plate.wav", 1.0f, 0},
    {kFormat, kBase, "race_se_road_snow.wav", 1.0f, 0},
};

// The one row serves all "other" slots, which differ only in their position, volume factor and
// frequency offset.
stSoundDesc const other_se_table[1] = {
    {kFormat, kBase, "other1.wav", 1.0f, 0},
};

// Forty-eight rows in six blocks of eight, one block per engine set. Within a block the first four
// rows belong to engine layers 0 to 3 and the next four to muffler layers 4 to 7, so the row is 8
// * set + layer. Set 2, layer 5 is row 21, v6_m12.wav. Only the base frequency is read when an
// engine is loaded; the volume comes from the curves.
stSoundDesc const wave_eng_table[clAudioDataManage::ENGINE_WAVE_ROWS] = {
    {kFormat, kBase, "v10_e11.wav", 1.0f, 0},
    {kFormat, kBase, "v10_e12.wav", 1.0f, 0},
    {kFormat, kBase, "v10_e13.wav", 1.0f, 0},
    {kFormat, kBase, "v10_e14.wav", 1.0f, 0},
    {kFormat, kBase, "v10_m11.wav", 1.0f, 0},
    {kFormat, kBase, "v10_m12.wav", 1.0f, 0},
    {kFormat, kBase, "v10_m13.wav", 1.0f, 0},
    {kFormat, kBase, "v10_m14.wav", 1.0f, 0},
    {kFormat, kBase, "v8_e11.wav", 1.0f, 0},
    {kFormat, kBase, "v8_e12.wav", 1.0f, 0},
    {kFormat, kBase, "v8_e13.wav", 1.0f, 0},
    {kFormat, kBase, "v8_e14.wav", 1.0f, 0},
    {kFormat, kBase, "v8_m11.wav", 1.0f, 0},
    {kFormat, kBase, "v8_m12.wav", 1.0f, 0},
    {kFormat, kBase, "v8_m13.wav", 1.0f, 0},
    {kFormat, kBase, "v8_m14.wav", 1.0f, 0},
    {kFormat, kBase, "v6_e11.wav", 1.0f, 0},
    {kFormat, kBase, "v6_e12.wav", 1.0f, 0},
    {kFormat, kBase, "v6_e13.wav", 1.0f, 0},
    {kFormat, kBase, "v6_e14.wav", 1.0f, 0},
    {kFormat, kBase, "v6_m11.wav", 1.0f, 0},
    {kFormat, kBase, "v6_m12.wav", 1.0f, 0},
    {kFormat, kBase, "v6_m13.wav", 1.0f, 0},
    {kFormat, kBase, "v6_m14.wav", 1.0f, 0},
    {kFormat, kBase, "s6_e11.wav", 1.0f, 0},
    {kFormat, kBase, "s6_e12.wav", 1.0f, 0},
    {kFormat, kBase, "s6_e13.wav", 1.0f, 0},
    {kFormat, kBase, "s6_e14.wav", 1.0f, 0},
    {kFormat, kBase, "s6_m11.wav", 1.0f, 0},
    {kFormat, kBase, "s6_m12.wav", 1.0f, 0},
    {kFormat, kBase, "s6_m13.wav", 1.0f, 0},
    {kFormat, kBase, "s6_m14.wav", 1.0f, 0},
    {kFormat, kBase, "s4_e11.wav", 1.0f, 0},
    {kFormat, kBase, "s4_e12.wav", 1.0f, 0},
    {kFormat, kBase, "s4_e13.wav", 1.0f, 0},
    {kFormat, kBase, "s4_e14.wav", 1.0f, 0},
    {kFormat, kBase, "s4_m11.wav", 1.0f, 0},
    {kFormat, kBase, "s4_m12.wav", 1.0f, 0},
    {kFormat, kBase, "s4_m13.wav", 1.0f, 0},
    {kFormat, kBase, "s4_m14.wav", 1.0f, 0},
    {kFormat, kBase, "rt_e11.wav", 1.0f, 0},
    {kFormat, kBase, "rt_e12.wav", 1.0f, 0},
    {kFormat, kBase, "rt_e13.wav", 1.0f, 0},
    {kFormat, kBase, "rt_e14.wav", 1.0f, 0},
    {kFormat, kBase, "rt_m11.wav", 1.0f, 0},
    {kFormat, kBase, "rt_m12.wav", 1.0f, 0},
    {kFormat, kBase, "rt_m13.wav", 1.0f, 0},
    {kFormat, kBase, "rt_m14.wav", 1.0f, 0},
};

// Builds the row for set s: its own engine curves, its own muffler curves and its eight
// consecutive wave rows. ENGINE_TYPE_ROW(2) gives 2, 2 and rows 16 to 23. The argument is not
// bracketed, so pass a plain number: 1 + 1 would turn 8 * s into 8 * 1 + 1.
#define ENGINE_TYPE_ROW(s) {s, s, {8 * s, 8 * s + 1, 8 * s + 2, 8 * s + 3, 8 * s + 4, 8 * s + 5, 8 * s + 6, 8 * s + 7}}
// The step between a set and its data. Each set uses its own curves and waves here, but since
// EngSndLoad goes through this table, a set can borrow another's curves by changing one number. A
// wave row of -1 would mark a layer without a wave; no row here uses it.
stEngineType const engine_type_table[clAudioDataManage::ENGINE_SET_NUM] = {
    ENGINE_TYPE_ROW(0), ENGINE_TYPE_ROW(1), ENGINE_TYPE_ROW(2), ENGINE_TYPE_ROW(3), ENGINE_TYPE_ROW(4), ENGINE_TYPE_ROW(5),
};
#undef ENGINE_TYPE_ROW

// One line per engine set with the curves of layers 0 to 3. Each curve lists fadeIn, full,
// pitchBase, fadeOut and silent in rpm; pitchBase stands in the middle but is no part of the
// rising order of the other four. The layers overlap so that one blends into the next. For set 0
// at 5828 rpm, before the loudness curve, layer 0 has level 2951, layer 1 is fading out at 2500,
// layer 2 is full at 5000 and layer 3 is coming in at 1481.
engine_table const engine_curve_table[clAudioDataManage::ENGINE_SET_NUM][clAudioDataManage::ENGINE_CURVE_ROWS] = {
    {{4500, 6750, 5967, 9000, 9000}, {0, 0, 3778, 5341, 6315}, {0, 5758, 4613, 6141, 9000}, {5550, 6488, 5308, 9000, 9000}},
    {{0, 0, 3496, 9000, 9000}, {0, 2274, 4528, 2741, 3715}, {2016, 3158, 5363, 3541, 9000}, {2950, 3888, 6058, 9000, 9000}},
    {{2500, 5500, 4051, 9000, 9000}, {0, 0, 2564, 9000, 9000}, {0, 2437, 3666, 3563, 9000}, {1875, 4687, 4490, 9000, 9000}},
    {{2750, 5750, 5536, 9000, 9000}, {0, 0, 3335, 9000, 9000}, {0, 2687, 4155, 3813, 9000}, {2125, 4937, 4955, 9000, 9000}},
    {{2514, 5514, 3929, 9000, 9000}, {0, 0, 2442, 9000, 9000}, {0, 2451, 3544, 3577, 9000}, {1889, 4701, 4368, 9000, 9000}},
    {{2500, 5500, 7216, 9000, 9000}, {0, 0, 4893, 9000, 9000}, {0, 2437, 5734, 3563, 9000}, {1875, 4687, 6296, 9000, 9000}},
};

// Same layout for layers 4 to 7, where row 0 belongs to layer 4. The level found here is scaled
// again by the player's muffler level, so these layers also react to the accelerator and gear
// shifts. For set 0, row 1 at 2311 rpm the level is 2500, the loudness curve makes it 4124, and a
// muffler level of 1000 leaves 824. No curve in either table reaches beyond 9000 rpm, so above
// that speed every layer falls silent.
engine_table const muffler_table[clAudioDataManage::ENGINE_SET_NUM][clAudioDataManage::ENGINE_CURVE_ROWS] = {
    {{0, 0, 2725, 9000, 9000}, {0, 4622, 3755, 5131, 6166}, {4365, 5632, 4758, 6025, 9000}, {5382, 6307, 6123, 9000, 9000}},
    {{0, 0, 3475, 9000, 9000}, {0, 2272, 4505, 2781, 3816}, {2015, 3282, 5508, 3675, 9000}, {3032, 3957, 6873, 9000, 9000}},
    {{2500, 5500, 6914, 9000, 9000}, {0, 0, 4445, 9000, 9000}, {0, 2437, 5166, 3563, 9000}, {1875, 4687, 5915, 9000, 9000}},
    {{2750, 5750, 6921, 9000, 9000}, {0, 0, 4452, 9000, 9000}, {0, 2687, 5173, 3813, 9000}, {2125, 4937, 5922, 9000, 9000}},
    {{2500, 5500, 7974, 9000, 9000}, {0, 0, 5626, 9000, 9000}, {0, 2437, 6379, 3563, 9000}, {1875, 4687, 7027, 9000, 9000}},
    {{2500, 5500, 7245, 9000, 9000}, {0, 0, 4697, 9000, 9000}, {0, 2437, 5989, 3563, 9000}, {1875, 4687, 6062, 9000, 9000}},
};

// Pairs of car kind and engine set. Nine kinds share six sets: kinds 0, 2 and 4 use set 0, and
// kinds 1 and 3 use set 1. The second number must stay within 0 to 5, because EngSndLoad refuses
// any other set.
stEngineSoundList const ENGINE_SOUND_LIST[clAudioDataManage::ENGINE_SOUND_LIST_NUM] = {
    {0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 3}, {6, 2}, {7, 5}, {8, 4},
};

// The normal and the reverb bank file of each set, relative to the root folder that clAudioControl
// puts in front. A layer keeps its tone number when reverb is switched, so both files of a pair
// must hold the eight layers in the same order.
stEngineBank const engine_bank_table[clAudioDataManage::ENGINE_SET_NUM] = {
    {"data/sound/sample/ENGINE_00.zvb", "data/sound/sample/ENGINE_00_REV.zvb"},
    {"data/sound/sample/ENGINE_01.zvb", "data/sound/sample/ENGINE_01_REV.zvb"},
    {"data/sound/sample/ENGINE_02.zvb", "data/sound/sample/ENGINE_02_REV.zvb"},
    {"data/sound/sample/ENGINE_03.zvb", "data/sound/sample/ENGINE_03_REV.zvb"},
    {"data/sound/sample/ENGINE_04.zvb", "data/sound/sample/ENGINE_04_REV.zvb"},
    {"data/sound/sample/ENGINE_05.zvb", "data/sound/sample/ENGINE_05_REV.zvb"},
};

}  // namespace

// Request id, base frequency and volume of each car loop. These arrays are static, so they outlive
// any clAudioControl and would be shared by two of them; its constructor clears the ids for that
// reason.
stWorkSlot clAudioDataManage::ms_workLoop[LOOP_TABLE_NUM];
// The same state for the "other" slots, indexed by slot and not by table row, since all slots
// share one row.
stWorkSlot clAudioDataManage::ms_workOther[WORK_OTHER_NUM];
// One entry per one-shot number holding only the id of its newest voice. Nothing else is kept
// because volume and pitch are fixed at the request.
stWorkOneshot clAudioDataManage::ms_workOneshot[ONESHOT_TABLE_NUM];
// Per engine slot: the voices, tones and base frequencies of the eight layers, the curve pointers
// and the muffler state. The curve pointers refer to the constant tables above, so they never
// dangle and nobody frees them.
engine_player clAudioDataManage::ms_workPlayer[WORK_ENGINE_NUM];

// Here n is a table row, while in GetLoopDescPtr it is a loop slot. LoopSndLoad can pair a slot
// with a different row.
stSoundDesc const* clAudioDataManage::GetLoopWaveDescPtr(int n) { return &loop_se_table[n]; }
// Ignores the row, so each one the caller accepts leads to the same sound and the index cannot
// leave the one-row table.
stSoundDesc const* clAudioDataManage::GetOtherWaveDescPtr(int) { return &other_se_table[0]; }
// Also consulted by update() for each one-shot every frame, to see whether the sound follows a
// position.
stSoundDesc const* clAudioDataManage::GetOneshotWaveDescPtr(int n) { return &oneshot_se_table[n]; }
// Returns the live work entry, not a copy: what is written through the pointer is what the next
// update() uses.
stWorkSlot* clAudioDataManage::GetLoopDescPtr(int n) { return &ms_workLoop[n]; }
stWorkSlot* clAudioDataManage::GetOtherDescPtr(int n) { return &ms_workOther[n]; }
// The entry's id is 0 when the last request was refused or OneshotSndStop has released the voice.
// An id left by a sound that ended by itself stays until the next request.
stWorkOneshot* clAudioDataManage::GetOneshotDescPtr(int n) { return &ms_workOneshot[n]; }

// Takes a row of the whole engine wave table, not a layer. The row comes from a type's waveRow and
// must not be -1, which EngSndLoad tests before calling.
stSoundDesc const* clAudioDataManage::GetWaveDescPtr(int row) { return &wave_eng_table[row]; }
// The rows of one set lie next to each other, so a pointer to row 0 can be indexed up to 3. Going
// further would run into the next set's curves.
engine_table const* clAudioDataManage::GetEngineDescPtr(int set, int row) { return &engine_curve_table[set][row]; }
// Works like GetEngineDescPtr. The caller takes 4 from the layer number first, because muffler
// layer 4 is row 0 here.
engine_table const* clAudioDataManage::GetMufflerDescPtr(int set, int row) { return &muffler_table[set][row]; }
// The set must be 0 to 5; EngSndLoad checks this before it asks for the type or the banks.
stEngineType const* clAudioDataManage::GetTypeDescPtr(int set) { return &engine_type_table[set]; }
// Gives write access to the slot's player. The engine calls of clAudioControl all go through this
// pointer, so the state one of them leaves, such as the accelerator flag, is what the next one
// finds.
engine_player* clAudioDataManage::GetPlayerDescPtr(int slot) { return &ms_workPlayer[slot]; }

// A reference into a constant table, valid for the whole run. The paths lack the root folder and
// cannot be opened as they are unless the working directory is the root.
stEngineBank const& clAudioDataManage::EngineBank(int set) { return engine_bank_table[set]; }
// The argument is a position in the list, not a car kind. The two agree at present because the
// kinds are listed in order from 0; to look up by kind, use getEngineType.
stEngineSoundList const& clAudioDataManage::EngineSoundList(int row) { return ENGINE_SOUND_LIST[row]; }

// Finds the engine set to hand to EngSndLoad for a car. It compares the stored kinds instead of
// indexing, so the list may have gaps or a different order. Kind 5 gives set 3, and kind 8 gives
// set 4.
int getEngineType(int carKind) {
    for (stEngineSoundList const& row : ENGINE_SOUND_LIST) {
        // The first match wins, so a second row for the same kind would have no effect.
        if (row.carKind == carKind) return row.engineSet;
    }
    // An unknown kind gives -1 and not a default engine. EngSndLoad refuses a negative set and
    // returns 0, so the value can be passed on without a check, but the slot then keeps whatever
    // it had loaded before.
    return -1;
}

}  // namespace nsAudio
