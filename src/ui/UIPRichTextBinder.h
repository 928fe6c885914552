// The rich-text binder: writes the object's `PRichText` into a panel's script
// table under the object's name. Component on the widget's object; main thread.
#pragma once

#include "framework/data/TypeKey.h"
#include "ui/PRichText.h"
#include "ui/UIBinder.h"

namespace ui {

class UIPRichTextBinder final : public UIBinder<PRichText> {};

// The rich text's and its binder's scene-file names and fields, and their
// script tables.
void RegisterRichTextComponents();

}  // namespace ui

FW_TYPE_KEY(ui::UIPRichTextBinder, "UIPRichTextBinder");
