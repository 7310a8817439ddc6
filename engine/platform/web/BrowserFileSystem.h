#pragma once
#include "engine/platform/PosixFileSystem.h"

namespace eng {

// Files in the browser: emscripten's in-memory file system, with the data folder
// (/data) kept in IndexedDB, read in before the game starts (Load). Every change under
// the data folder is written through to IndexedDB at once, in one transaction with a
// generation beside the files (IndexedDB holds either the whole previous state or the
// whole new one); the host flushes again when the page is hidden or shown.
//
// What can still be lost: the last change, when the page dies in the few milliseconds
// between the change in memory and the end of that transaction; the previous save
// stays whole. A tab holding older data than IndexedDB (another tab played on) writes
// nothing and the page loads again. When IndexedDB cannot be used or a write fails or
// times out, the page is told ("storage-failed") and play goes on in memory. A record
// the load cannot read is set aside in IndexedDB with one error line; the rest loads.
class BrowserFileSystem : public PosixFileSystem {
 public:
  static constexpr const char* kDataFolder = "/data";

  void WriteText(const std::string& path, const std::string& text) override;
  // As on the desktop, with one difference the in-memory file system needs: it keeps
  // a renamed-over file findable under its old name, so the target goes first. In
  // memory nothing can interrupt the two steps; IndexedDB only ever sees the result.
  void WriteTextAtomic(const std::string& path, const std::string& text) override;
  bool Remove(const std::string& path) override;
  void Rename(const std::string& from, const std::string& to) override;
  std::string DefaultDataFolder() override;

  // Mounts the data folder and reads it in from IndexedDB; `loaded` runs once that is
  // done or has failed (then nothing is saved this visit, and the page is told).
  static void Load(void (*loaded)());
  // Starts writing the data folder to IndexedDB; a request while one runs is folded
  // into one more run after it. Also what the host calls when the page is hidden.
  static void Flush();
  // Started writes that have not finished yet (0 once IndexedDB holds everything).
  static int PendingFlushes();
  // A record stored under `path` was no file the load could read (no contents, no time,
  // not a record), so it was set aside in IndexedDB and the path started empty.
  static bool WasSetAside(const std::string& path);
};

}  // namespace eng
