// Text form of a JSON member pair: (key: <quoted name>, val: <compact JSON text>).
#pragma once

#include <string>
#include <string_view>

#include "json/node.h"

// An absent value shows as "nil".
void appendMemberText(std::string& out, std::string_view name, const json::Node* value);
std::string memberText(std::string_view name, const json::Node* value);
