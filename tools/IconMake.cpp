// vzt_icon FILE: the program's icon, a 128 x 128 square of its own flame
// (frame 150 of FIRE, from the glowing middle down to the white base).
#include <iostream>
#include <string>

#include "cli/Output.h"
#include "program/Catalog.h"
#include "util/Files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vzt_icon FILE.png\n";
    return 2;
  }
  program::RenderRequest request;
  request.Frame = 150;
  const auto frame = program::RenderEntry("FIRE", request);
  if (!frame) {
    std::cerr << "vzt_icon: no FIRE entry\n";
    return 1;
  }
  constexpr int Size = 128, Left = 96, Top = 60;
  const std::string whole = cli::FrameRgb(*frame);
  std::string rgb;
  for (int y = Top; y < Top + Size; ++y) rgb += whole.substr(3 * (320 * y + Left), 3 * Size);
  std::string error;
  if (!util::WriteFileAtomically(argv[1], cli::PngRgb(Size, Size, rgb), error)) {
    std::cerr << "vzt_icon: " << error << "\n";
    return 1;
  }
  return 0;
}
