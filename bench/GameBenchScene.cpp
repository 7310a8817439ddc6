/*
 * Builds a small game with its own level table and save, brings it to a card held over the middle
 * of the board, and steps it one frame at a time with or without drawing. A second class then
 * walks that live scene once, reduces it to flat lists of pixel rectangles and text textures, and
 * replays those lists with plain SDL calls. The scene must therefore be set up and settled before
 * the lists are taken. Later changes in the scene do not reach them.
 */
#include "bench/GameBenchScene.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Fonts.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextAnchor.h"
#include "engine/render/TextMesh.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/board/StageManager.h"
#include "game/board/Tile.h"
#include "game/cards/Card.h"
#include "game/player/DataManager.h"
#include "game/scenes/GameScene.h"

namespace {

// Three 5 × 5 levels with 8 cards; the bench plays the third, past the tutorial.
std::string Table() {
  std::ostringstream out;
  out << "caption";
  // Each row starts with a comma, so the first column stays empty. The fourth row's first cell and
  // the fifth row's last cell are left blank instead of 0.
  const char* rows[5] = {",0,0,0,0,0", ",0,2,0,0,0", ",0,0,0,3,0", ",,0,0,0,0", ",0,0,1,0,"};
  for (int n = 1; n <= 3; ++n) {
    out << "\nlevel " << n << "\n," << n << ",5,5,9,1,2,3,4,5,1,2,3";
    for (const char* r : rows) out << "\n" << r;
  }
  return out.str();
}

eng::Vec2 ScreenOf(eng::Vec3 world) {
  const eng::Vec3 s = eng::Camera::main()->WorldToScreenPoint(world);
  return {s.x, s.y};
}

// Clamps before scaling, so an out-of-range colour saturates instead of wrapping: 1.2 gives 255,
// and 0.5 gives 127.5, rounded to 128.
unsigned char Byte(float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// The order matters: paths, clock, table and save are in place before the scene loads, and the
// renderer is set before the first step. The steps then settle the scene before the card is
// pressed.
GameBenchScene::GameBenchScene(bool window)
    : rt_(eng::Runtime::Options{.headless = !window, .screenWidth = kWidth, .screenHeight = kHeight}) {
  eng::Log::Quiet(true);
  eng::Files::SetPersistentDataPath(data_.Path());
  eng::Resources::SetRoot(resources_.Path());
  eng::Clock::SetFixedStart("2026-03-01 09:00:00");
  eng::Files::WriteText(resources_ / "LevelDesign.csv", Table());
  // Level 3 in the save is what puts the bench on the third level of the table.
  eng::Files::WriteText(data_ / "privateData", "{\"CurrentLevel\":3,\"CurrentLevelStartDataSend\":true}");

  eng::SdlRenderer::WindowOptions screen;
  screen.readableFrame = false;  // as the page draws
  auto r = window ? eng::SdlRenderer::CreateWindowed(rt_, screen) : eng::SdlRenderer::CreateOffscreen(rt_);
  // The plain pointer is taken first, because the move into the runtime leaves `r` empty. The
  // runtime owns the renderer from then on.
  renderer_ = r.get();
  rt_.SetRenderer(std::move(r));
  rt_.RegisterScene(1, "game", [this] { BuildGameScene(rt_); });
  rt_.LoadScene(1);
  rt_.renderThisFrame = false;
  for (int i = 0; i < 120; ++i) rt_.Step(kDt);  // start-up tweens settle
  stage_ = rt_.Find("GameManager")->GetComponent<StageManager>();

  // Press the first hand card and carry it over the middle of the board.
  rt_.input().Push({eng::PointerEvent::Type::Down, ScreenOf(stage_->HandCards.at(0)->transform().position()), 0, true});
  // A step between press and move lets the game handle the press by itself before the finger
  // travels.
  rt_.Step(kDt);
  const eng::Vec2 over = ScreenOf(stage_->Tiles.at(2).at(2)->transform().position());
  fingerX_ = over.x;
  // Screen y grows upwards here, so the finger sits HoldOffset below the centre of the middle
  // tile.
  fingerY_ = over.y - Card::HoldOffset;
  rt_.input().Push({eng::PointerEvent::Type::Move, {fingerX_, fingerY_}, 0, true});
  rt_.renderThisFrame = true;
  for (int i = 0; i < 10; ++i) rt_.Step(kDt);  // text and shape caches filled
  eng::Log::Take();
}

// Moves the held finger 3 pixels sideways and back on alternate calls, so each step has a real
// change of position to handle. The x is taken from the fixed base, so the finger does not drift
// however many frames run.
void GameBenchScene::Frame(bool render) {
  flip_ = !flip_;
  rt_.input().Push({eng::PointerEvent::Type::Move, {fingerX_ + (flip_ ? 3.0f : 0.0f), fingerY_}, 0, true});
  rt_.renderThisFrame = render;
  rt_.Step(kDt);
}

// ---------------------------------------------------------------- bare frame

namespace {

// A rounded rectangle with anti-aliased edges, straight alpha, ARGB.
SDL_Texture* RoundedTexture(SDL_Renderer* r, int w, int h, float radius, SDL_Color c) {
  std::vector<uint32_t> px(size_t(w) * size_t(h));
  const float hw = static_cast<float>(w) * 0.5f, hh = static_cast<float>(h) * 0.5f, rad = std::clamp(radius, 0.0f, std::min(hw, hh));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Distance is measured from the pixel's centre to the corner circles' centres. For a 10 x 10
      // shape of radius 3, pixel (1, 0) has q = (1.5, 2.5), so d is about 2.92 - 3 = -0.08, cover
      // about 0.58, and an alpha of 255 becomes 149. Pixel (0, 0) has d of about 0.54 and is fully
      // clear.
      const float qx = std::fabs(static_cast<float>(x) + 0.5f - hw) - (hw - rad), qy = std::fabs(static_cast<float>(y) + 0.5f - hh) - (hh - rad);
      const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
      const float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - rad;
      const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      // Only alpha fades at the edge. The colour stays at full strength, as the blend mode set
      // below expects.
      px[size_t(y) * size_t(w) + size_t(x)] = (uint32_t(cover * c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    }
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

}  // namespace

// Takes the scene as it stands and does the layout, sorting, tinting and text rendering here, so
// that Draw has only copies and fills left. A given `target` is borrowed; without one, a software
// renderer draws into a surface of this object's own.
BareFrame::BareFrame(GameBenchScene& scene, bool roundedAsTextures, SDL_Renderer* target) {
  eng::Runtime& rt = scene.runtime();
  const int W = rt.ScreenWidth(), H = rt.ScreenHeight();
  if (target) {
    r_ = target;
    ownRenderer_ = false;
    SDL_SetRenderTarget(r_, nullptr);
  } else {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    r_ = SDL_CreateSoftwareRenderer(surface_);
  }

  // Both maps last only for this constructor and share textures between equal items. `owned_`
  // keeps each texture once for the destructor.
  std::map<std::tuple<int, int, int, uint32_t>, SDL_Texture*> shapes;
  std::map<std::pair<uint64_t, uint32_t>, SDL_Texture*> images;
  // `c` is the centre with y growing upwards, while SDL wants the top left corner with y growing
  // downwards. With H = 100, c.y = 80 and h = 20, the top is 100 - 80 - 10 = 10. Without
  // `roundedAsTextures`, images and rounded shapes become plain filled rectangles.
  auto addRect = [&](eng::Vec2 c, eng::Vec2 size, eng::Color col, bool rounded, float radius,
                     const std::shared_ptr<const eng::Sprite>& image = nullptr) {
    const int w = int(std::lround(std::fabs(size.x))), h = int(std::lround(std::fabs(size.y)));
    if (w < 1 || h < 1 || col.a <= 0) return;
    Rect rc{int(std::lround(c.x - w * 0.5f)), int(std::lround(H - c.y - h * 0.5f)), w, h, Byte(col.r), Byte(col.g),
            Byte(col.b), Byte(col.a), nullptr};
    if (image && roundedAsTextures) {
      // The image itself, tinted once, copied at the frame's size like the game does.
      const uint32_t key = (uint32_t(rc.r) << 24) | (uint32_t(rc.g) << 16) | (uint32_t(rc.b) << 8) | rc.a;
      auto& t = images[{image->id(), key}];
      if (!t) {
        std::vector<uint32_t> px(image->pixels().size());
        for (size_t i = 0; i < px.size(); ++i) {
          const uint32_t p = image->pixels()[i];
          // The source pixel holds red in its top byte and alpha in its lowest, the texture alpha
          // on top, so the channels are reordered while each is multiplied by the tint: 200 tinted
          // by 128 gives 100.
          px[i] = (((p & 255) * rc.a / 255) << 24) | (((p >> 24) * rc.r / 255) << 16) |
                  ((((p >> 16) & 255) * rc.g / 255) << 8) | (((p >> 8) & 255) * rc.b / 255);
        }
        t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image->width(), image->height());
        SDL_UpdateTexture(t, nullptr, px.data(), image->width() * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        owned_.push_back(t);
      }
      rc.texture = t;
    } else if (rounded && roundedAsTextures) {
      const uint32_t key = (uint32_t(rc.r) << 24) | (uint32_t(rc.g) << 16) | (uint32_t(rc.b) << 8) | rc.a;
      // The key holds the radius in whole pixels, so shapes alike but for a fraction of a pixel
      // share the first one's texture.
      auto& t = shapes[{w, h, int(std::lround(radius)), key}];
      if (!t) {
        t = RoundedTexture(r_, w, h, radius, SDL_Color{rc.r, rc.g, rc.b, rc.a});
        owned_.push_back(t);
      }
      rc.texture = t;
    }
    rects_.push_back(rc);
  };
  auto addLabel = [&](const std::string& text, int pixelSize, eng::Vec2 anchorPoint, eng::TextAnchor anchor,
                      eng::Color col) {
    if (text.empty() || pixelSize < 1 || col.a <= 0) return;
    // A wrap length of 0 breaks the text at its own newlines only.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(eng::Fonts::Get().At(pixelSize), text.c_str(),
                                                    SDL_Color{Byte(col.r), Byte(col.g), Byte(col.b), Byte(col.a)}, 0);
    if (!s) return;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
    owned_.push_back(t);
    const float sw = static_cast<float>(s->w), sh = static_cast<float>(s->h);
    // The anchor's fraction of the text lands on the anchor point: at 0 the left edge is there, at
    // 0.5 the middle, at 1 the right edge.
    const float cx = anchorPoint.x + (0.5f - eng::AnchorX(anchor)) * sw;
    const float cy = anchorPoint.y + (0.5f - eng::AnchorY(anchor)) * sh;
    labels_.push_back(
        {t, int(std::lround(cx - sw * 0.5f)), int(std::lround(static_cast<float>(H) - cy - sh * 0.5f)), s->w, s->h});
    SDL_FreeSurface(s);
  };

  // World: what each camera sees, in the renderer's order (far first).
  struct Item {
    float z;
    int order;
    eng::SpriteRenderer* sprite;
    eng::TextMesh* text;
  };
  for (eng::Camera* cam : eng::Camera::allCameras(rt)) {
    // With several solid-colour cameras, the last one's background stays.
    if (cam->clearFlags() == eng::Camera::Clear::SolidColor) {
      const eng::Color b = cam->backgroundColor();
      clear_[0] = Byte(b.r), clear_[1] = Byte(b.g), clear_[2] = Byte(b.b);
    }
    // An orthographic size is half the view's height in world units: size 5 on 1000 pixels gives
    // 100 pixels a unit.
    const float ppu = float(H) / (2.0f * cam->orthographicSize());
    const eng::Vec3 cp = cam->transform().position();
    std::vector<Item> items;
    for (auto& up : rt.Objects()) {
      eng::GameObject& o = *up;
      if (o.destroyed() || !cam->Sees(o.layer()) || !o.activeInHierarchy()) continue;
      const float z = o.transform().position().z, dz = z - cp.z;
      if (dz < cam->nearClipPlane() || dz > cam->farClipPlane()) continue;
      for (auto* s : o.GetComponents<eng::SpriteRenderer>())
        if (s->enabled()) items.push_back({z, s->sortingOrder(), s, nullptr});
      for (auto* t : o.GetComponents<eng::TextMesh>())
        if (t->enabled()) items.push_back({z, t->sortingOrder(), nullptr, t});
    }
    // Larger z goes first, then lower sorting order. The stable sort keeps full ties in the order
    // they were collected, so overlaps come out the same each time.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      return a.z != b.z ? a.z > b.z : a.order < b.order;
    });
    for (const Item& it : items) {
      eng::Transform& tr = it.sprite ? it.sprite->transform() : it.text->transform();
      const eng::Vec3 sp = cam->WorldToScreenPoint(tr.position());
      const eng::Vec3 ls = tr.lossyScale();
      if (it.sprite) {
        const eng::Vec2 px{it.sprite->size().x * ppu * ls.x, it.sprite->size().y * ppu * ls.y};
        addRect(sp.xy(), px, it.sprite->color(), it.sprite->sprite() || it.sprite->shape() != eng::Shape::Rect,
                it.sprite->cornerRadius() * ppu * std::min(std::fabs(ls.x), std::fabs(ls.y)), it.sprite->sprite());
      } else {
        addLabel(it.text->text(), int(std::lround(it.text->characterSize() * ppu)), sp.xy(), it.text->anchor(),
                 it.text->color());
      }
    }
  }
  // Canvases.
  for (const eng::UIElement& e : eng::UI::Layout(rt)) {
    if (e.groupAlpha <= 0) continue;
    const float sx = e.toScreen.ScaleX(), sy = e.toScreen.ScaleY();
    const eng::Rect& lr = e.localRect;
    for (eng::UIGraphic* g : e.object->GetComponents<eng::UIGraphic>()) {
      if (!g->enabled()) continue;
      eng::Color col = g->color();
      col.a *= e.groupAlpha;
      if (auto* img = dynamic_cast<eng::UIImage*>(g)) {
        const eng::Vec2 c = e.toScreen.Apply({lr.x + lr.width * 0.5f, lr.y + lr.height * 0.5f});
        addRect(c, {lr.width * sx, lr.height * sy}, col, img->sprite() || img->shape() != eng::Shape::Rect,
                img->cornerRadius() * std::min(sx, sy), img->sprite());
      } else if (auto* txt = dynamic_cast<eng::UIText*>(g)) {
        // The same alignment picks the point in the element's box and the point of the text placed
        // on it.
        const eng::Vec2 at = e.toScreen.Apply({lr.x + lr.width * eng::AnchorX(txt->alignment()),
                                               lr.y + lr.height * eng::AnchorY(txt->alignment())});
        addLabel(txt->text(), int(std::lround(static_cast<float>(txt->fontSize()) * e.canvas->scaleFactor())), at,
                 txt->alignment(), col);
      }
    }
  }
}

// Textures go before the renderer they belong to, and the surface last, since the software
// renderer draws into it. A borrowed renderer is left alive.
BareFrame::~BareFrame() {
  for (SDL_Texture* t : owned_) SDL_DestroyTexture(t);
  if (ownRenderer_) SDL_DestroyRenderer(r_);
  if (surface_) SDL_FreeSurface(surface_);
}

void BareFrame::Draw() {
  SDL_SetRenderDrawColor(r_, clear_[0], clear_[1], clear_[2], 255);
  SDL_RenderClear(r_);
  for (const Rect& rc : rects_) {
    const SDL_Rect dst{rc.x, rc.y, rc.w, rc.h};
    if (rc.texture) {
      SDL_RenderCopy(r_, rc.texture, nullptr, &dst);
      continue;
    }
    // An opaque fill simply overwrites, so blending is switched on only for the see-through ones.
    SDL_SetRenderDrawBlendMode(r_, rc.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, rc.r, rc.g, rc.b, rc.a);
    SDL_RenderFillRect(r_, &dst);
  }
  // Text is kept in a list of its own, so every label is drawn over every rectangle.
  for (const Label& l : labels_) {
    const SDL_Rect dst{l.x, l.y, l.w, l.h};
    SDL_RenderCopy(r_, l.texture, nullptr, &dst);
  }
  // SDL may queue draw calls; the flush makes them reach the surface, where there is no window to
  // present.
  if (surface_)
    SDL_RenderFlush(r_);
  else
    SDL_RenderPresent(r_);
}

// Writes a picture only when drawing goes to the own surface; with a borrowed renderer it does
// nothing.
void BareFrame::Save(const std::string& path) const {
  if (surface_) IMG_SavePNG(surface_, path.c_str());
}
