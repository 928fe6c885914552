// Small components that scenes and UI objects carry: a custom panel layer's
// registration, objects that survive scene changes (each of a name once with
// DontDestroyUnique), the version label, a colour an animation drives and a
// text box that scrolls once its text outgrows its parent. Each acts when
// created, started or once per frame; none is called by the scripts.
// Engine components; main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/data/TypeKey.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Widgets.h"

namespace ui {

// Registers its object as a panel layer when it wakes.
class CustomLayer : public platform::engine::Component {
 public:
  std::string LayerName;
  platform::engine::ObjectRef<platform::engine::GameObject> layerObj;

 protected:
  void Awake() override;
};

class DontDestroy : public platform::engine::Component {
 protected:
  void Awake() override;
};

// The first object of a name survives scene changes and activates its
// `Actives`; copies its scene makes again stay bound to that scene.
class DontDestroyUnique : public platform::engine::Component {
 public:
  static constexpr const char* kTempName = "temp_name";
  std::vector<platform::engine::ObjectRef<platform::engine::GameObject>> Actives;

 protected:
  void Awake() override;
};

class VersionText : public platform::engine::Component {
 protected:
  void Awake() override;
};

class ColorUpdate : public platform::engine::Component {
 public:
  platform::engine::Color m_Color = platform::engine::Color::white();
  platform::engine::ObjectRef<platform::gui::Graphic> m_Graphic;

 protected:
  void Start() override;
  void Update() override;
};

class AutoVerticalCenterWithParent : public platform::engine::Component {
 public:
  float fParentHeight = 0.0f;
  platform::engine::ObjectRef<platform::gui::RectTransform> rt;
  // None until a text was seen: a null text differs from every text, the empty one included.
  std::optional<std::string> strText;
  platform::engine::ObjectRef<platform::gui::Text> text;
  platform::engine::ObjectRef<platform::gui::ScrollRect> scrollRect;
  bool bRefrashUI = false;

 protected:
  void Awake() override;
  void OnDisable() override { strText.reset(); }
  void Update() override;
};

}  // namespace ui

FW_TYPE_KEY(ui::CustomLayer, "CustomLayer");
FW_TYPE_KEY(ui::DontDestroy, "DontDestroy");
FW_TYPE_KEY(ui::DontDestroyUnique, "DontDestroyUnique");
FW_TYPE_KEY(ui::VersionText, "VersionText");
FW_TYPE_KEY(ui::ColorUpdate, "ColorUpdate");
FW_TYPE_KEY(ui::AutoVerticalCenterWithParent, "AutoVerticalCenterWithParent");
