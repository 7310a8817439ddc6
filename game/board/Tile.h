#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/rules/BoardCoordinate.h"
#include "game/guidance/ColorDefine.h"
#include "game/level/TileType.h"

// One board cell: its kind, its coordinate, whether it is taken and whether a card
// touches it; paints itself plain, highlighted in a card's colour, or blinking.
class Tile : public eng::Component {
 public:
  eng::Ref<eng::SpriteRenderer> ColorCover;  // colour layer over the tile
  eng::Ref<eng::SpriteRenderer> BaseCover;   // under-layer shown by the blinking and the highlight
  BoardCoordinate CoordinateInfo;
  bool Test = false;
  ColorType TestColor = ColorType::NO_1;

  // Write-only kind: a hole switches off the collider and the tile's own sprite.
  void Type(TileType v);
  // Read side, for the stage's view of the board and tests.
  TileType type() const { return type_; }

  bool isAllocated() const { return isAllocated_; }
  void isAllocated(bool v) { isAllocated_ = v; }
  bool isCollied() const { return isCollied_; }
  void isCollied(bool v) { isCollied_ = v; }

  // isTemp: the half-transparent highlight; otherwise the plain colouring, which also
  // stops this tile's own blinking.
  void ColorSet(TileType type, bool isTemp);
  void ColorSet(int number, bool isTemp) { ColorSet(static_cast<TileType>(number), isTemp); }
  void ShowTutorial(ColorType colorType);

  void Update() override;
  void OnContactBegin(eng::Collider2D& other) override;
  void OnContactEnd(eng::Collider2D& other) override;

 private:
  TileType type_ = TileType::NONE;
  bool isAllocated_ = false;
  bool isCollied_ = false;
  std::vector<eng::Ref<eng::Collider2D>> touchingCards_;  // contacts begun and not ended
};
