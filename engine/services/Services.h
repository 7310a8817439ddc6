#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/services/ServiceEvent.h"

namespace eng {

class EventCollector;

// Where the outside services' calls go. Every event is kept in memory for the run
// (the headless dump shows them) and handed to one back end: the event journal
// "events.jsonl" in the persistent data folder (the default), or an HTTP collector
// (--events-url). Work that finishes on a later frame (collector batches, service
// completions) is driven by a small keep-alive object the services add to the
// current runtime when they first need it.
class Services {
 public:
  // The host's set-up: the --events-url address, else the TESSORA_EVENTS_URL
  // environment variable, selects the collector; with neither, the journal.
  static void Configure(const std::string& eventsUrl);
  static void UseJournal();
  static void UseCollector(std::string url);
  static bool UsingCollector();
  static EventCollector* Collector();  // null with the journal

  // Stamps the local time, keeps an event in the memory record, hands the call to
  // the back end. A journal that cannot be written logs one error line; the call is
  // dropped and the game goes on.
  static void Record(ServiceEvent call);
  static const std::vector<ServiceEvent>& Events();  // events of this run, in order

  // Runs `step` on a later frame (the next Poll when no runtime exists).
  static void Later(std::function<void()> step);
  // Once a frame: due later-steps, then the collector's flush and its finished requests.
  static void Poll();
  // Later-steps wait, or the collector has records to send or requests out: the
  // runtime must keep giving frames.
  static bool Busy();
  // At exit: flushes the collector and waits for its requests, at most maxSeconds
  // (not at all where the web client finishes them on its own).
  static void Shutdown(double maxSeconds = 2.0);
  // A fresh run: empty memory record, no pending steps, the journal, default services.
  static void Reset();
};

}  // namespace eng
