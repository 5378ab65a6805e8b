#include "shell/TextLines.h"

#include <cstdint>

namespace shell {

tv::TString<255> ReadTextLine(tv::TStream& Stream) {
  constexpr uint8_t CR = 13, LF = 10, TAB = 9;
  constexpr std::size_t MaxLine = 255, SplitAt = 254;
  int32_t Pos = Stream.GetPos();
  const int32_t Size = Stream.GetSize();
  char Line[MaxLine];
  std::size_t Length = 0;
  uint8_t Ch = 0;
  // Pos < Size keeps Pos + 1 inside 32 bits; the length bound ends the loop
  // even on a stream whose reads have failed and only deliver filler.
  while (Pos < Size && Ch != CR && Length < SplitAt) {
    Stream.Read(&Ch, 1);
    ++Pos;
    if (Ch == LF || Ch == CR) continue;
    if (Ch == TAB) {
      // No tab stops: always 8 spaces, as many as still fit.
      for (int k = 0; k < 8 && Length < MaxLine; ++k) Line[Length++] = ' ';
    } else {
      Line[Length++] = static_cast<char>(Ch);
    }
  }
  return tv::TString<255>(std::string_view(Line, Length));
}

}  // namespace shell
