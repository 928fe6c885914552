// Fuzz target of the authored-asset reader: any text is read into a small
// family of registered classes (polymorphic, shared and nested fields) without
// a crash; bad fields are errors. Built as the libFuzzer target with clang,
// and run over the seed corpus by the regression driver with any compiler.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/AssetReader.h"
#include "platform/engine/Debug.h"

namespace {

struct Shape : fw::JsonSerializable {
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};
struct Circle : Shape {
  float radius = 0.0f;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("radius", self.radius);
  }
};
struct Box : Shape {
  std::vector<std::int32_t> sizes;
  fw::AssetRef<Shape> inner;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("sizes", self.sizes);
    v("inner", self.inner);
  }
};
struct Holder : fw::JsonSerializable {
  fw::AssetRef<Shape> a;
  std::vector<fw::AssetRef<Shape>> list;
  std::string name;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("a", self.a);
    v("list", self.list);
    v("name", self.name);
  }
};

bool Register() {
  fw::ClassRegistry::Register<Shape>("Fuzz.Shape");
  fw::ClassRegistry::Register<Circle, Shape>("Fuzz.Circle");
  fw::ClassRegistry::Register<Box, Shape>("Fuzz.Box");
  fw::ClassRegistry::Register<Holder>("Fuzz.Holder");
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = Register();
  (void)registered;
  // Errors are logged as well as returned; the capture keeps them off the console.
  platform::engine::LogCapture quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  fw::AssetReader::Read<Holder>("fuzz.json", text, &errors);
  return 0;
}
