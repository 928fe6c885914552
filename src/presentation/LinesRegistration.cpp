/*
 * Registers each component kind under its name with two functions: one reads its fields from a
 * scene file, the other carries them over to a copy. The fields are listed by hand in both, so a
 * new authored field has to be added twice, or it is lost on loading or on copying.
 */
#include "presentation/LinesRegistration.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ComponentFields.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/Renderer.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "presentation/ChainHook.h"
#include "presentation/LineConnector.h"
#include "presentation/SceneMapRoad.h"
#include "presentation/SkeletonLine.h"

namespace view {

using platform::engine::ComponentFields;
using platform::engine::CopyRemap;
using platform::engine::RegisterComponentFields;

void RegisterLineComponents() {
  RegisterComponentFields<platform::engine::SpriteMask>(
      "SpriteMask", nullptr,
      [](const platform::engine::SpriteMask& from, platform::engine::SpriteMask& to) {
        to.sortingOrder = from.sortingOrder;
        to.sortingLayerName = from.sortingLayerName;
        to.sprite = from.sprite;
      });
  RegisterComponentFields<ChainHook>(
      "ChainHook",
      [](ChainHook& hook, const ComponentFields& fields) {
        fields.Get("ShackleLength", hook.ShackleLength);
        fields.Get("HookPoint", hook.HookPoint);
        fields.Get("HookTimes", hook.HookTimes);
      },
      [](const ChainHook& from, ChainHook& to) {
        to.ShackleLength = from.ShackleLength;
        to.HookPoint = from.HookPoint;
        to.HookTimes = from.HookTimes;
      });
  RegisterComponentFields<SkeletonLine>(
      "SkeletonLine",
      [](SkeletonLine& line, const ComponentFields& fields) {
        // Ref takes the component and a pointer to its member, where Get takes the field itself.
        fields.Ref("Skeleton", line, &SkeletonLine::Skeleton);
        fields.Get("Length", line.Length);
        fields.Get("MinScaleLength", line.MinScaleLength);
        fields.Ref("CutMask", line, &SkeletonLine::CutMask);
        fields.Get("offset", line.offset);
      },
      [](const SkeletonLine& from, SkeletonLine& to) {
        // References to components pass through CopyRemap::Of instead of being assigned directly,
        // unlike the lengths and the offset.
        to.Skeleton = CopyRemap::Of(from.Skeleton);
        to.Length = from.Length;
        to.MinScaleLength = from.MinScaleLength;
        to.CutMask = CopyRemap::Of(from.CutMask);
        to.offset = from.offset;
      });
  RegisterComponentFields<LineConnector>(
      "LineConnector",
      [](LineConnector& connector, const ComponentFields& fields) {
        fields.Ref("line", connector, &LineConnector::line);
        fields.Get("autoDestroy", connector.autoDestroy);
      },
      [](const LineConnector& from, LineConnector& to) {
        // The list of transforms is neither read nor copied here; it is filled through
        // AddTransform.
        to.line = CopyRemap::Of(from.line);
        to.autoDestroy = from.autoDestroy;
      });
  RegisterComponentFields<SceneMapRoad>(
      "SceneMapRoad",
      [](SceneMapRoad& road, const ComponentFields& fields) {
        // The quoted names are the keys for the lookup, so renaming a member in the code must not
        // change them while scene files use them.
        fields.Ref("Horiz", road, &SceneMapRoad::Horiz);
        fields.Ref("Vertical", road, &SceneMapRoad::Vertical);
        fields.Ref("UpperCorner", road, &SceneMapRoad::UpperCorner);
        fields.Ref("LowerCorner", road, &SceneMapRoad::LowerCorner);
        fields.Get("Width", road.Width);
      },
      [](const SceneMapRoad& from, SceneMapRoad& to) {
        to.Horiz = CopyRemap::Of(from.Horiz);
        to.Vertical = CopyRemap::Of(from.Vertical);
        to.UpperCorner = CopyRemap::Of(from.UpperCorner);
        to.LowerCorner = CopyRemap::Of(from.LowerCorner);
        to.Width = from.Width;
      });
}

}  // namespace view
