#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace eng {

class Runtime;
class GameObject;

struct PointerEvent {
  // Cancel: the platform took the touch away (a system gesture, a call, the window lost
  // focus). It ends the finger as a release over nothing; the finger's own late release,
  // if one still comes, is swallowed.
  enum class Type { Down, Move, Up, Cancel } type;
  static constexpr int AllFingers = -1;  // a Cancel for every finger that is down
  Vec2 position;        // pixels, origin bottom left
  int finger = 0;       // 0 is the primary pointer
  bool touch = true;    // false for a mouse
};

// Pointer and touch input. Events queued by the host are handled at the start of the
// next frame: a press picks the collider under the pointer through the main camera
// (nearest to the camera first) unless the UI takes it; that object then gets a held
// step every frame and the release, wherever the pointer is by then.
class InputSystem {
 public:
  void Push(const PointerEvent& e) { queue_.push_back(e); }
  void ProcessFrame(Runtime& rt);
  // Ends every press now, as a Cancel would at the next frame: what was held gets its
  // cancel, and the fingers' own releases are swallowed when they come.
  void CancelPresses(Runtime& rt) { Cancel(rt, {PointerEvent::Type::Cancel, {}, PointerEvent::AllFingers, true}); }

  Vec2 position() const { return position_; }
  int touchCount() const;
  bool mouseButton() const { return primaryDown_; }
  bool mouseButtonDown() const { return downThisFrame_; }
  bool mouseButtonUp() const { return upThisFrame_; }
  bool multiTouchEnabled() const { return multiTouch_; }
  void multiTouchEnabled(bool on) { multiTouch_ = on; }
  GameObject* held() const { return held_.get(); }
  bool pending() const { return !queue_.empty(); }
  bool pressPending() const;  // a down or up waits (a move alone changes nothing drawn by itself)

 private:
  void Down(Runtime& rt, const PointerEvent& e);
  void Up(Runtime& rt, const PointerEvent& e);
  void Cancel(Runtime& rt, const PointerEvent& e);
  void Release(Runtime& rt, const PointerEvent& e, bool cancelled);
  GameObject* Pick(Runtime& rt, Vec2 screen) const;

  std::vector<PointerEvent> queue_;
  struct Finger {
    int id;
    bool touch;
  };
  std::vector<Finger> down_;
  std::vector<int> cancelled_;  // fingers cancelled whose own release has not come yet
  Vec2 position_{};
  bool primaryDown_ = false;
  bool downThisFrame_ = false;
  bool upThisFrame_ = false;
  bool multiTouch_ = true;
  int activeFinger_ = -1;  // the finger that acts when multi-touch is off
  bool uiPressed_ = false;
  Ref<GameObject> held_;
};

// Shorthand queries for game code, on the current runtime.
struct Input {
  static Vec2 mousePosition();
  static int touchCount();
  static bool GetMouseButtonUp(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool multiTouchEnabled();
  static void multiTouchEnabled(bool on);
};

}  // namespace eng
