#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Runs the built tessora executable as a child process, the way outside tools do.
struct RunResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
  std::vector<nlohmann::json> dumps;  // every stdout line parsed as JSON
};

std::string TessoraBinary();
std::string FreshDir(const std::string& name);  // an empty folder under the test's temp space
void WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);
// `env` entries ("NAME=value") are set in the child after its default SDL_VIDEODRIVER=dummy.
RunResult RunTessora(const std::vector<std::string>& args, double timeoutSeconds = 120,
                     const std::vector<std::string>& env = {});
// Writes `script` next to the data folder and runs it headless with the shipped resources.
RunResult RunScript(const std::string& dir, const std::string& script, std::vector<std::string> extra = {});
// A level table of three copies of one record (its first line ",1,..." and five board
// rows, each ending in a line break): two skips reach the third, past the first levels'
// demonstration.
std::string ThreeLevelTable(const std::string& level);
// Writes `script` as dir/s.txt and runs it headless with dir as the resources (its
// LevelDesign.csv) and dir/data as the data folder.
RunResult RunWithTable(const std::string& dir, const std::string& script);
