// The game's half of the table readers: reading a resource text goes through the
// engine, the parsing itself stays pure (CSVtoData.cpp, CSVReader.cpp), so the level
// tool parses the same tables without the engine.
#include "engine/platform/Resources.h"
#include "game/level/CSVReader.h"
#include "game/level/CSVtoData.h"

std::vector<LevelData> CSVtoData::ReadLevelsInfo(std::string_view file) {
  return ParseLevelsInfo(eng::Resources::LoadText(file), file);
}

std::vector<LevelData> CSVtoData::ReadLevelsInfo5x5(std::string_view file) {
  return ParseLevelsInfo5x5(eng::Resources::LoadText(file), file);
}

std::vector<CSVReader::Record> CSVReader::Read(std::string_view file) {
  return ReadText(eng::Resources::LoadText(file));
}
