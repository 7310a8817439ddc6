/*
 * Collects log lines in a journal behind a mutex and prints them through spdlog to standard error.
 * Info and Error both go through Write, which keeps the line, counts errors and then prints unless
 * quiet; Take empties the journal but leaves the error count. Escaped, Path and Quoted share one
 * Escape routine and touch no state.
 */
#include "engine/platform/Log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <mutex>

#include "engine/platform/Platform.h"

namespace eng {

namespace {
struct LogState {
  std::mutex mu;  // the analytics dependency check may complete on another thread
  std::vector<Log::Line> kept;
  bool quiet = false;
  size_t errors = 0;
  std::shared_ptr<spdlog::logger> console;
  LogState() {
    console = std::make_shared<spdlog::logger>("tessora", std::make_shared<spdlog::sinks::stderr_sink_mt>());
    console->set_pattern("[%l] %v");
    console->set_level(spdlog::level::info);
  }
};
LogState& S() { return Platform::Current().State<LogState>(); }
[[maybe_unused]] const bool placed = Platform::Place<LogState>(Platform::Order::Log);

// The trim comes before the new line is added: at 10001 kept lines the oldest 5000 go, leaving
// 5002 with the new one. Dropped errors stay counted.
void Write(bool error, std::string_view text) {
  auto& s = S();
  std::lock_guard lock(s.mu);
  // Keep the journal bounded when nobody takes it (the window build).
  if (s.kept.size() > 10000) s.kept.erase(s.kept.begin(), s.kept.begin() + 5000);
  s.kept.push_back({error, std::string(text)});
  if (error) ++s.errors;
  if (s.quiet) return;
  // The text is passed as an argument and not as the format, so braces in it print as they stand.
  if (error)
    s.console->error("{}", text);
  else
    s.console->info("{}", text);
}
}  // namespace

void Log::Info(std::string_view text) { Write(false, text); }
void Log::Error(std::string_view text) { Write(true, text); }

std::vector<Log::Line> Log::Take() {
  auto& s = S();
  std::lock_guard lock(s.mu);
  std::vector<Line> out;
  out.swap(s.kept);
  return out;
}

void Log::Quiet(bool on) {
  auto& s = S();
  std::lock_guard lock(s.mu);
  s.quiet = on;
}

size_t Log::ErrorCount() {
  auto& s = S();
  std::lock_guard lock(s.mu);
  return s.errors;
}

namespace {
// A quote inside quoted text is escaped too, so the quotes always show where it ends.
std::string Escape(std::string_view outside, size_t max, bool quoted) {
  std::string out;
  for (size_t i = 0; i < outside.size() && i < max; ++i) {
    // Unsigned, so byte 0xC3 prints as C3 and not sign-extended as FFFFFFC3 where char is signed.
    const auto c = static_cast<unsigned char>(outside[i]);
    // The backslash is escaped as well, so outside text that spells out \x0A becomes \x5Cx0A and
    // cannot pass for an escaped newline.
    if (c < 0x20 || c >= 0x7f || c == '\\' || (quoted && c == '"')) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  // The limit counts input bytes: each may grow to four characters, so 40 newlines give 160. Text
  // of exactly max bytes gets no dots.
  if (outside.size() > max) out += "...";
  return out;
}
}  // namespace

std::string Log::Escaped(std::string_view outside, size_t max) { return Escape(outside, max, false); }

std::string Log::Path(std::string_view path) { return Escape(path, 512, false); }

std::string Log::Quoted(std::string_view outside, size_t max) { return '"' + Escape(outside, max, true) + '"'; }

}  // namespace eng
