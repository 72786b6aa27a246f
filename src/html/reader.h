// HTML reader: builds the element tree of a whole page. It repairs bad markup
// and reports no syntax error.
#pragma once

#include <string>
#include <string_view>

#include "html/tree.h"

namespace html {

// The tree points into `page`, which must outlive it; a temporary page is
// refused at compile time.
Tree readHtml(const std::string& page);
Tree readHtml(std::string&& page) = delete;

// The same over bytes the caller keeps alive as long as the tree, for a page
// held in a buffer of its own (a fuzzer's input, for one).
Tree readHtmlOfKeptBytes(std::string_view page);
Tree readHtmlOfKeptBytes(std::string&& page) = delete;

}  // namespace html
