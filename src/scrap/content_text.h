// One item of a descriptor's content: a view of the page bytes where the page
// holds the collected text as it stands, or a string of its own otherwise.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>

struct ContentText {
  std::variant<std::string, std::string_view> bytes;

  ContentText() = default;
  // A string of its own; implicit, so that a computed text is appended as it is.
  ContentText(std::string own) : bytes(std::move(own)) {}

  // A view of bytes that outlive every descriptor holding it: the page text,
  // which the driver keeps for the whole run. Copying the item copies the
  // view, not the bytes; the copy stays valid while the page lives.
  static ContentText viewOf(std::string_view kept) {
    ContentText item;
    item.bytes = kept;
    return item;
  }

  std::string_view text() const {
    return std::visit([](const auto& b) { return std::string_view(b); }, bytes);
  }
};
