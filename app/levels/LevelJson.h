#pragma once
#include <nlohmann/json.hpp>

#include "game/rules/LevelCheck.h"

// One level's object of `check --json`: the tool and the studio page answer alike.
nlohmann::ordered_json LevelJson(const LevelCheck& c);
