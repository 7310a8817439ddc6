#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Json.h"
#include "engine/services/ServiceEvent.h"

namespace eng {

class EventCollector;

// Where the outside services' calls go. Every call is written to the event journal
// "events.jsonl" in the persistent data folder. With an HTTP collector (--events-url)
// the journal also keeps what the collector has not delivered yet, so an outage or an
// exit loses nothing; the next start sends it. Events are also kept in memory for the
// headless dump, unless the host says no dump will read them. Work that finishes on a
// later frame (collector batches, service completions) is driven by a small keep-alive
// object the services add to the current runtime when they first need it.
class Services {
 public:
  // At a start, the journal's lines that are no record are named one error line each,
  // up to this many, and one more line counts the rest.
  static constexpr size_t JournalLinesNamed = 10;

  // The host's set-up: the --events-url address, else the TESSORA_EVENTS_URL
  // environment variable, selects the collector; with neither, the journal.
  static void Configure(const std::string& eventsUrl);
  static void UseJournal();
  // Only the copy of the game that holds the data folder (Files::HoldDataFolder) writes
  // the journal and numbers records; another copy on the folder keeps its calls in the
  // memory record only and sends nothing (one info line says so).
  static void UseCollector(std::string url);
  static bool UsingCollector();
  static EventCollector* Collector();  // null with the journal

  // Stamps the local time, keeps an event in the memory record, writes the call to the
  // journal and hands it to the collector. A journal that cannot be written logs one
  // error line; the collector still gets the call, and the game goes on.
  static void Record(ServiceEvent call);
  // A record for the studio's own server beside the services' calls, {"service":"game",
  // "name":name, name:detail}: to the collector through the journal, nothing without a
  // collector, never in Events().
  static void Report(const std::string& name, Json::Value detail);
  // With a collector every record carries an envelope: the install id (InstallId), its
  // journal number "seq", and the level table's version set here ("table"), so the
  // server can key, count and compare records. The envelope is none of the services'.
  static void SetTableVersion(std::string version);
  static const std::string& TableVersion();
  static const std::vector<ServiceEvent>& Events();  // events of this run, in order
  // Whether Events() keeps them (on by default). A host that never dumps turns it off,
  // so memory does not grow with play.
  static void KeepEvents(bool on);

  // Runs `step` on a later frame (the next Poll when no runtime exists).
  static void Later(std::function<void()> step);
  // Once a frame: due later-steps, then the collector's flush and its finished requests.
  static void Poll();
  // Later-steps wait, or the collector has records to send or requests out: the
  // runtime must keep giving frames.
  static bool Busy();
  // While the collector waits to retry: the seconds until then (infinity otherwise).
  static double SecondsUntilRetry();
  // At exit: one more try to deliver what waits, for at most maxSeconds (not waiting at
  // all where the web client finishes its requests on its own).
  static void Shutdown(double maxSeconds = 2.0);
  // A fresh run: empty memory record, no pending steps, the journal, default services.
  static void Reset();
};

}  // namespace eng
