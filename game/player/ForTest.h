#pragma once
#include "engine/core/Component.h"

// Publishes the scene's test flag.
class ForTest : public eng::Component {
 public:
  bool isTest = false;  // set by the scene

  static bool IsTest() { return isTestPublished; }
  static void IsTest(bool value) { isTestPublished = value; }

  void OnEnable() override;

 private:
  static bool isTestPublished;
};
