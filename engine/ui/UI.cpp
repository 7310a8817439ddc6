/*
 * Turns the canvas trees into a flat back-to-front list of rectangles placed on the screen, and
 * finds from it which object a pointer hits. Layout starts at the root canvases and Visit walks
 * down, handing each child its parent's matrix, rectangle and group settings. The list is rebuilt
 * for every query, so answers follow the scene as it is at that call. A press stores its button in
 * g_pressed, one slot shared by all runtimes, and the release or a cancel clears it.
 */
#include "engine/ui/UI.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGraphic.h"

namespace eng {

namespace {

Ref<Button> g_pressed;

// Starts at the parent, so a canvas does not count itself. The ancestor's enabled flag is not
// looked at: a canvas nested in a disabled one is still no root.
bool HasCanvasAncestor(const GameObject& o) {
  for (const Transform* t = o.transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return true;
  return false;
}

void ApplyGroups(const GameObject& o, UIElement& e) {
  for (auto* g : o.GetComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    e.groupAlpha *= g->alpha();
    e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts();
    e.interactable = e.interactable && g->interactable();
  }
}

void Visit(GameObject& obj, const UIElement& parent, std::vector<UIElement>& out) {
  for (Transform* ct : obj.transform().children()) {
    GameObject& child = ct->gameObject();
    if (!child.activeSelf() || child.destroyed()) continue;
    UIElement e;
    e.object = &child;
    e.canvas = parent.canvas;
    e.rectTransform = child.GetComponent<RectTransform>();
    e.groupAlpha = parent.groupAlpha;
    e.blocksRaycasts = parent.blocksRaycasts;
    e.interactable = parent.interactable;
    const Vec2 psize{parent.localRect.width, parent.localRect.height};
    const Vec2 pll{parent.localRect.x, parent.localRect.y};
    Vec2 ref{0, 0}, size{0, 0}, pivot{0.5f, 0.5f};
    if (auto* r = e.rectTransform) {
      pivot = r->pivot();
      const Vec2 amin = r->anchorMin(), amax = r->anchorMax();
      // The reference point in the parent's space. For a 720 × 1280 parent with a centred pivot
      // the lower-left is (-360, -640), so both anchors at (1, 1) give (360, 640).
      ref = {pll.x + (amin.x + (amax.x - amin.x) * pivot.x) * psize.x,
             pll.y + (amin.y + (amax.y - amin.y) * pivot.y) * psize.y};
      size = r->RectSize(psize);
    }
    const Vec3 lp = ct->localPosition(), ls = ct->localScale();
    // Applied right to left: scale and rotation act about the pivot, the origin here, before the
    // move. localRect stays unscaled, since the matrix carries the scale on to the children.
    e.toScreen = parent.toScreen * Affine2D::Translate({ref.x + lp.x, ref.y + lp.y}) *
                 Affine2D::Rotate(ct->localEulerAngles().z) * Affine2D::Scale({ls.x, ls.y});
    e.localRect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    ApplyGroups(child, e);
    out.push_back(e);
    const UIElement copy = e;  // `out` may reallocate while children are added
    Visit(child, copy, out);
  }
}

// The nearest enabled button on the object or its ancestors, up to the canvas.
Button* ButtonOf(GameObject* o) {
  for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
    for (auto* b : t->gameObject().GetComponents<Button>())
      if (b->enabled()) return b;
    // Checked after the buttons, so a button on the canvas object itself still counts.
    if (t->gameObject().GetComponent<Canvas>()) break;
  }
  return nullptr;
}

}  // namespace

std::vector<UIElement> UI::Layout(Runtime& rt) {
  std::vector<Canvas*> roots;
  for (Canvas* c : rt.FindComponents<Canvas>())
    if (c->enabled() && c->gameObject().activeInHierarchy() && !HasCanvasAncestor(c->gameObject()))
      roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  std::vector<UIElement> out;
  for (Canvas* c : roots) {
    c->Refresh();
    UIElement e;
    e.object = &c->gameObject();
    e.canvas = c;
    e.rectTransform = c->GetComponent<RectTransform>();
    const float s = c->scaleFactor();
    e.toScreen = Affine2D::Translate({static_cast<float>(rt.ScreenWidth()) * 0.5f, static_cast<float>(rt.ScreenHeight()) * 0.5f}) *
                  Affine2D::Scale({s, s});
    const Vec2 size = c->size();
    e.localRect = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    ApplyGroups(c->gameObject(), e);
    out.push_back(e);
    const UIElement copy = e;
    Visit(c->gameObject(), copy, out);
  }
  return out;
}

GameObject* UI::Raycast(Vec2 p, Runtime& rt) {
  const auto elements = Layout(rt);
  // Walks from the front, so the first match is the topmost. Group alpha is not consulted: a fully
  // faded graphic still catches the pointer unless blocksRaycasts is off.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    if (!it->blocksRaycasts) continue;
    bool target = false;
    for (auto* g : it->object->GetComponents<UIGraphic>())
      if (g->enabled() && g->raycastTarget()) target = true;
    if (target && it->Contains(p)) return it->object;
  }
  return nullptr;
}

GameObject* UI::Raycast(Vec2 p) { return Raycast(p, Runtime::Get()); }

bool UI::PointerDown(Vec2 p, Runtime& rt) {
  GameObject* hit = Raycast(p, rt);
  g_pressed = hit ? ButtonOf(hit) : nullptr;
  return hit != nullptr;
}

bool UI::PointerDown(Vec2 p) { return PointerDown(p, Runtime::Get()); }

void UI::PointerUp(Vec2 p, Runtime& rt) {
  Button* b = g_pressed.get();
  // Cleared before any return or callback, so the press is used up even when no click fires.
  g_pressed.reset();
  if (!b) return;
  if (ButtonOf(Raycast(p, rt)) != b || !b->IsInteractable()) return;
  rt.Guard("onClick", [&] { b->onClick().Invoke(); });
}

void UI::PointerUp(Vec2 p) { PointerUp(p, Runtime::Get()); }

void UI::PointerCancel() { g_pressed.reset(); }

Button* UI::PressedButton() { return g_pressed.get(); }

std::optional<Vec2> UI::ScreenCenterOf(const GameObject& obj) {
  for (const auto& e : Layout(obj.runtime()))
    if (e.object == &obj) return e.ScreenCenter();
  return std::nullopt;
}

std::optional<Rect> UI::ScreenRectOf(const GameObject& obj) {
  for (const auto& e : Layout(obj.runtime())) {
    if (e.object != &obj) continue;
    const Rect& r = e.localRect;
    // Rotation can make any corner the outermost one, so all four are compared: a 100 × 100 square
    // turned by 45 degrees has a box about 141 wide.
    const Vec2 corners[4] = {e.toScreen.Apply({r.x, r.y}), e.toScreen.Apply({r.x + r.width, r.y}),
                             e.toScreen.Apply({r.x, r.y + r.height}),
                             e.toScreen.Apply({r.x + r.width, r.y + r.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
      x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
  }
  return std::nullopt;
}

}  // namespace eng
