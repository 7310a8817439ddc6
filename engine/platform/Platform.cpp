#include "engine/platform/Platform.h"

#include <algorithm>
#include <map>
#include <string>
#include <typeindex>

#include "engine/platform/PlatformError.h"
#include "engine/platform/WebClient.h"
#include "engine/services/Services.h"

namespace eng {

namespace {
Platform* g_owner = nullptr;

// Filled by the initialisers of statics, so made at their first use.
std::vector<std::function<void()>>& ClassWide() {
  static auto* fields = new std::vector<std::function<void()>>();
  return *fields;
}
std::map<std::type_index, Platform::Order>& Places() {
  static auto* places = new std::map<std::type_index, Platform::Order>();
  return *places;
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

bool Platform::PlaceType(const std::type_info& type, Order order) {
  Places()[std::type_index(type)] = order;
  return true;
}

Platform::Order Platform::OrderOf(const std::type_info& type) {
  auto it = Places().find(std::type_index(type));
  return it == Places().end() ? Order::Layers : it->second;
}

void Platform::EndedStateUsed(const std::type_info& type) {
  throw PlatformError(std::string("platform: a state (") + type.name() +
                      ") was reached while the owner ends its states, after its own end or before any making");
}

void Platform::Insert(Entry entry) {
  // After every state of the same or a lower rank: equal ranks keep the order of making.
  auto at = std::find_if(states_.begin(), states_.end(), [&](const Entry& e) { return e.order > entry.order; });
  states_.insert(at, std::move(entry));
}

void Platform::DropStates() {
  // The highest rank first; each leaves the list before it ends, so the ones still
  // listed are those it may reach.
  ending_ = true;
  while (!states_.empty()) {
    Entry last = std::move(states_.back());
    states_.pop_back();
    last.value.reset();
  }
  ending_ = false;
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
  auto* web = InstanceIfMade<WebClient>();
  if (!web || !web->FinishesOnItsOwn()) {
    if (web) web->CancelAll();
    SetInstance<WebClient>(nullptr);
  }
  g_owner = before;
}

void Platform::Poll() {
  if (auto* web = InstanceIfMade<WebClient>()) web->Poll();
}

}  // namespace eng
