/*
 * Answers a hint request by searching the board for a clearing move in short slices over several
 * frames, then marks the move's card and tile or shows a message. ShowHint starts the search,
 * Update carries it on through Think, and Present draws a found move. A non-null search means
 * thinking; shown and the message box hold the answer. HideHint clears all of these and also opens
 * each new request, so two hints never overlap.
 */
#include "game/panels/Hint.h"

#include <cmath>
#include <exception>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/rules/ClearingMove.h"
#include "game/board/GameManager.h"
#include "game/board/StageManager.h"
#include "game/board/Tile.h"
#include "game/cards/Card.h"
#include "game/guidance/ColorDefine.h"
#include "game/guidance/Tutorial.h"
#include "game/panels/ControlGate.h"
#include "game/player/AttemptLog.h"
#include "game/SceneNames.h"

void Hint::Start() {
  button = GetComponent<eng::Button>();
  if (auto* box = MessageBox.get()) box->SetActive(false);
}

bool Hint::Usable() const { return Gate.BoardAtRest(); }

void Hint::Update() {
  if (auto* b = button.get()) b->interactable(Usable());
  // The press that asked for the hint may still read as down in the same frame; without the frame
  // check it would cancel its own request.
  const bool touched = long(eng::Time::frameCount()) != shownFrame && eng::Input::GetMouseButtonDown(0);
  if (search) {
    // A touch or a board that moved on makes the question moot.
    if (touched || !Usable()) {
      StopThinking();
      return;
    }
    Think();
    return;
  }
  const bool showing = shown || NoClearShown();
  if (showing && touched) HideHint();
}

void Hint::ShowHint() {
  HideHint();
  if (!Usable()) return;
  AttemptLog::Hinted();
  StageManager* stage = Gate.Stage.get();
  try {
    // If this throws, search stays null as HideHint left it, so Update does not go on thinking.
    search = std::make_unique<ClearingMoveSearch>(stage->Board(), StateLimit);
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("hint: ") + e.what());
    return;
  }
  shownFrame = long(eng::Time::frameCount());
  thinkingSince = eng::Time::time();
  clock = Clock ? Clock : slice_clock::ForThisRun(HeadlessTickMs);
  // HideHint has already put back the colour of a search cut short, so this is the true resting
  // colour and not a half-faded one.
  if (auto* icon = Icon()) iconRest = icon->color();
  // The first slice runs at once, so a quick answer shows without waiting for the next frame.
  Think();
}

ClearingMoveSearch::Status Hint::Slice(ClearingMoveSearch& search, const slice_clock::Clock& clock) {
  const double end = clock() + SliceMs;
  return search.StepUntil([&] { return clock() >= end; });
}

ClearingMoveSearch::Status Hint::SliceWithin(ClearingMoveSearch& search, const slice_clock::Clock& clock,
                                             double since) {
  const ClearingMoveSearch::Status status = Slice(search, clock);
  // The time limit is looked at only while the search is undecided, so an answer found in the last
  // slice still counts.
  if (status != ClearingMoveSearch::Status::Searching || eng::Time::time() - since < ThinkSeconds) return status;
  search.GiveUp();
  return search.status();
}

void Hint::Think() {
  using Status = ClearingMoveSearch::Status;
  const Status status = SliceWithin(*search, clock, thinkingSince);
  if (status == Status::Searching) {
    // The icon breathes while the search goes on, a frame at a time.
    if (auto* icon = Icon()) {
      // One breath a second: the icon's alpha is at its full resting value at 0 s, a fifth of it
      // at 0.5 s, and full again at 1 s.
      const double phase = (eng::Time::time() - thinkingSince) * 2 * 3.14159265358979;
      icon->color({iconRest.r, iconRest.g, iconRest.b, iconRest.a * float(0.6 + 0.4 * std::cos(phase))});
    }
    eng::RT().RequestFrame();
    return;
  }
  // Both are taken out before StopThinking, which destroys the search.
  const std::optional<Solver::Move> move = search->Move();
  const size_t states = search->States();
  StopThinking();
  switch (status) {
    case Status::Found:
      Present(*move);
      break;
    case Status::NoClear:
      if (auto* m = Message.get()) m->text(NoClearText);
      if (auto* box = MessageBox.get()) box->SetActive(true);
      break;
    default:
      if (auto* m = Message.get()) m->text(GaveUpText);
      if (auto* box = MessageBox.get()) box->SetActive(true);
      eng::Log::Info("hint: no answer after " + std::to_string(states) + " states and " +
                     std::to_string(int(eng::Time::time() - thinkingSince)) +
                     " s: no clearing line found, none ruled out");
      break;
  }
}

eng::UIImage* Hint::Icon() const {
  for (eng::Transform* child : transform().children())
    if (child->gameObject().name() == "Icon") return child->gameObject().GetComponent<eng::UIImage>();
  return nullptr;
}

void Hint::StopThinking() {
  // Without a running search iconRest may never have been set, so the icon must not be touched.
  if (!search) return;
  search.reset();
  if (auto* icon = Icon()) icon->color(iconRest);
}

void Hint::Present(const Solver::Move& move) {
  StageManager* stage = Gate.Stage.get();
  // The move names its card by position, so the position is checked against the hand as it is now
  // and an empty place is passed over.
  if (!stage || move.handIndex >= stage->HandCards.size() || !stage->HandCards[move.handIndex]) return;
  Card* card = stage->HandCards[move.handIndex].get();
  Tile* target = stage->Tiles.at(size_t(move.cell.x)).at(size_t(move.cell.y)).get();
  if (!card || !target) return;
  shown = move;
  tile = target;
  // The first levels' demonstration may be blinking this very tile; it gets it back.
  Tutorial* tutorial = Demo.get();
  // Asked before ShowTutorial below, so that the hint's own blink cannot be taken for the
  // demonstration's.
  tutorialBlinked = tutorial && stage->TutorialTile() == target && eng::RT().tweens().CountFor(target->BaseCover.get()) > 0;
  target->ShowTutorial(static_cast<ColorType>(move.number));
  auto& rt = eng::RT();
  if (Outline) {
    // Steady, in front of the tile's covers: it reads the same at every step of the blink.
    auto* o = rt.CreateObject("HintOutline", &target->transform());
    o->transform().localPosition({0, 0, -0.03f});
    auto* s = o->AddComponent<eng::SpriteRenderer>();
    s->sprite(Outline);
    s->size({OutlineSide, OutlineSide});
    s->sortingOrder(3);
    ring = o;
  }

  // A glow of the card's colour just behind the card, breathing like the tile.
  auto* g = rt.CreateObject("HintGlow", &card->transform());
  // A child of the card, so it moves along with it.
  g->transform().localPosition({0, 0, 0.02f});
  auto* s = g->AddComponent<eng::SpriteRenderer>();
  s->SetRoundedRect({1.2f, 1.2f}, 0.28f);
  const eng::Color c = ColorDefine::GetColor(move.number);
  s->color({c.r, c.g, c.b, 0.9f});
  s->sortingOrder(0);
  // Starts at the alpha set above and swings between 0.9 and 0.2, half a second each way, without
  // end.
  eng::tween::Fade(*s, 0.2f, 0.5f).From(0.9f).SetEase(eng::Ease::Linear).SetLoops(-1, eng::LoopType::Yoyo);
  glow = g;
}

void Hint::HideHint() {
  StopThinking();
  shown.reset();
  if (auto* box = MessageBox.get()) box->SetActive(false);
  if (Tile* t = tile.get()) {
    // Uses the kind the tile has now, not the one it had when the hint opened, so a change in
    // between is kept.
    t->ColorSet(t->type(), false);
    Tutorial* tutorial = Demo.get();
    // The blink is given back only if the hint took it, the demonstration is still on, and it
    // still points at this tile.
    if (tutorialBlinked && tutorial && tutorial->IsShowTutorial() && Gate.Stage && Gate.Stage->TutorialTile() == t)
      tutorial->Blink();
  }
  tutorialBlinked = false;
  tile = nullptr;
  if (auto* g = glow.get()) eng::RT().Destroy(g);
  glow = nullptr;
  if (auto* o = ring.get()) eng::RT().Destroy(o);
  ring = nullptr;
}

bool Hint::NoClearShown() const {
  auto* box = MessageBox.get();
  // Message is required too, because DumpValue reads its text on the strength of this answer.
  return box && box->activeSelf() && Message;
}

eng::Json::Value Hint::DumpValue() const {
  using Json = eng::Json::Value;
  // Stays a JSON null unless a move is marked, also while thinking or when a message shows.
  Json move = nullptr;
  if (shown) move = {{"hand", shown->handIndex}, {"number", shown->number}, {"cell", {shown->cell.x, shown->cell.y}}};
  return {{"usable", Usable()},
          {"move", move},
          {"message", NoClearShown() ? Message->text() : std::string()},
          {"thinking", Thinking()}};
}
