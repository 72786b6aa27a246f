#pragma once

#include <string>
#include <string_view>

// The quoted text of a byte string: double quotes around it; printable ASCII
// and bytes from 0x80 up unchanged except " ' \ which get a backslash; BEL BS
// TAB LF VT FF CR ESC as \a \b \t \n \v \f \r \e; any other byte as \xHH.
void appendQuoted(std::string& out, std::string_view text);
std::string quotedText(std::string_view text);

// Whether the quoted text of `text` is `text` itself between double quotes:
// only bytes from 0x20 to 0x7E but " ' and \, and bytes from 0x80 up.
bool quotedUnchanged(std::string_view text);
