/*
 * Gives the two skin types fixed 32-bit values, 0 and 1.
 */
#pragma once
#include <cstdint>

enum class GameSkinType : int32_t { TypeA = 0, TypeB = 1 };
