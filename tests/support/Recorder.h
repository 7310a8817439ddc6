/*
 * Records engine callbacks as text lines in call order. Each Recorder prefixes its id, so several
 * can share one Journal and a test can check how their calls interleave. Clear drops the lines so
 * far, letting a test look at a later phase alone.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

// A component that writes each step it receives into a shared journal, so a test
// can assert the order of the runtime's calls.
struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& s) { lines.push_back(s); }
  void Clear() { lines.clear(); }
};

class Recorder : public eng::Component {
 public:
  // The journal is held by reference and must outlive the component, including its OnDestroy call.
  Recorder(Journal& j, std::string id) : j_(j), id_(std::move(id)) {}
  void Awake() override { j_.Add(id_ + ".Awake"); }
  void OnEnable() override { j_.Add(id_ + ".OnEnable"); }
  void Start() override { j_.Add(id_ + ".Start"); }
  void Update() override {
    if (logUpdates) j_.Add(id_ + ".Update");
  }
  void OnDisable() override { j_.Add(id_ + ".OnDisable"); }
  void OnDestroy() override { j_.Add(id_ + ".OnDestroy"); }
  void OnPointerDown() override { j_.Add(id_ + ".Down"); }
  void OnPointerDrag() override {
    if (logDrags) j_.Add(id_ + ".Drag");
  }
  void OnPointerUp() override { j_.Add(id_ + ".Up"); }
  void OnPointerCancel() override { j_.Add(id_ + ".Cancel"); }
  // The other object's name follows the event: id "a" meeting "b" logs "a.Begin b".
  void OnContactBegin(eng::Collider2D& other) override { j_.Add(id_ + ".Begin " + other.gameObject().name()); }
  void OnContactEnd(eng::Collider2D& other) override { j_.Add(id_ + ".End " + other.gameObject().name()); }
  // Both flags are read on every call, so a test can switch per-frame lines on or off midway.
  bool logUpdates = true;
  bool logDrags = false;

 private:
  Journal& j_;
  std::string id_;
};
