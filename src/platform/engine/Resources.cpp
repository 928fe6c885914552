/*
 * Unloads templates and textures on request and counts the requests it carries out, in
 * process-wide counters that are never reset here.
 */
#include "platform/engine/Resources.h"

#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Texture2D.h"

namespace platform::engine {
namespace {

int g_unloads = 0;
int g_cacheClears = 0;

}  // namespace

bool Resources::UnloadAsset(Object* asset) {
  if (!asset) return false;
  // A GameObject that is no template fails this test and the texture cast too, so it ends in the
  // error branch.
  if (auto* object = dynamic_cast<GameObject*>(asset); object && object->isTemplate()) {
    Object::Destroy(object);
  } else if (auto* texture = dynamic_cast<Texture2D*>(asset)) {
    texture->UnloadData();
  } else {
    Debug::LogError("UnloadAsset: '" + asset->name() + "' is a scene object or component; only assets can be unloaded");
    return false;
  }
  // Refused and null requests return earlier and are not counted.
  ++g_unloads;
  return true;
}

int Resources::unloadAssetCount() { return g_unloads; }

bool Caching::ClearCache() {
  ++g_cacheClears;
  return true;
}

int Caching::clearCacheCount() { return g_cacheClears; }

}  // namespace platform::engine
