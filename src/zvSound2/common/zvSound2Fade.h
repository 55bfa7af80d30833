#pragma once

#include <cstdint>

// Linear fades of a request's program volume, one slot per voice channel, run by the tick.
int32_t zvSound2Fade(uint32_t id, float volume, int32_t ms);
int32_t zvSound2FadeKeyOff(uint32_t id, int32_t ms);
int32_t zvSound2FadeKeyOnHandle(int32_t handle, int32_t tone, float volume, int32_t ms, uint32_t* id);
int32_t zvSound2FadeKeySetOnHandle(int32_t handle, int32_t tone, float volume, float pan, int32_t pitch, int32_t ms,
                                   uint32_t* id);
int32_t zvSound2FadeKeyOnID(int32_t bankId, int32_t tone, float volume, int32_t ms, uint32_t* id);
int32_t zvSound2FadeKeySetOnID(int32_t bankId, int32_t tone, float volume, float pan, int32_t pitch, int32_t ms,
                               uint32_t* id);
int32_t zvSound2FadeStop(uint32_t id);
int32_t zvSound2FadeIsFinished(uint32_t id);
void _zvSound2FadeMain(uint32_t ms);
// Clears every fade (start-up and shutdown of the middleware).
void _zvSound2FadeReset();
