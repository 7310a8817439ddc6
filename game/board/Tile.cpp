#include "game/board/Tile.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tweens.h"
#include "game/SceneNames.h"

void Tile::Type(TileType v) {
  if (v == TileType::BLANK && v != type_) {
    if (auto* c = GetComponent<eng::BoxCollider2D>()) c->enabled(false);
    if (auto* s = GetComponent<eng::SpriteRenderer>()) s->enabled(false);
  }
  ColorSet(v, false);
  type_ = v;
}

void Tile::ColorSet(TileType type, bool isTemp) {
  const eng::Color c = ColorDefine::GetColor(static_cast<ColorType>(type));
  if (isTemp) {
    BaseCover->color(eng::Color::White());
    ColorCover->color({c.r, c.g, c.b, 0.5f});
    return;
  }
  ColorCover->color(c);
  BaseCover->enabled(false);
  // Only this tile's own blinking stops: a drag over the board leaves the restart pulse,
  // the panels' fades and the other tiles alone.
  eng::tween::Kill(BaseCover.get());
  eng::tween::Kill(ColorCover.get());
}

void Tile::ShowTutorial(ColorType colorType) {
  BaseCover->enabled(true);
  BaseCover->color(ColorDefine::GetColor(ColorType::TILE_DEFAULT));
  const eng::Color c = ColorDefine::GetColor(colorType);
  ColorCover->color({c.r, c.g, c.b, 0.5f});
  eng::tween::Fade(*BaseCover, 0.0f, 0.5f).From(1.0f).SetEase(eng::Ease::Linear).SetLoops(-1, eng::LoopType::Yoyo);
  eng::tween::Fade(*ColorCover, 0.5f, 0.5f).From(0.0f).SetEase(eng::Ease::Linear).SetLoops(-1, eng::LoopType::Yoyo);
}

void Tile::Update() {
  if (!Test) return;
  ShowTutorial(TestColor);
  Test = false;
}

void Tile::OnContactBegin(eng::Collider2D& other) {
  if (!other.gameObject().CompareTag(scene_names::CardTag)) return;
  touchingCards_.emplace_back(&other);
  if (!isAllocated_) isCollied_ = true;
}

// The cards are counted, so a card gliding home across this tile does not erase the
// touch of the card the player holds over it. A card destroyed while touching (a merge)
// has its end dropped with it; its handle reads empty and no longer counts.
void Tile::OnContactEnd(eng::Collider2D& other) {
  std::erase_if(touchingCards_, [&other](const eng::Ref<eng::Collider2D>& c) { return !c.get() || c.get() == &other; });
  if (touchingCards_.empty()) isCollied_ = false;
  ColorSet(type_, false);
}
