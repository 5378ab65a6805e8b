// A message of the program's laid out for the overlay's rows: wrapped at
// spaces to a width (a word longer than a row is cut into rows), its own
// line breaks kept, typographic quotes made plain ones (a compiler's ‘x’
// reads as 'x' in any terminal or font), so that the whole of an error is
// there to read, not the first 80 columns of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The rows a message may take over the picture.
constexpr std::size_t MessageRows = 8;

// At most maxRows rows of at most width characters; the last row ends in
// "..." when more did not fit.
std::vector<std::u32string> WrapMessage(std::string_view utf8, std::size_t width, std::size_t maxRows);

// The message's glyphs for the window, 8 x 16 dots each in the machine's
// text font, white on blue rows over the top of a 640 x 400 picture (pitch
// pixels a row); returns the rows drawn.
int DrawMessage(uint32_t* picture, int pitch, std::string_view utf8);

}  // namespace host
