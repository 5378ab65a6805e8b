// Decoding PNGs and GIFs with an independent decoder (Python's PIL, from
// Debian's python3-pil), so that a picture is checked by what another
// program reads from it, not by our own writer's idea of it.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vga/Adapter.h"

namespace decode {

constexpr const char* Python = "/usr/bin/python3";

inline std::string Run(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 65536> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

inline bool HavePil() { return Run(std::string(Python) + " -c 'import PIL; print(1)' 2>/dev/null") == "1\n"; }

struct Picture {
  int W = 0, H = 0;
  std::string Mode;     // PIL's: "P" indexed, "RGB"
  std::string Indices;  // mode P: one byte a pixel
  std::string Palette;  // mode P: 768 bytes
  std::string Rgb;      // the picture as 8-bit red, green, blue
  int Duration = -1;    // a GIF frame's delay in milliseconds
};

// Every frame of an image file as PIL decodes it (one for a PNG).
inline std::vector<Picture> Frames(const std::string& path) {
  const std::string script =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1])\n"
      "out = sys.stdout.buffer\n"
      "i = 0\n"
      "while True:\n"
      "    try:\n"
      "        im.seek(i)\n"
      "    except EOFError:\n"
      "        break\n"
      "    rgb = im.convert('RGB').tobytes()\n"
      "    idx = im.tobytes() if im.mode == 'P' else b''\n"
      "    pal = bytes(im.getpalette()[:768]) if im.mode == 'P' else b''\n"
      "    head = '%s %d %d %d %d %d %d\\n' % (im.mode, im.size[0], im.size[1], len(idx), len(pal), len(rgb), "
      "im.info.get('duration', -1))\n"
      "    out.write(head.encode()); out.write(idx); out.write(pal); out.write(rgb)\n"
      "    i += 1\n";
  const std::string scriptPath = "/tmp/vzt-decode-" + std::to_string(getpid()) + ".py";
  { std::ofstream(scriptPath) << script; }
  const std::string data = Run(std::string(Python) + " " + scriptPath + " '" + path + "' 2>/dev/null");
  std::remove(scriptPath.c_str());
  std::vector<Picture> frames;
  std::size_t at = 0;
  while (at < data.size()) {
    const std::size_t nl = data.find('\n', at);
    if (nl == std::string::npos) break;
    char mode[8] = {};
    std::size_t ni = 0, np = 0, nr = 0;
    Picture p;
    if (std::sscanf(data.c_str() + at, "%7s %d %d %zu %zu %zu %d", mode, &p.W, &p.H, &ni, &np, &nr, &p.Duration) != 7)
      break;
    p.Mode = mode;
    at = nl + 1;
    if (data.size() < at + ni + np + nr) break;
    p.Indices = data.substr(at, ni);
    p.Palette = data.substr(at + ni, np);
    p.Rgb = data.substr(at + ni + np, nr);
    at += ni + np + nr;
    frames.push_back(std::move(p));
  }
  return frames;
}

// The RGB picture of display memory and a DAC (64,000 bytes, then 768), as
// every output shows it: vga::DacTo8Bit of each colour.
inline std::string RgbOfRaw(const std::string& raw) {
  std::string rgb(64000 * 3, '\0');
  for (int k = 0; k < 64000; ++k) {
    const auto i = static_cast<uint8_t>(raw[k]);
    for (int c = 0; c < 3; ++c)
      rgb[3 * k + c] = static_cast<char>(vga::DacTo8Bit(static_cast<uint8_t>(raw[64000 + 3 * i + c])));
  }
  return rgb;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace decode
