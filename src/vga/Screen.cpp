/*
 * Copies the adapter's state into a Screen and compares two such copies. TakeScreen fills every
 * part whatever the mode, so parts that the mode doesn't show may differ between two copies.
 * SamePicture therefore looks at the mode first and compares only what is visible in it.
 */
#include "vga/Screen.h"

#include <algorithm>
#include <cstring>

#include "vga/Keyboard.h"

namespace vga {

void TakeScreen(Screen& s) {
  s.Mode = VideoMode();
  std::memcpy(s.Pixels.data(), VgaSeg(), s.Pixels.size());
  s.Dac = Dac();
  std::copy_n(TextScreen(), s.Text.size(), s.Text.begin());
  s.Cursor = Cursor();
  const MouseState& m = Mouse();
  s.Pointer = {MousePointerShown(), m.X, m.Y};
}

bool SamePicture(const Screen& a, const Screen& b) {
  if (a.Mode != b.Mode) return false;
  if (a.Graphics()) return a.Dac == b.Dac && std::memcmp(a.Pixels.data(), b.Pixels.data(), PictureBytes) == 0;
  const auto cellsEqual = [](const TextCell& x, const TextCell& y) { return x.Char == y.Char && x.Attr == y.Attr; };
  // The text screen shows the first sixteen DAC entries only.
  return std::equal(a.Dac.begin(), a.Dac.begin() + 48, b.Dac.begin()) &&
         std::equal(a.Text.begin(), a.Text.end(), b.Text.begin(), cellsEqual) && a.Cursor.X == b.Cursor.X &&
         a.Cursor.Y == b.Cursor.Y && a.Cursor.Visible == b.Cursor.Visible && a.Pointer.Shown == b.Pointer.Shown &&
         (!a.Pointer.Shown || (a.Pointer.X == b.Pointer.X && a.Pointer.Y == b.Pointer.Y));
}

}  // namespace vga
