/*
 * Starts a linear fade on five components of one object, steps the runtime by hand to the halfway
 * point to read them back, then runs a colour tween on the sprite.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

using namespace eng;

// Every drawn thing and the group can be faded by the tween module; a fade moves only
// the alpha and leaves the colour alone.
TEST(FadeTargets, SpritesTextsImagesAndGroupsFadeThroughTheirAlpha) {
  Log::Quiet(true);
  Runtime rt;
  auto* o = rt.CreateObject("things");
  auto* sprite = o->AddComponent<SpriteRenderer>();
  auto* mesh = o->AddComponent<TextMesh>();
  auto* image = o->AddComponent<UIImage>();
  auto* text = o->AddComponent<UIText>();
  auto* group = o->AddComponent<CanvasGroup>();
  const Color tint{0.2f, 0.4f, 0.6f, 1};
  sprite->color(tint), mesh->color(tint), image->color(tint), text->color(tint);
  tween::Fade(*sprite, 0, 1).SetEase(Ease::Linear);
  tween::Fade(*mesh, 0, 1).SetEase(Ease::Linear);
  tween::Fade(*image, 0, 1).SetEase(Ease::Linear);
  tween::Fade(*text, 0, 1).SetEase(Ease::Linear);
  tween::Fade(*group, 0, 1).SetEase(Ease::Linear);
  // 30 steps of 1/60 s make 0.5 s of a 1 s fade, so alpha is halfway from 1 to 0; the tolerance of
  // 0.02 leaves room for about one frame (1/60 = 0.017).
  for (int i = 0; i < 30; ++i) rt.Step(1.0 / 60);
  const float alphas[] = {sprite->alpha(), mesh->alpha(), image->alpha(), text->alpha(), group->alpha()};
  for (float a : alphas) EXPECT_NEAR(a, 0.5f, 0.02f);
  const Color colours[] = {sprite->color(), mesh->color(), image->color(), text->color()};
  for (Color c : colours) {
    EXPECT_EQ(c.r, tint.r);
    EXPECT_EQ(c.g, tint.g);
    EXPECT_EQ(c.b, tint.b);
  }
  // The sprite's 1 s fade is only halfway when this starts, so the checks after it read red and
  // blue and leave alpha out.
  tween::ColorTo(*sprite, {1, 0, 0, 1}, 0.5f).SetEase(Ease::Linear);
  for (int i = 0; i < 30; ++i) rt.Step(1.0 / 60);
  EXPECT_NEAR(sprite->color().r, 1, 0.01f);
  EXPECT_NEAR(sprite->color().b, 0, 0.01f);
}
