#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Types.h"

namespace eng {

class Scheduler;
class TweenManager;
class Physics2D;
class InputSystem;
class Renderer;

// An object template: a function that builds a scene object (and its children) and
// returns its root. Instantiate places it and wakes it.
using Template = std::function<GameObject*()>;

// The frame clock. Game time is kept in double precision so waits end on the frame a
// reader expects.
struct FrameClock {
  double time = 0;            // game seconds since start
  double unscaledTime = 0;
  float deltaTime = 0;        // this frame, scaled
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  uint64_t frameCount = 0;    // frames begun so far; the first frame is 1
  int targetFrameRate = -1;

  // Game time is a double sum of frame steps; every "has this moment come" test (waits,
  // delayed destructions) allows this much rounding, and never a frame's worth.
  static constexpr double TimeSlack = 1e-7;
  bool Reached(double moment) const { return time + TimeSlack >= moment; }
};

// The component runtime: owns every scene object, the scenes, and the systems that
// run in the fixed frame order. One runtime is current at a time (Runtime::Get()).
class Runtime {
 public:
  struct Options {
    bool headless = true;
    int screenWidth = 720;
    int screenHeight = 1280;
  };

  explicit Runtime(Options opts);
  Runtime() : Runtime(Options{}) {}
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Get();
  static bool Exists();

  // Objects.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  GameObject* Instantiate(const Template& t, Vec3 position, Transform* parent = nullptr);
  GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
  void Destroy(GameObject* obj, float delaySeconds = 0);  // at the end of this frame, or after the delay
  void Destroy(Ref<GameObject> obj, float delaySeconds = 0) { Destroy(obj.get(), delaySeconds); }
  void DestroyImmediate(GameObject* obj);
  void DestroyComponent(Component* c);
  void DontDestroyOnLoad(GameObject* obj);
  GameObject* Find(std::string_view name) const;  // active objects first, then inactive ones
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  T* FindComponent() const {
    for (auto& o : objects_)
      if (!o->destroyed_)
        if (auto* c = o->GetComponent<T>()) return c;
    return nullptr;
  }
  // The component T on the scene object named `name` (the object as Find finds it):
  // null when there is no such object or it carries no T.
  template <class T>
  T* FindComponent(std::string_view name) const {
    GameObject* o = Find(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // The same for a partner the scene must supply: a missing one throws NullReference
  // naming the object, which ends the step that asked for it.
  template <class T>
  T& RequireComponent(std::string_view name) const {
    GameObject* o = Find(name);
    if (!o) throw NullReference("no scene object named \"" + std::string(name) + "\"");
    T* c = o->GetComponent<T>();
    if (!c) throw NullReference("the scene object \"" + std::string(name) + "\" lacks a component it must carry");
    return *c;
  }
  template <class T>
  std::vector<T*> FindComponents() const {
    std::vector<T*> out;
    for (auto& o : objects_)
      if (!o->destroyed_)
        for (auto* c : o->GetComponents<T>()) out.push_back(c);
    return out;
  }
  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

  // Scenes by build index. A scene is a function that creates its objects; every
  // component it creates is woken and enabled before any of them starts.
  void RegisterScene(int buildIndex, std::string name, std::function<void()> build);
  Scene* LoadScene(int buildIndex, bool additive = true);
  void UnloadScene(int buildIndex);
  std::vector<Scene*> LoadedScenes() const;  // in load order, without the keep-alive scene
  Scene* KeepAliveScene() { return &keepAlive_; }

  // Batch building: objects created inside are woken together at the end, so a
  // template or a scene can wire its parts before any of them runs.
  void BeginBatch();
  void EndBatch();

  // One frame of dt seconds, in the fixed order: input, physics, frame steps,
  // sequences, tweens, destructions, render.
  void Step(double dt);
  bool renderThisFrame = true;  // the host clears it for headless frames without a screenshot
  void RenderNow();             // the immediate-mode pass and a render of the current state

  // Drawing on demand. What can change the picture asks for a redraw: the drawn
  // properties' setters (transforms, sprites, texts, UI, cameras), objects and
  // components appearing, going, turning on or off, a screen or safe-area change, a
  // pointer press. What moves the game on without being seen (a sequence resumed, a
  // pointer move, a service at work) asks for a frame. A frame in which either was asked
  // is followed by another, so motion driven from frame steps keeps every frame; a frame
  // in which nothing was asked leaves the runtime still until an outside event or the
  // next timed wake-up. The rule is the hosts' one interface: the window loop and the
  // browser's frame callback both ask it, and time itself stays real in both.
  void RequestRedraw();
  void RequestFrame();
  bool drawOnDemand = false;  // render only frames whose picture may have changed (window hosts)
  bool RedrawWanted() const { return redraw_; }
  bool PictureChangedLastFrame() const { return changedLastFrame_; }
  // Real seconds until the runtime needs a frame: 0 for the next one, infinity when only
  // an outside event can change anything. A timed wait or a delayed destroy wakes it at
  // its time (scaled by the time scale).
  double SecondsUntilNextFrame() const;
  uint64_t FramesDrawn() const { return framesDrawn_; }

  FrameClock& clock() { return clock_; }
  const FrameClock& clock() const { return clock_; }
  Scheduler& scheduler() { return *scheduler_; }
  TweenManager& tweens() { return *tweens_; }
  Physics2D& physics() { return *physics_; }
  InputSystem& input() { return *input_; }
  Renderer* renderer() { return renderer_.get(); }
  void SetRenderer(std::unique_ptr<Renderer> r);
  const Options& options() const { return opts_; }

  // Screen size and safe area in pixels, origin bottom left.
  int ScreenWidth() const { return screenW_; }
  int ScreenHeight() const { return screenH_; }
  Rect SafeArea() const { return safeArea_; }
  void SetScreen(int w, int h);      // also resets the safe area to the full screen
  void SetSafeArea(Rect r);

  // Every runtime-called step goes through here, the timed sequences' and tweens' own
  // steps included: an exception of any type ends the step and is logged as one line
  // "what: message". False when the step failed.
  template <class F>
  bool Guard(const char* what, F&& f) noexcept {
    try {
      f();
      return true;
    } catch (const std::exception& e) {
      ReportStepError(what, e.what());
    } catch (...) {
      ReportStepError(what, "unknown error");
    }
    return false;
  }

  // Used by GameObject and Component.
  void OnComponentAdded(Component* c);
  void SetObjectActive(GameObject* obj, bool on);
  void SetComponentEnabled(Component* c, bool on);
  Scene* CurrentBuildScene() const;
  void PauseApp(bool paused);

 private:
  GameObject* Build(const Template& t, const Vec3* position, Transform* parent);
  void Activate(GameObject* obj);            // wake/enable every component under obj that can run
  void Deactivate(GameObject* obj, bool stopSequences);
  void WakeComponent(Component* c);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void RunStarts();
  void RunUpdates();
  void ProcessDestroys(bool all);
  void Kill(GameObject* obj);
  void Sweep();
  void ReportStepError(const char* what, const char* msg);

  Options opts_;
  FrameClock clock_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;   // every live component, in creation order
  std::vector<Ref<Component>> startQueue_;
  struct PendingDestroy {
    Ref<GameObject> obj;
    double due;
  };
  std::vector<PendingDestroy> destroys_;
  std::vector<GameObject*> batch_;
  int batchDepth_ = 0;
  bool needSweep_ = false;

  struct SceneDef {
    std::string name;
    std::function<void()> build;
  };
  std::map<int, SceneDef> sceneDefs_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene keepAlive_{-1, "DontDestroyOnLoad"};
  Scene* buildScene_ = nullptr;

  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<Physics2D> physics_;
  std::unique_ptr<InputSystem> input_;
  std::unique_ptr<Renderer> renderer_;

  int screenW_, screenH_;
  Rect safeArea_;
  bool redraw_ = true;            // the picture may differ from the last one drawn
  bool frameAsked_ = true;        // something asked for another frame
  bool changedThisFrame_ = false;
  bool changedLastFrame_ = false;
  bool rendering_ = false;
  uint64_t framesDrawn_ = 0;
  Runtime* previous_ = nullptr;
};

// Shorthands for game code.
inline Runtime& RT() { return Runtime::Get(); }

}  // namespace eng
