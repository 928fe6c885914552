// A reference from one config to any other configuration asset, read at run time
// as the class the reader expects. A plain record; copies share the asset.
#pragma once

#include "framework/data/AssetReader.h"

namespace GameLogic {

struct ConfigAssetVariable {
  fw::AssetRef<fw::JsonSerializable> config;

  // The asset as a T; null when it is absent or no T.
  template <class T>
  T* GetConfig() const {
    return dynamic_cast<T*>(config.get());
  }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("config", self.config);
  }
};

}  // namespace GameLogic
