// Any bytes as rich-text markup: the scanner gives what the eighteen
// regular-expression passes give, with markup on and off; then the text laid
// out at widths 1 and 300 with the outline on gives finite vertices and
// indices inside the mesh.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "framework/text/Utf16.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/RectTransform.h"
#include "support/RichTextOracle.h"
#include "ui/PRichText.h"
#include "ui/PRichTextParser.h"

namespace {

// Uses abort and not assert, so a failed check still ends the run when NDEBUG is defined.
void Check(bool ok) {
  if (!ok) std::abort();
}

void CompareWithOracle(const std::u16string& units, bool enableRichText) {
  static const support::RichTextOracle oracle;
  // One result object serves every call, so anything Parse left over from an earlier input or mode
  // would show up as a mismatch.
  static ui::PRichTextParseResult result;
  ui::PRichTextParser::Parse(units, enableRichText, result);
  const support::RichTextOracleResult expected = oracle.Parse(units, enableRichText);
  Check(result.parsedText() == expected.parsedText);
  for (std::size_t i = 0; i < result.size(); ++i) Check(result.maskValueAt(i) == expected.mask[i]);
  // The counts are compared first because the loop walks the oracle's entries while indexing the
  // parser's with i; equal counts keep i in range.
  Check(result.paramCount() == expected.params.size());
  std::size_t i = 0;
  for (const auto& [position, value] : expected.params) {
    Check(result.paramPositionAt(i) == position && result.paramAt(i) == value);
    ++i;
  }
  Check(result.preloadCount() == expected.preloads.size());
  for (std::size_t k = 0; k < result.preloadCount(); ++k) {
    Check(result.preloadAt(k).key == expected.preloads[k].first);
    Check(result.preloadAt(k).kind == expected.preloads[k].second);
  }
}

bool Finite(float v) { return std::isfinite(v); }

void LayOut(std::string_view bytes) {
  // Kept for the process: the engine must outlive the component it owns.
  static auto* engine = new platform::engine::Engine();
  (void)engine;
  // The same component takes every input, so each layout starts from the text and mesh the
  // previous one left.
  static ui::PRichText* rich = [] {
    auto* object = platform::engine::GameObject::Create("rich");
    object->AddComponent<platform::gui::RectTransform>();
    auto* made = object->AddComponent<ui::PRichText>();
    made->SetFont(platform::gui::Font::GetBuiltinFont());
    made->SetIsNeedOutLine(true);
    return made;
  }();
  // Without a font the layout checks are skipped, and the input is judged by the parser comparison
  // alone.
  if (!rich->font()) return;
  for (const float width : {1.0f, 300.0f}) {
    rich->rectTransform()->SetSizeDelta({width, 300});
    rich->SetText(std::string(bytes));
    // No engine frame runs here, so the rebuild is asked for directly before the mesh is read.
    rich->Rebuild();
    const auto& mesh = rich->mesh();
    for (const auto& v : mesh.vertices) {
      Check(Finite(v.position.x) && Finite(v.position.y) && Finite(v.uv.x) && Finite(v.uv.y));
    }
    Check(mesh.indices.size() % 3 == 0);
    // Indices are signed, so both ends are checked: with 4 vertices only 0 to 3 pass. An empty
    // mesh passes too.
    for (const int index : mesh.indices) Check(index >= 0 && index < mesh.currentVertCount());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::u16string units;
  fw::Utf8ToUtf16Replacing(bytes, units);
  CompareWithOracle(units, true);
  CompareWithOracle(units, false);
  // Layout gets the original bytes, not the converted units, so SetText's own handling of
  // malformed UTF-8 is exercised as well.
  LayOut(bytes);
  return 0;
}
