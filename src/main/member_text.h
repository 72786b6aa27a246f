// Text form of a JSON member pair: (key: <quoted name>, val: <compact JSON text>).
#pragma once

#include <string>
#include <string_view>

#include "json/node.h"

// An absent value shows as "nil".
void appendMemberText(std::string& out, std::string_view name, const json::Node* value);
std::string memberText(std::string_view name, const json::Node* value);

// Whether the quoted text of `name` is `name` itself between double quotes:
// only bytes from 0x20 to 0x7E but " ' and \, and bytes from 0x80 up.
bool quotedUnchanged(std::string_view name);
