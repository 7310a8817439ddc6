#pragma once

namespace eng {

// Robert Penner's easing set.
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// Maps progress t in [0, 1] to eased progress (0 at 0, 1 at 1; Back and Elastic overshoot).
float Evaluate(Ease ease, float t);

}  // namespace eng
