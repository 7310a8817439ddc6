#pragma once

// What the demonstration needs of the board: the input lock, and the tile it lights (the
// second of the top row). The referee hands itself over when the scene is built.
class TutorialBoard {
 public:
  virtual ~TutorialBoard() = default;
  virtual bool IsCardMoving() const = 0;
  // Starts the tile's blink in the first palette colour, or paints it plain again.
  virtual void BlinkTutorialTile(bool on) = 0;
};
