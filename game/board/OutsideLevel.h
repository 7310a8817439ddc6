#pragma once

// A level from outside the table that the stage may be playing (the daily puzzle): it
// keeps no player record, and its clear and its continue are its own. Handed to the
// referee when the scene is built.
class OutsideLevel {
 public:
  virtual ~OutsideLevel() = default;
  // The stage in play is this level's.
  virtual bool InPlay() const = 0;
  // Its clear, before the clear panel opens.
  virtual void Cleared() = 0;
  // The player continues from its clear panel.
  virtual void AfterClear() = 0;
};
