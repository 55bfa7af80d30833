#pragma once

#include <cstdint>

// Program-wide switches of the model renderer. Each setter returns the previous value, so that a
// caller can restore it after its draws. Main thread only.

// Shader passes and shader units of material setup are used only while this is on (default on).
bool SetUseShaderFlag(bool on);
bool GetUseShaderFlag();

// The node tree multiplies each node's local matrix only while this is on (default on).
bool SetCalcPostureMatrix(bool on);
bool GetCalcPostureMatrix();

// ANDed with material flags to allow their specular and environment features (default all bits).
std::uint32_t SetMaterialMask(std::uint32_t mask);
std::uint32_t GetMaterialMask();

// Constant colour of the LDR combiner stage of the fixed pipeline (default 0.5).
float SetLDRScaleFromFixedPipeline(float scale);
float GetLDRScaleFromFixedPipeline();
