/*
 * Keeps the table of scene builders, loads and unloads scenes from it, and holds the screen size
 * and safe area. Loading runs a builder inside a batch while buildScene_ points at the new scene;
 * unloading kills the root objects that belong to it. A screen change asks for a redraw only when
 * a stored value really differs.
 */
#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/platform/Log.h"

// Scenes and the screen: the parts of the runtime the hosts drive.
namespace eng {

// ---------------------------------------------------------------- scenes

void Runtime::RegisterScene(int buildIndex, std::string name, std::function<void()> build) {
  sceneDefs_[buildIndex] = SceneDef{std::move(name), std::move(build)};
}

Scene* Runtime::LoadScene(int buildIndex, bool additive) {
  auto it = sceneDefs_.find(buildIndex);
  if (it == sceneDefs_.end()) {
    Log::Error("no scene with build index " + std::to_string(buildIndex));
    return nullptr;
  }
  if (!additive) {
    std::vector<int> loaded;
    for (auto& s : scenes_)
      if (s->loaded_) loaded.push_back(s->buildIndex_);
    for (int i : loaded) UnloadScene(i);
  }
  scenes_.push_back(std::make_unique<Scene>(buildIndex, it->second.name));
  Scene* scene = scenes_.back().get();
  // Saved so that a builder which loads another scene gets its own buildScene_ back. Guard
  // swallows a throwing build, so the restore and EndBatch still run and the scene stays loaded.
  Scene* outer = buildScene_;
  buildScene_ = scene;
  BeginBatch();
  Guard("scene build", [&] { it->second.build(); });
  buildScene_ = outer;
  EndBatch();
  return scene;
}

void Runtime::UnloadScene(int buildIndex) {
  for (auto& s : scenes_) {
    if (s->buildIndex_ != buildIndex || !s->loaded_) continue;
    s->loaded_ = false;
    // Handles, because killing one root may destroy another further down the list.
    std::vector<Ref<GameObject>> roots;
    for (auto& o : objects_)
      if (!o->destroyed_ && !o->transform().parent() && o->scene_ == s.get()) roots.emplace_back(o.get());
    for (auto& r : roots)
      if (auto* o = r.get()) Kill(o);
  }
}

std::vector<Scene*> Runtime::LoadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_)
    if (s->loaded_) out.push_back(s.get());
  return out;
}

// ---------------------------------------------------------------- screen

void Runtime::SetScreen(int w, int h) {
  const int oldW = screenW_, oldH = screenH_;
  const Rect oldSafe = safeArea_;
  screenW_ = std::max(1, w);
  screenH_ = std::max(1, h);
  // Undoes an earlier SetSafeArea even when the size is unchanged, so set the size first and the
  // safe area after it.
  safeArea_ = Rect(0, 0, float(screenW_), float(screenH_));
  if (screenW_ != oldW || screenH_ != oldH || !(safeArea_ == oldSafe)) RequestRedraw();
}

void Runtime::SetSafeArea(Rect r) {
  if (r == safeArea_) return;
  safeArea_ = r;
  RequestRedraw();
}

}  // namespace eng
