// Text for the user's terminal, whatever its locale.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// UTF-8 text as the locale of the environment can show it: unchanged in a
// UTF-8 locale, in the locale's own charset where it has every character
// (KOI8-R, CP1251: Cyrillic shows), else plain ASCII (the C locale, or a
// charset without Cyrillic): typographic quotes and dashes as ' " -,
// Cyrillic spelled in Latin letters, anything else '?' once a character.
std::string InLocaleCharset(std::string_view utf8);

// The same for a given charset (nl_langinfo's CODESET name).
std::string InCharset(std::string_view utf8, const std::string& charset);

}  // namespace cli
