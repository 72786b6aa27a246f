#include "html/reader.h"

namespace html {

Tree readHtml(std::string_view) { return Tree{}; }

}  // namespace html
