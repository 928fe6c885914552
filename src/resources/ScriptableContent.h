// A content asset wrapping one data object in its field `data`; configuration
// assets are loaded from content in this form. A plain record.
#pragma once

namespace res {

template <class T>
struct ScriptableContent {
  T data{};

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("data", self.data);
  }
};

}  // namespace res
