/*
 * Turns one frame into a list of named files held in memory, and writes such a list into a
 * directory. DumpFiles builds the list from the pixels, the DAC and the block snapshots without
 * touching the disk; WriteDump does all the disk work. The index text grows in the same loop that
 * adds each block's picture and raw bytes, so the names and sizes it gives stay in step with the
 * files.
 */
#include "cli/Dump.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/Output.h"
#include "util/Files.h"

namespace cli {
namespace {

std::string Quoted(const std::string& s) {
  std::string q = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char e[8];
      std::snprintf(e, sizeof e, "\\u%04x", static_cast<unsigned>(c));
      q += e;
    } else {
      q += c;
    }
  }
  return q + "\"";
}

// A source's name as a file name: letters, digits and '_' only.
std::string FilePart(const host::BlockShot& b) {
  std::string s;
  for (const char c : b.Name) s += std::isalnum(static_cast<unsigned char>(c)) || c == '_' ? c : '_';
  char order[16];
  // Different names can turn alike once mapped, so the order number leads: order 7 and name Buf[1]
  // give 007-Buf_1_.
  std::snprintf(order, sizeof order, "%03u-", b.Order);
  return order + (s.empty() ? std::string("block") : s);
}

std::string Palette8(const vga::DacTable& dac) {
  std::string p(768, '\0');
  for (int i = 0; i < 768; ++i) p[i] = static_cast<char>(vga::DacTo8Bit(dac[i]));
  return p;
}

std::string GreyRamp() {
  std::string p(768, '\0');
  // Three equal components an entry: bytes 600 to 602 are all 200, so a byte's value is its grey
  // level.
  for (int i = 0; i < 768; ++i) p[i] = static_cast<char>(i / 3);
  return p;
}

std::string Rgb(const std::vector<uint32_t>& argb) {
  std::string rgb;
  rgb.reserve(argb.size() * 3);
  for (const uint32_t c : argb) {
    // The top byte of each word is dropped: 0x00112233 gives 11 22 33.
    rgb += static_cast<char>(c >> 16 & 0xFF);
    rgb += static_cast<char>(c >> 8 & 0xFF);
    rgb += static_cast<char>(c & 0xFF);
  }
  return rgb;
}

}  // namespace

std::vector<DumpFile> DumpFiles(const std::string& entry, uint64_t frame, const uint8_t* pixels,
                                const vga::DacTable& dac, const std::vector<host::BlockShot>& blocks) {
  std::vector<DumpFile> files;
  const std::string picture(reinterpret_cast<const char*>(pixels), 64000);
  const std::string palette = Palette8(dac);
  files.push_back({"frame.png", PngIndexed(320, 200, picture, palette)});
  files.push_back({"frame.raw", picture + std::string(reinterpret_cast<const char*>(dac.data()), dac.size())});
  std::string strip;
  for (int row = 0; row < 16; ++row)
    for (int i = 0; i < 256; ++i) strip += static_cast<char>(i);
  files.push_back({"palette.png", PngIndexed(256, 16, strip, palette)});

  std::string index = "{\n  \"entry\": " + Quoted(entry) + ",\n  \"frame\": " + std::to_string(frame) +
                      ",\n  \"picture\": {\"png\": \"frame.png\", \"raw\": \"frame.raw\"},\n"
                      "  \"palette\": \"palette.png\",\n  \"blocks\": [";
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const host::BlockShot& b = blocks[k];
    const int width = host::BlockWidth(static_cast<uint32_t>(b.Bytes.size()), b.Wide);
    const int rows = host::BlockRows(b, width);
    const std::string base = FilePart(b);
    const std::string bytes(b.Bytes.begin(), b.Bytes.end());
    // Bytes keep their values in an indexed picture; 16-bit values are
    // drawn in grey from the smallest to the largest, the raw file keeps them.
    if (b.Wide) {
      std::vector<uint32_t> argb(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
      host::DrawBlock(argb.data(), b, width, false, dac);
      files.push_back({base + ".png", PngRgb(width, rows, Rgb(argb))});
    } else {
      std::string padded = bytes;
      // The picture is a full rectangle, so a short last row is filled with zeros: 1000 bytes in 4
      // rows of 320 need 280 more. The raw file keeps the true length.
      padded.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows), '\0');
      files.push_back({base + ".png", PngIndexed(width, rows, padded, GreyRamp())});
    }
    files.push_back({base + ".raw", bytes});
    index += std::string(k ? "," : "") + "\n    {\"order\": " + std::to_string(b.Order) +
             ", \"size\": " + std::to_string(b.Bytes.size()) + ", \"name\": " + Quoted(b.Name) + ", \"values\": \"" +
             (b.Wide ? (b.Signed ? "int16" : "uint16") : "uint8") + "\", \"width\": " + std::to_string(width) +
             ", \"rows\": " + std::to_string(rows) + ", \"png\": " + Quoted(base + ".png") +
             ", \"raw\": " + Quoted(base + ".raw") + "}";
  }
  index += blocks.empty() ? "]\n}\n" : "\n  ]\n}\n";
  files.push_back({"index.json", index});
  return files;
}

bool WriteDump(const std::string& dir, const std::vector<DumpFile>& files, std::string& error) {
  struct stat st {};
  // Only a missing path is made, and one level deep; the second stat then judges both cases and
  // turns away a plain file.
  if (::stat(dir.c_str(), &st) != 0 && errno == ENOENT && ::mkdir(dir.c_str(), 0777) != 0) {
    error = "cannot make the directory " + dir + ": " + std::strerror(errno);
    return false;
  }
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = dir + " is no directory to dump into";
    return false;
  }
  // An empty dir has already failed above, so back() has a character to read.
  const std::string prefix = dir.back() == '/' ? dir : dir + "/";
  // Stops at the first failure, leaving the files before it; index.json comes last in the list
  // DumpFiles makes.
  for (const DumpFile& f : files)
    if (!util::WriteFileAtomically(prefix + f.Name, f.Data, error)) return false;
  return true;
}

}  // namespace cli
