// The operator's header and footer commands: text with backslash escapes, turned into bytes.
#pragma once

#include <string>
#include <string_view>

namespace morvik {

// Decodes "\n" (0x0A), "\x" with two hexadecimal digits, "\" with one to three octal digits
// (the low eight bits of the value), and "\" before any other character (that character).
// A "\x" without two hexadecimal digits gives "x"; a lone "\" at the end gives nothing.
// Escaped zero bytes stay in the result.
std::string DecodeCommandText(std::string_view text);

}  // namespace morvik
