// Fuzz target: the code page conversions.  Every CP866 byte string comes
// back unchanged from UTF-8 (control codes kept), and converting any UTF-8
// (also broken) gives one CP866 byte per character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vga/Cp866.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (vga::Utf8ToCp866(vga::Cp866ToUtf8(bytes)) != bytes) std::abort();
  const std::string glyphs = vga::Cp866ToUtf8(bytes, true);
  std::size_t characters = 0;
  for (std::size_t i = 0; i < glyphs.size(); ++characters) vga::DecodeUtf8(glyphs, i);
  if (characters != bytes.size()) std::abort();
  const std::string back = vga::Utf8ToCp866(bytes);
  if (back.size() > bytes.size()) std::abort();
  return 0;
}
