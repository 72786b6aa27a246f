#include "json/reader.h"

namespace json {

Tree readJson(std::string_view) { return Tree{}; }

}  // namespace json
