#pragma once
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace eng {

class Runtime;

// The one owner of the process-wide state: the current runtime, the state of every
// platform service (files, clock, device, log, resources, random, web client, the
// outside services) and what the layers above keep here (State<T>). The host makes one
// for its run, a test fixture one per test; while it lives it is the current owner, and
// the owner that was current before comes back when it goes. Before any owner is made
// (tools, small tests) a default one serves, which lives until the process ends.
class Platform {
 public:
  Platform();
  // Shutdown(), then every state in the reverse order of the list below.
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  static Platform& Current();

  // Every service and every registered class-wide field back to its start state, as
  // on a fresh owner.
  void Reset();
  // The one shut-down order of every exit, the page's too: the outside services flush
  // what they hold (they may still send), then the web client's requests end and the
  // client closes, while the libraries under it are still up. A client whose requests
  // go on without the process (the browser's) is left to finish them. A second call
  // does nothing.
  void Shutdown();

  // Once a frame: moves the web client's requests on (when a client exists).
  void Poll();

  // The one list of the owner's states, in the order they rank: each is made at its
  // first use but takes its place here, and the owner ends them in the reverse order
  // (what the layers above keep first, the log last), so a state that ends may still
  // use every one listed before it. Reaching a state that has ended, or one not made,
  // while the owner ends them is a fault of the program: PlatformError, not a revival.
  enum class Order { Log, Clock, Random, Files, Resources, Device, Audio, WebClient, Services, Layers };
  // Gives the state T (or the slot of the replaceable service T) its place; unplaced
  // states are the layers above. For the initialiser of a static beside T.
  template <class T>
  static bool Place(Order order) {
    return PlaceType(typeid(T), order);
  }
  template <class T>
  static bool PlaceInstance(Order order) {
    return Place<Slot<T>>(order);
  }

  // A class-wide field of a layer above, one that must stay a static member by its
  // name: `putBack` returns it to its start value. A host's or a fixture's owner puts
  // every such field back when it is made, on Reset() and when it goes, so no run or
  // test sees another's value. Returns true, for the initialiser of a static beside
  // the field's definition.
  static bool RegisterClassWide(std::function<void()> putBack);
  template <class T>
  static bool RegisterClassWide(T& field, T start) {
    return RegisterClassWide([&field, start] { field = start; });
  }

  // What belongs to the runtimes rather than to a service, so Reset leaves it: the
  // current one, and where the clock reads game time.
  Runtime* CurrentRuntime() const { return runtime_; }
  void CurrentRuntime(Runtime* rt) { runtime_ = rt; }
  std::function<double()>& GameTimeSource() { return gameTime_; }

  // The state of one service or layer, default-made at first use. Each keeps its own
  // type private to its source file.
  template <class T>
  T& State() {
    if (T* found = Find<T>()) return *found;
    if (ending_) EndedStateUsed(typeid(T));
    auto made = std::make_shared<T>();
    T& ref = *made;
    Insert({&typeid(T), std::move(made), OrderOf(typeid(T))});
    return ref;
  }
  template <class T>
  T* Find() {
    for (auto& s : states_)
      if (*s.type == typeid(T)) return static_cast<T*>(s.value.get());
    return nullptr;
  }

  // A replaceable service: a build or a test puts its own in; null brings back the
  // default, T::MakeDefault(), made at the next use.
  template <class T>
  T& Instance() {
    auto& slot = State<Slot<T>>().instance;
    if (!slot) slot = T::MakeDefault();
    return *slot;
  }
  template <class T>
  T* InstanceIfMade() {
    auto* s = Find<Slot<T>>();
    return s ? s->instance.get() : nullptr;
  }
  template <class T>
  void SetInstance(std::unique_ptr<T> instance) {
    State<Slot<T>>().instance = std::move(instance);
  }

 private:
  struct DefaultTag {};
  explicit Platform(DefaultTag);
  template <class T>
  struct Slot {
    std::unique_ptr<T> instance;
  };
  struct Entry {
    const std::type_info* type;
    std::shared_ptr<void> value;
    Order order;
  };
  void DropStates();
  void Insert(Entry entry);
  static bool PlaceType(const std::type_info& type, Order order);
  static Order OrderOf(const std::type_info& type);
  [[noreturn]] static void EndedStateUsed(const std::type_info& type);
  static void PutBackClassWide();

  std::vector<Entry> states_;
  Runtime* runtime_ = nullptr;
  std::function<double()> gameTime_;
  Platform* previous_ = nullptr;
  bool current_ = false;  // made by a host or fixture, not the default
  bool shutDown_ = false;
  bool ending_ = false;  // the states are ending, highest rank first
};

}  // namespace eng
