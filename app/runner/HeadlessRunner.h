#pragma once
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/runner/Script.h"
#include "engine/core/Runtime.h"

namespace runner {

// Plays a script on a runtime at a fixed step. Every pointer command runs the frames
// it needs, one frame per pointer event, so a dump right after it sees the result.
class HeadlessRunner {
 public:
  struct Hooks {
    std::function<void(nlohmann::ordered_json&)> extendDump;
    std::function<std::optional<std::pair<eng::Vec2, eng::Vec2>>(int, int, int)> dragPoints;
    std::function<std::optional<eng::Vec2>(const std::string&)> controlCenter;
    std::function<void(const std::string&)> screenshot;  // throws on failure
  };

  HeadlessRunner(eng::Runtime& rt, double dt, std::ostream& out, Hooks hooks, std::string scriptName = "script");

  // Throws ScriptError (file and line) for a command that cannot be carried out.
  void Run(const std::vector<Command>& commands);

  void Frame();
  void Frames(long n);
  void Wait(double seconds);
  void Down(eng::Vec2 p);
  void Move(eng::Vec2 p);
  void Up(eng::Vec2 p);
  void Tap(eng::Vec2 p);
  bool Drag(int handIndex, int x, int y);
  bool Press(const std::string& controlName);  // false when no such control is on screen
  void Screenshot(const std::string& path);    // throws on failure
  // Waits in real time, running no frame, until every web request sent so far has its
  // reply (at most RepliesSeconds), so a reply comes at the same frame on any machine.
  void Replies();
  static constexpr double RepliesSeconds = 10;
  nlohmann::ordered_json Dump();
  // The same dump for any host running the game (the page's, too).
  static nlohmann::ordered_json Dump(eng::Runtime& rt, const Hooks& hooks);

 private:
  void Execute(const Command& c);
  eng::Runtime& rt_;
  double dt_;
  std::ostream& out_;
  Hooks hooks_;
  std::string scriptName_;
};

}  // namespace runner
