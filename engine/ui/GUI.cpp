#include "engine/ui/GUI.h"

#include "engine/core/Runtime.h"

namespace eng {

namespace {
// Commands of one frame of one runtime; a new frame (or runtime) starts an empty list.
struct Queue {
  const Runtime* rt = nullptr;
  uint64_t frame = 0;
  std::vector<GUI::LabelCommand> labels;
};
Queue g_queue;

std::vector<GUI::LabelCommand>& Current(Runtime& rt) {
  if (g_queue.rt != &rt || g_queue.frame != rt.clock().frameCount) {
    g_queue.rt = &rt;
    g_queue.frame = rt.clock().frameCount;
    g_queue.labels.clear();
  }
  return g_queue.labels;
}
}  // namespace

void GUI::Label(Rect screenRect, std::string text, const GUIStyle& style) {
  Current(Runtime::Get()).push_back({screenRect, std::move(text), style});
}

const std::vector<GUI::LabelCommand>& GUI::Labels(Runtime& rt) { return Current(rt); }

std::vector<GUI::LabelCommand> GUI::TakeLabels(Runtime& rt) {
  std::vector<LabelCommand> out;
  out.swap(Current(rt));
  return out;
}

}  // namespace eng
