// An asset kind that reads itself from its file's bytes: a static
// Read(address, bytes) answering the asset, or none / an exception when the
// bytes are not one. Both the catalog loads and the bundle loaders use it for
// such kinds.
#pragma once

#include <concepts>
#include <memory>
#include <string>

namespace res {

template <class T>
concept ReadsContent = requires(const std::string& address, const std::string& bytes) {
  { T::Read(address, bytes) } -> std::convertible_to<std::shared_ptr<T>>;
};

}  // namespace res
