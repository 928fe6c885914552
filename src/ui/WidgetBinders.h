// Binders of the widgets of this folder and of both skeleton kinds: each
// writes its object's widget into the panel's table and adds nothing else.
// Components on their objects; main thread only.
#pragma once

#include "platform/skeleton/SkeletonAnimation.h"
#include "ui/NodeSwapButton.h"
#include "ui/UIBinder.h"
#include "ui/UIDraggableButton.h"
#include "ui/UIEventTrigger.h"

namespace ui {

class UISimpleButtonBinder final : public UIBinder<SimpleButton> {};
class UIEventTriggerBinder final : public UIBinder<UIEventTrigger> {};
class UIDraggableButtonBinder final : public UIBinder<UIDraggableButton> {};
class UISkeletonAnimationBinder final : public UIBinder<platform::skeleton::SkeletonAnimation> {};
class UISkeletonGraphicBinder final : public UIBinder<platform::skeleton::SkeletonGraphic> {};

}  // namespace ui
