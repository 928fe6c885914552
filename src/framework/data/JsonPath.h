// Where a value stands in a JSON document ("$.list[2].radius"), as a chain of
// segments that each live in the frame reading that value: readers pass it
// down for free and only an error turns it into text, so deep documents cost
// no memory per level beyond the chain itself. A path must not outlive its
// parent, nor the field names it views. Any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class JsonPath {
 public:
  // A root, such as "$" or the path a caller already holds as text ("" reads "$").
  JsonPath(std::string_view root) : root_(root) {}                // NOLINT: a root converts
  JsonPath(const char* root) : root_(root) {}                     // NOLINT: a root converts
  JsonPath(const std::string& root) : root_(root) {}              // NOLINT: a root converts
  JsonPath(const JsonPath& parent, std::string_view field) : parent_(&parent), field_(field), depth_(parent.depth_ + 1) {}
  JsonPath(const JsonPath& parent, std::size_t index)
      : parent_(&parent), index_(index), isIndex_(true), depth_(parent.depth_ + 1) {}

  // Levels below the root plus one: the root value is level 1.
  std::size_t depth() const { return depth_; }

  std::string str() const {
    std::vector<const JsonPath*> chain;
    for (const JsonPath* p = this; p != nullptr; p = p->parent_) chain.push_back(p);
    const std::string_view root = chain.back()->root_;
    std::string out(root.empty() ? std::string_view("$") : root);
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
      if ((*it)->isIndex_) {
        out += '[';
        out += std::to_string((*it)->index_);
        out += ']';
      } else {
        out += '.';
        out += (*it)->field_;
      }
    }
    return out;
  }

 private:
  const JsonPath* parent_ = nullptr;
  std::string_view root_;
  std::string_view field_;
  std::size_t index_ = 0;
  bool isIndex_ = false;
  std::size_t depth_ = 1;
};

}  // namespace fw
