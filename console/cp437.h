// Code page 437: the glyph of every character code, and the way back from Unicode.
#pragma once

#include <cstddef>
#include <string>

namespace Cp437 {

// The Unicode code point shown for each code; code 0 shows as a blank.
extern const char16_t ToUnicode[256];

// Appends the UTF-8 form of the glyph of code to out.
void AppendUtf8(unsigned char code, std::string& out);

// The code whose glyph is the code point, or -1 when code page 437 has none.
// Codes 32 to 126 are themselves; control codes are not given back.
int FromUnicode(char32_t codePoint);

}  // namespace Cp437
