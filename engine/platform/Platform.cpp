#include "engine/platform/Platform.h"

#include "engine/platform/WebClient.h"
#include "engine/services/Services.h"

namespace eng {

namespace {
Platform* g_owner = nullptr;

// Filled by the initialisers of statics, so made at its first use.
std::vector<std::function<void()>>& ClassWide() {
  static auto* fields = new std::vector<std::function<void()>>();
  return *fields;
}
}  // namespace

Platform::Platform() : previous_(g_owner), current_(true) {
  g_owner = this;
  PutBackClassWide();
}

Platform::Platform(DefaultTag) {}

Platform::~Platform() {
  Shutdown();
  DropStates();
  if (current_) PutBackClassWide();
  if (current_ && g_owner == this) g_owner = previous_;
}

Platform& Platform::Current() {
  if (g_owner) return *g_owner;
  // Never destroyed: OpenSSL cleans up in an exit handler that may run first, and
  // closing a TLS connection after it is undefined.
  static Platform* fallback = new Platform(DefaultTag{});
  return *fallback;
}

void Platform::DropStates() {
  // Newest first; a state's destructor may still log or reach another service, which
  // then gets a fresh state of its own in the new list.
  std::vector<Entry> old;
  old.swap(states_);
  while (!old.empty()) old.pop_back();
}

void Platform::Reset() {
  DropStates();
  PutBackClassWide();
  shutDown_ = false;
}

bool Platform::RegisterClassWide(std::function<void()> putBack) {
  ClassWide().push_back(std::move(putBack));
  return true;
}

void Platform::PutBackClassWide() {
  for (auto& putBack : ClassWide()) putBack();
}

void Platform::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  Platform* before = g_owner;
  g_owner = this;  // the services below reach their state through the current owner
  Services::Shutdown();
  if (auto* web = InstanceIfMade<WebClient>()) web->CancelAll();
  SetInstance<WebClient>(nullptr);
  g_owner = before;
}

void Platform::Poll() {
  if (auto* web = InstanceIfMade<WebClient>()) web->Poll();
}

}  // namespace eng
