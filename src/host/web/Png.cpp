/*
 * Builds a whole PNG in memory as a byte string. The two entry points lay the picture out as rows
 * with a filter byte in front, then hand them to one shared writer, which wraps header, optional
 * palette and image data in checksummed chunks. They differ in colour type and in how a pixel
 * becomes bytes.
 */
#include "host/web/Png.h"

#include <array>
#include <vector>

namespace host {
namespace {

uint32_t Crc32(const std::string& s, std::size_t from) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  // The cast to uint8_t matters where char is signed: a byte of 80h or more would otherwise be
  // sign-extended into the upper bits.
  for (std::size_t i = from; i < s.size(); ++i) c = table[(c ^ static_cast<uint8_t>(s[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void Put32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>(v >> shift & 0xFF);
}

// The length counts the data alone, while the CRC covers type and data, so start is taken after
// the length is written.
void Chunk(std::string& png, const char* type, const std::string& data) {
  Put32(png, static_cast<uint32_t>(data.size()));
  const std::size_t start = png.size();
  png += type;
  png += data;
  Put32(png, Crc32(png, start));
}

// The rows, each behind its filter byte 0, as a zlib stream of stored blocks.
std::string Zlib(const std::vector<uint8_t>& raw) {
  std::string z = "\x78\x01";
  constexpr std::size_t Block = 65535;
  // A stored block's length has 16 bits, hence 65535. The test for at == 0 lets empty input still
  // produce its one final block.
  for (std::size_t at = 0; at < raw.size() || at == 0; at += Block) {
    const std::size_t n = std::min(Block, raw.size() - at);
    const bool last = at + n >= raw.size();
    z += static_cast<char>(last ? 1 : 0);
    // Length and its complement go low byte first, unlike Put32: n = 64200 (FAC8h) is written C8
    // FA 37 05.
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(reinterpret_cast<const char*>(raw.data()) + at, n);
    if (last) break;
  }
  // Adler-32 of the unpacked bytes, without the block headers. Reducing at every step keeps both
  // sums far from overflow.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, b << 16 | a);
  return z;
}

std::string Png(int w, int h, uint8_t colourType, const std::string& palette, const std::vector<uint8_t>& raw) {
  std::string png = "\x89PNG\r\n\x1A\n";
  std::string head;
  Put32(head, static_cast<uint32_t>(w));
  Put32(head, static_cast<uint32_t>(h));
  head += static_cast<char>(8);  // bits a sample
  head += static_cast<char>(colourType);
  head.append(3, '\0');  // deflate, adaptive filters, no interlace
  Chunk(png, "IHDR", head);
  // A palette has to come before the image data that indexes it.
  if (!palette.empty()) Chunk(png, "PLTE", palette);
  Chunk(png, "IDAT", Zlib(raw));
  Chunk(png, "IEND", "");
  return png;
}

}  // namespace

std::string IndexedPng(const uint8_t* pixels, const vga::DacTable& dac) {
  constexpr int W = 320, H = 200;
  std::string palette;
  // Entries keep the DAC's order, so pixel bytes serve as palette indices unchanged.
  for (uint8_t v : dac) palette += static_cast<char>(vga::DacTo8Bit(v));
  std::vector<uint8_t> raw;
  raw.reserve((W + 1) * H);
  for (int y = 0; y < H; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), pixels + y * W, pixels + (y + 1) * W);
  }
  return Png(W, H, 3, palette, raw);
}

std::string RgbPng(const uint32_t* pixels, int w, int h) {
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(3 * w + 1) * h);
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    for (int x = 0; x < w; ++x) {
      // The index is widened before multiplying; the top byte of the pixel is dropped.
      const uint32_t p = pixels[static_cast<std::size_t>(y) * w + x];
      raw.push_back(static_cast<uint8_t>(p >> 16));
      raw.push_back(static_cast<uint8_t>(p >> 8));
      raw.push_back(static_cast<uint8_t>(p));
    }
  }
  return Png(w, h, 2, "", raw);
}

}  // namespace host
