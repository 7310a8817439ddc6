/*
 * Copies the preset chosen by PhoneType into CustomSafeArea whenever the component is enabled.
 */
#include "game/screen/CustomSafearea.h"

void CustomSafearea::OnEnable() {
  switch (PhoneType) {
    case phone::FOLD: CustomSafeArea = FOLD; break;
    case phone::IPADPRO2: CustomSafeArea = IPADPRO2; break;
    case phone::CUSTOM: CustomSafeArea = CUSTOM; break;
    default: break;  // another value keeps the rectangle
  }
}
