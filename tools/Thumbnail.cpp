// vzt_thumb RAW PNG: a small picture of a frame for the page's gallery.
//
// RAW is what `vzt --render --raw` writes: 64,000 bytes of display memory
// and the DAC (256 x red, green, blue, 0..63).  The thumbnail keeps every
// second pixel of every second row, as they are (160 x 100, indexed, the
// DAC's levels as round(v * 255 / 63)): no blending makes colours that the
// frame does not have.  Deflated at the highest level, a picture is a few
// kilobytes.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int W = 320, H = 200, Step = 2;

void Put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  Put32(out,
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vzt_thumb RAW PNG\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (raw.size() != W * H + 768) {
    std::fprintf(stderr, "vzt_thumb: %s is no raw frame (%zu bytes, not %d)\n", argv[1], raw.size(), W * H + 768);
    return 1;
  }
  const int w = W / Step, h = H / Step;
  // Each row starts with its filter type, 0: indexed pictures deflate best
  // unfiltered.
  std::string rows;
  int used = 0;
  for (int y = 0; y < H; y += Step) {
    rows += '\0';
    for (int x = 0; x < W; x += Step) {
      const uint8_t p = raw[static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)];
      used = p + 1 > used ? p + 1 : used;
      rows += static_cast<char>(p);
    }
  }
  std::string palette;
  for (int i = 0; i < used * 3; ++i)
    palette += static_cast<char>((raw[W * H + static_cast<std::size_t>(i)] % 64 * 255 + 31) / 63);

  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::string deflated(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(deflated.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), 9) != Z_OK) {
    std::fprintf(stderr, "vzt_thumb: deflate failed\n");
    return 1;
  }
  deflated.resize(size);

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Put32(header, static_cast<uint32_t>(w));
  Put32(header, static_cast<uint32_t>(h));
  header += std::string("\x08\x03\x00\x00\x00", 5);  // 8 bits, indexed, deflate, no filter choice, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "PLTE", palette);
  Chunk(png, "IDAT", deflated);
  Chunk(png, "IEND", "");
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "vzt_thumb: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
