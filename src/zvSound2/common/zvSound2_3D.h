/*
 * Declares the calls that turn listener and emitter geometry into playback parameters. A
 * configuration image is handed over first, and its entries, picked by the number n, can then be
 * read or changed one by one. The GetParameter calls compute a result record without touching a
 * voice. The key-on calls start a voice and hand back a request id, and the update and key-off
 * calls take that id. Almost every call returns an int32_t code, so results travel through the
 * last pointer argument.
 */
#pragma once

#include "zvSound2/common/CzvSound2Config3D.h"
#include "zvSound2/common/CzvSound2_3DSurround.h"
#include "zvSound2/common/zvSound2Math.h"
#include "zvSound2/common/zvSound2_3DResult.h"

#include <cstddef>
#include <cstdint>

// A forward declaration is enough because only pointers to the type are passed here. A caller that
// fills one in needs the full definition.
struct ZVS_SOUND2_TONE_KEYON_PARAM;
// The const belongs to the listener, not to the pointer. Writing "zvLis const" would only freeze
// the pointer variable, so read-only access is already part of the name.
typedef ZVS_SOUND2_3D_LISTENER const* zvLis;
typedef ZVS_SOUND2_3D_EMITTER const* zvEmi;

// Start and end of the 3-D module; the image is the contents of "config_3d.bin".
int32_t zvSound2_3DInit(void const* config3D, size_t size);
// The void pointer carries no length, so the size must describe the same image as the pointer.
int32_t zvSound2_3DSetConfig(void const* config3D, size_t size);
int32_t zvSound2_3DQuit();

int32_t zvSound2_3DSetGameRange(float value);
int32_t zvSound2_3DSetSonicSpeed(float value);
int32_t zvSound2_3DSetDopplerLimit(float value);
int32_t zvSound2_3DSetDynamicsRate(float value);
// The argument is in milliseconds, not seconds: at 60 frames a second one frame is about 16.67.
int32_t zvSound2_3DSetFrameTime(float ms);
// These getters return the value itself and have no separate code for failure, unlike the setters
// above.
float zvSound2_3DGetGameRange();
float zvSound2_3DGetSonicSpeed();
float zvSound2_3DGetDopplerLimit();
float zvSound2_3DGetDynamicsRate();
int32_t zvSound2_3DGetTableNum();

// Passes the whole record of entry n. To change one field this way, read the record, edit it and
// write it back, or the other fields are replaced too. The generated pairs below reach a single
// column or value.
int32_t zvSound2_3DSetConfigParam(int32_t n, ZVS_SOUND2_3D_CONFIG_PARAM const* param);
int32_t zvSound2_3DGetConfigParam(int32_t n, ZVS_SOUND2_3D_CONFIG_PARAM* param);
// One use declares a setter and a getter: TableVolume becomes zvSound2_3DSetTableVolume and
// zvSound2_3DGetTableVolume. The semicolons are inside the macro, so the uses have none. The float
// pointers carry no element count, so the array must be long enough for a full column.
#define ZV_3D_COLUMN_DECL(Name)                                  \
    int32_t zvSound2_3DSet##Name(int32_t n, float const* values); \
    int32_t zvSound2_3DGet##Name(int32_t n, float* values);
// The full function names are pasted together and do not appear in the text, so search for the
// part in brackets. A new line here only declares a pair; its two functions still have to be
// defined.
ZV_3D_COLUMN_DECL(TableDistance)
ZV_3D_COLUMN_DECL(TableVolume)
ZV_3D_COLUMN_DECL(TableReverb)
ZV_3D_COLUMN_DECL(TableLfeVolume)
ZV_3D_COLUMN_DECL(TableLowPassFilter)
ZV_3D_COLUMN_DECL(TableHighPassFilter)
ZV_3D_COLUMN_DECL(TablePriority)
#undef ZV_3D_COLUMN_DECL
#define ZV_3D_VALUE_DECL(Name)                            \
    int32_t zvSound2_3DSet##Name(int32_t n, float value); \
    float zvSound2_3DGet##Name(int32_t n);
ZV_3D_VALUE_DECL(RadiusDistance)
ZV_3D_VALUE_DECL(ConeInnerAngle)
ZV_3D_VALUE_DECL(ConeOuterAngle)
ZV_3D_VALUE_DECL(ConeGain)
ZV_3D_VALUE_DECL(ConePanOffset)
ZV_3D_VALUE_DECL(DynamicsThreshold)
#undef ZV_3D_VALUE_DECL

// Speaker angles of the surround panner; they work without the calculator.
CzvSound2_3DSurround& _zvSound2_3DGetSurround();
int32_t zvSound2_3DSetSpeakerAngle(float l, float r, float c, float ls, float rs);
// The angles come back through a bare pointer without a count, so the caller must provide enough
// room beforehand. The setter takes five, in the order l, r, c, ls, rs.
int32_t zvSound2_3DGetSpeakerAngle(float* angles);
// Takes the same five angles, preceded by the mode they belong to. The mode is an integer and
// converts silently to float, so a forgotten mode shows up only as a wrong argument count.
int32_t zvSound2_3DSetSpeakerAngleMode(int32_t mode, float l, float r, float c, float ls, float rs);
int32_t zvSound2_3DGetSpeakerAngleMode(int32_t mode, float* angles);
// Changes one speaker of one mode. Mode and speaker are both plain integers, so swapping them
// still compiles.
int32_t zvSound2_3DSetSpeakerChAngleMode(int32_t mode, int32_t speaker, float angle);
int32_t zvSound2_3DGetSpeakerChAngleMode(int32_t mode, int32_t speaker, float* angle);
int32_t zvSound2_3DResetSpeakerAngleMode(int32_t mode);
// Default angles are whole numbers, while the other angle setters take floats. A float passed here
// is cut off without an error: 22.5f arrives as 22.
int32_t zvSound2_3DSetDefaultSpeakerAngleMode(int32_t mode, int32_t l, int32_t r, int32_t c, int32_t ls, int32_t rs);
int32_t zvSound2_3DGetDefaultSpeakerAngleMode(int32_t mode, int32_t* angles);
int32_t zvSound2_3DUpdateSpeakerAngle(int32_t mode);

int32_t zvSound2_3DGetParameter(zvLis listener, zvEmi emitter, int32_t n, float spDist, float centerSp,
                                ZVS_SOUND2_3D_RETPARAM* out);
// The wave channel count comes first because the result matrix has one row for each wave channel.
// stereoWide is an extra argument compared with the call above.
int32_t zvSound2_3DGetParameterChNum(int32_t waveChNum, zvLis listener, zvEmi emitter, int32_t n, float stereoWide,
                                     float spDist, float centerSp, ZVS_SOUND2_3D_RETPARAM* out);
int32_t zvSound2_3DGetVolume(zvLis listener, zvEmi emitter, int32_t n, float* volume);
int32_t zvSound2_3DGetVolDecibel(zvLis listener, zvEmi emitter, int32_t n, float* dB);
// Listener and emitter positions have the same type, so exchanging them compiles and reverses the
// direction between the two points.
int32_t zvSound2_3DGetConeAngle(zvVECTOR3 const* lisPos, zvVECTOR3 const* emiPos, zvVECTOR3 const* coneDir,
                                float* angle);
// The surround calls from here on start from an angle, not from positions, so the caller must have
// worked out the angle already. This one fills the plain parameter struct; the others fill the
// matrix struct.
int32_t zvSound2_3DGetSurroundVolume(float angle, float front, float center, ZVS_SOUND2_SURROUND_PARAM* out);
int32_t zvSound2_3DGetSurroundVolumeStereo(float angle, float stereoWide, float front, float center,
                                           ZVS_SOUND2_SURROUND_MATRIX_PARAM* out);
int32_t zvSound2_3DGetSurroundVolumeMatrix(float angle, float front, float center,
                                           ZVS_SOUND2_SURROUND_MATRIX_PARAM* out);
int32_t zvSound2_3DGetSurroundVolumeChNum(int32_t waveChNum, float angle, float stereoWide, float front, float center,
                                          float lfeVol, ZVS_SOUND2_SURROUND_MATRIX_PARAM* out);
int32_t zvSound2_3DLineGetPosition(zvLis listener, zvVECTOR3 const* p0, zvVECTOR3 const* p1, zvVECTOR3* out);
int32_t zvSound2_3DLineGetLength(zvLis listener, zvVECTOR3 const* p0, zvVECTOR3 const* p1, float* length);

// 3-D voices at a point; the request id is written to the last argument.
int32_t zvSound2_3DKeyOnID(int32_t bankId, int32_t tone, zvLis lis, zvVECTOR3 const* pos, zvVECTOR3 const* vel,
                           float cone, uint32_t* id);
// The Handle variants differ from the ID variants only in the first argument. Both are int32_t, so
// a handle passed to an ID call is not caught by the compiler.
int32_t zvSound2_3DKeyOnHandle(int32_t handle, int32_t tone, zvLis lis, zvVECTOR3 const* pos, zvVECTOR3 const* vel,
                               float cone, uint32_t* id);
// The volume is a float and the pitch next to it an integer. Exchanged arguments convert silently,
// and a volume of 0.5 would become a pitch of 0.
int32_t zvSound2_3DKeySetOnID(int32_t bankId, int32_t tone, float vol, int32_t pitch, zvLis lis, zvVECTOR3 const* pos,
                              zvVECTOR3 const* vel, float cone, uint32_t* id);
int32_t zvSound2_3DKeySetOnHandle(int32_t handle, int32_t tone, float vol, int32_t pitch, zvLis lis,
                                  zvVECTOR3 const* pos, zvVECTOR3 const* vel, float cone, uint32_t* id);
// The group follows the tone directly. In the KeySet variants it therefore stands before the
// volume, not at the end of the list.
int32_t zvSound2_3DKeyOnIDChgrp(int32_t bankId, int32_t tone, int32_t group, zvLis lis, zvVECTOR3 const* pos,
                                zvVECTOR3 const* vel, float cone, uint32_t* id);
int32_t zvSound2_3DKeyOnHandleChgrp(int32_t handle, int32_t tone, int32_t group, zvLis lis, zvVECTOR3 const* pos,
                                    zvVECTOR3 const* vel, float cone, uint32_t* id);
int32_t zvSound2_3DKeySetOnIDChgrp(int32_t bankId, int32_t tone, int32_t group, float vol, int32_t pitch, zvLis lis,
                                   zvVECTOR3 const* pos, zvVECTOR3 const* vel, float cone, uint32_t* id);
int32_t zvSound2_3DKeySetOnHandleChgrp(int32_t handle, int32_t tone, int32_t group, float vol, int32_t pitch,
                                       zvLis lis, zvVECTOR3 const* pos, zvVECTOR3 const* vel, float cone,
                                       uint32_t* id);
// A pointer to a key-on parameter struct takes the place of the separate volume and pitch.
int32_t zvSound2_3DKeySetParamOnID(int32_t bankId, int32_t tone, ZVS_SOUND2_TONE_KEYON_PARAM const* param, zvLis lis,
                                   zvVECTOR3 const* pos, zvVECTOR3 const* vel, float cone, uint32_t* id);
int32_t zvSound2_3DKeySetParamOnHandle(int32_t handle, int32_t tone, ZVS_SOUND2_TONE_KEYON_PARAM const* param,
                                       zvLis lis, zvVECTOR3 const* pos, zvVECTOR3 const* vel, float cone,
                                       uint32_t* id);
// Line sources: the voice sounds from the point of the segment nearest to the listener.
int32_t zvSound2_3DLineKeyOnID(int32_t bankId, int32_t tone, zvLis lis, zvVECTOR3 const* p0, zvVECTOR3 const* p1,
                               zvVECTOR3 const* vel, float cone, uint32_t* id);
// With a segment from (0,0,0) to (10,0,0), a listener at (4,3,0) hears the voice from (4,0,0). For
// a listener at (-2,3,0) the nearest point is the end (0,0,0), since the segment does not go on
// past its ends.
int32_t zvSound2_3DLineKeyOnHandle(int32_t handle, int32_t tone, zvLis lis, zvVECTOR3 const* p0, zvVECTOR3 const* p1,
                                   zvVECTOR3 const* vel, float cone, uint32_t* id);
int32_t zvSound2_3DLineKeySetOnID(int32_t bankId, int32_t tone, float vol, int32_t pitch, zvLis lis,
                                  zvVECTOR3 const* p0, zvVECTOR3 const* p1, zvVECTOR3 const* vel, float cone,
                                  uint32_t* id);
int32_t zvSound2_3DLineKeySetOnHandle(int32_t handle, int32_t tone, float vol, int32_t pitch, zvLis lis,
                                      zvVECTOR3 const* p0, zvVECTOR3 const* p1, zvVECTOR3 const* vel, float cone,
                                      uint32_t* id);
int32_t zvSound2_3DLineKeyOnIDChgrp(int32_t bankId, int32_t tone, int32_t group, zvLis lis, zvVECTOR3 const* p0,
                                    zvVECTOR3 const* p1, zvVECTOR3 const* vel, float cone, uint32_t* id);
int32_t zvSound2_3DLineKeyOnHandleChgrp(int32_t handle, int32_t tone, int32_t group, zvLis lis, zvVECTOR3 const* p0,
                                        zvVECTOR3 const* p1, zvVECTOR3 const* vel, float cone, uint32_t* id);
int32_t zvSound2_3DLineKeySetOnIDChgrp(int32_t bankId, int32_t tone, int32_t group, float vol, int32_t pitch,
                                       zvLis lis, zvVECTOR3 const* p0, zvVECTOR3 const* p1, zvVECTOR3 const* vel,
                                       float cone, uint32_t* id);
int32_t zvSound2_3DLineKeySetOnHandleChgrp(int32_t handle, int32_t tone, int32_t group, float vol, int32_t pitch,
                                           zvLis lis, zvVECTOR3 const* p0, zvVECTOR3 const* p1, zvVECTOR3 const* vel,
                                           float cone, uint32_t* id);
// The two end points replace the single position, and all other arguments keep the order of the
// point version.
int32_t zvSound2_3DLineKeySetParamOnID(int32_t bankId, int32_t tone, ZVS_SOUND2_TONE_KEYON_PARAM const* param,
                                       zvLis lis, zvVECTOR3 const* p0, zvVECTOR3 const* p1, zvVECTOR3 const* vel,
                                       float cone, uint32_t* id);
int32_t zvSound2_3DLineKeySetParamOnHandle(int32_t handle, int32_t tone, ZVS_SOUND2_TONE_KEYON_PARAM const* param,
                                           zvLis lis, zvVECTOR3 const* p0, zvVECTOR3 const* p1, zvVECTOR3 const* vel,
                                           float cone, uint32_t* id);

// The id is passed by value here, whereas key-on writes it through a pointer. Listener, position,
// velocity and cone are handed over again with each update, so the caller has to keep them at hand
// for as long as it moves the voice.
int32_t zvSound2_3DSetFxDecibelUpdate(uint32_t id, float vol, int32_t pitch, float fxDecibel, zvLis lis,
                                      zvVECTOR3 const* pos, zvVECTOR3 const* vel, float cone);
int32_t zvSound2_3DSetUpdate(uint32_t id, float vol, int32_t pitch, zvLis lis, zvVECTOR3 const* pos,
                             zvVECTOR3 const* vel, float cone);
// Takes no volume or pitch; use the SetUpdate form when those change as well.
int32_t zvSound2_3DUpdate(uint32_t id, zvLis lis, zvVECTOR3 const* pos, zvVECTOR3 const* vel, float cone);
// Needs both end points again, because the nearest point shifts whenever the listener or the
// segment moves.
int32_t zvSound2_3DLineSetUpdate(uint32_t id, float vol, int32_t pitch, zvLis lis, zvVECTOR3 const* p0,
                                 zvVECTOR3 const* p1, zvVECTOR3 const* vel, float cone);
int32_t zvSound2_3DLineUpdate(uint32_t id, zvLis lis, zvVECTOR3 const* p0, zvVECTOR3 const* p1, zvVECTOR3 const* vel,
                              float cone);
// The id alone identifies the voice, so no bank, tone or geometry is needed to stop it.
int32_t zvSound2_3DKeyOff(uint32_t id);
int32_t zvSound2_3DLineKeyOff(uint32_t id);
