/*
 * Takes a copy of one frame (picture, DAC and heap blocks) and turns it into pictures and lines of
 * text. The host calls Take at a frame end; after that Canvas and Readout work from the copies
 * alone, with page_ and block_ choosing what they show. Canvas paints the palette grid or a block
 * and, when labelled, lays a cross and the wrapped Readout text over it. Block names and value
 * types come through the nameOf callback, and KindFromSource can work out such an answer from
 * source text. Drawing and pointer lookup have to share one geometry, since the pointer is given
 * in canvas pixels.
 */
#include "host/Inspector.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "host/Picture.h"
#include "vga/Fonts.h"

namespace host {
namespace {

// Levels are masked to the DAC's six bits. The index 3 * i is computed as int, so entry 255
// reaches bytes 765..767 without wrapping.
std::string DacText(const vga::DacTable& dac, uint8_t i) {
  char s[64];
  std::snprintf(s, sizeof s, "DAC %d,%d,%d = #%06X", dac[3 * i] & 0x3F, dac[3 * i + 1] & 0x3F, dac[3 * i + 2] & 0x3F,
                static_cast<unsigned>(vga::DacRgb(dac, i)));
  return s;
}

// A 16-bit element is stored low byte first: bytes 34h 12h read as 1234h. The caller keeps i below
// Elements(b); nothing is checked here.
uint16_t Element(const BlockShot& b, uint32_t i) {
  if (!b.Wide) return b.Bytes[i];
  return static_cast<uint16_t>(b.Bytes[2 * i] | b.Bytes[2 * i + 1] << 8);
}

uint32_t Elements(const BlockShot& b) { return static_cast<uint32_t>(b.Wide ? b.Bytes.size() / 2 : b.Bytes.size()); }

// The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte of source
// text can be.
bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The assignment's '=' in text: not part of ==, <=, >=, != or a compound
// operator's other half.
std::size_t AssignmentAt(std::string_view text) {
  // Searching from the end finds the last plain '='. In "a = b == c" both halves of == are passed
  // over and the '=' after a is returned.
  for (std::size_t i = text.size(); i-- > 0;) {
    if (text[i] != '=') continue;
    const char before = i > 0 ? text[i - 1] : ' ';
    const char after = i + 1 < text.size() ? text[i + 1] : ' ';
    if (after == '=' || before == '=' || before == '<' || before == '>' || before == '!') continue;
    return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::optional<ProbeReading> ReadProbe(const uint8_t* bytes, uint32_t count, int width, bool wide,
                                      const vga::DacTable& dac, int x, int y) {
  // Testing x against width keeps a point right of the row from reading the start of the next one.
  if (x < 0 || y < 0 || x >= width) return std::nullopt;
  // Offset and count are in elements, not bytes. The product is 64-bit, so a large y cannot wrap
  // round to a valid offset.
  const uint64_t offset = static_cast<uint64_t>(width) * static_cast<uint64_t>(y) + static_cast<uint64_t>(x);
  if (offset >= count) return std::nullopt;
  ProbeReading r;
  r.X = x;
  r.Y = y;
  r.Offset = static_cast<uint32_t>(offset);
  r.Wide = wide;
  if (wide) {
    r.Value = static_cast<uint16_t>(bytes[2 * offset] | bytes[2 * offset + 1] << 8);
    return r;
  }
  r.Value = bytes[offset];
  r.R = dac[3 * r.Value] & 0x3F;
  r.G = dac[3 * r.Value + 1] & 0x3F;
  r.B = dac[3 * r.Value + 2] & 0x3F;
  return r;
}

std::string ProbeText(const ProbeReading& r) {
  std::string s =
      "x " + std::to_string(r.X) + " y " + std::to_string(r.Y) + "  offset " + std::to_string(r.Offset) + "  ";
  if (r.Wide)
    return s + "value " + std::to_string(r.Value) + " (" + std::to_string(static_cast<int16_t>(r.Value)) + " signed)";
  // DacText wants a whole table, so one is built with just this entry filled in. Wide readings
  // have returned by now; their Value could index far past the table.
  vga::DacTable one{};
  one[3 * r.Value] = r.R;
  one[3 * r.Value + 1] = r.G;
  one[3 * r.Value + 2] = r.B;
  return s + "index " + std::to_string(r.Value) + "  " + DacText(one, static_cast<uint8_t>(r.Value));
}

std::string EntryText(const vga::DacTable& dac, uint8_t entry) {
  return "entry " + std::to_string(entry) + "  " + DacText(dac, entry);
}

UsedEntries EntriesUsed(const uint8_t* pixels, uint32_t count) {
  UsedEntries used;
  for (uint32_t i = 0; i < count; ++i) used.set(pixels[i]);
  return used;
}

void DrawPaletteGrid(uint32_t* out, const vga::DacTable& dac, const UsedEntries& used, std::optional<uint8_t> pointed) {
  for (int y = 0; y < PaletteH; ++y) {
    for (int x = 0; x < PaletteW; ++x) {
      // x 145, y 65 lies in column 145 / 20 = 7 of row 65 / 12 = 5, which is entry 5 * 16 + 7 =
      // 87. PaletteEntryAt must keep the same formula, or the pointer would name a different
      // swatch from the one under it.
      const int entry = (y / SwatchH) * 16 + x / SwatchW;
      const int sx = x % SwatchW, sy = y % SwatchH;
      uint32_t c = DacColour(dac, static_cast<uint8_t>(entry));
      // A black and white corner mark shows on any colour.
      if (used.test(static_cast<std::size_t>(entry)) && sx < 4 && sy < 3) c = (sx + sy) % 2 ? 0xFF000000u : 0xFFFFFFFFu;
      const bool edge = sx == 0 || sy == 0 || sx == SwatchW - 1 || sy == SwatchH - 1;
      // A dark seam between swatches, so that neighbours of one colour
      // still read as two entries.
      if (sx == SwatchW - 1 || sy == SwatchH - 1) c = 0xFF181818u;
      // Comes last so that the pointer's frame replaces the seam and the mark where they meet the
      // edge.
      if (pointed && *pointed == entry && edge) c = (sx + sy) % 2 ? 0xFF000000u : 0xFFFFFFFFu;
      out[y * PaletteW + x] = c;
    }
  }
}

std::optional<uint8_t> PaletteEntryAt(int x, int y) {
  if (x < 0 || y < 0 || x >= PaletteW || y >= PaletteH) return std::nullopt;
  return static_cast<uint8_t>((y / SwatchH) * 16 + x / SwatchW);
}

// Lines count from 1; 0 or a number past the end gives an empty kind. The name is read backwards
// from the '=', the value type from the cast between the '=' and the call, so a statement without
// a usable name also stays a byte block.
BlockKind KindFromSource(const std::vector<std::string>& lines, unsigned line) {
  BlockKind kind;
  if (line == 0 || line > lines.size()) return kind;
  // The statement may start a line or two above the call's.
  std::string text = lines[line - 1];
  // Cutting at the call keeps an '=' in its arguments or after it from being taken for the
  // assignment.
  const std::size_t call = text.find("GetMem");
  if (call != std::string::npos) text.resize(call);
  for (unsigned up = 1; up <= 2 && line > up; ++up) {
    const std::string& above = lines[line - 1 - up];
    const std::size_t end = above.find_last_not_of(" \t\r");
    // A line ending in a semicolon or brace belongs to earlier code, and a blank line stops the
    // search too.
    if (end == std::string::npos || above[end] == ';' || above[end] == '{' || above[end] == '}') break;
    text = above + " " + text;
  }
  const std::size_t eq = AssignmentAt(text);
  if (eq == std::string::npos) return kind;
  std::size_t end = eq;
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  std::size_t start = end;
  // "uint8_t* FireBuf" gives FireBuf, as the space stops the walk. "Tab[i + 1]" gives "1]", which
  // the check below drops for its leading digit.
  while (start > 0 &&
         (IdentChar(text[start - 1]) || text[start - 1] == '[' || text[start - 1] == ']' || text[start - 1] == '.'))
    --start;
  kind.Name = text.substr(start, end - start);
  if (kind.Name.empty() || (!std::isalpha(static_cast<unsigned char>(kind.Name[0])) && kind.Name[0] != '_')) {
    kind.Name.clear();
    return kind;
  }
  const std::string_view rhs = std::string_view(text).substr(eq + 1);
  kind.Wide = rhs.find("int16_t*") != std::string_view::npos;
  // The text uint16_t* contains int16_t*, so the search above matches both and this one tells them
  // apart.
  kind.Signed = kind.Wide && rhs.find("uint16_t*") == std::string_view::npos;
  return kind;
}

// Never returns 0, even for an empty block, because BlockRows divides by the width. 131072 bytes
// of 16-bit values are 65536 elements and so get 256 too.
int BlockWidth(uint32_t size, bool wide) {
  const uint32_t n = wide ? size / 2 : size;
  if (n == 65536) return 256;
  if (n < 320) return n == 0 ? 1 : static_cast<int>(n);
  return 320;
}

// Rounds up to count a partial last row: 1000 elements at 320 a row need (1000 + 319) / 320 = 4
// rows. An empty block needs none.
int BlockRows(const BlockShot& b, int width) {
  const uint32_t n = Elements(b);
  return static_cast<int>((n + static_cast<uint32_t>(width) - 1) / static_cast<uint32_t>(width));
}

std::string BlockTitle(const BlockShot& b, int width) {
  std::string s = b.Name.empty() ? "block " + std::to_string(b.Order) + "  ("
                                 : b.Name + "  (block " + std::to_string(b.Order) + ", ";
  s += std::to_string(b.Bytes.size()) + " bytes, ";
  if (b.Wide) s += b.Signed ? "int16 values, " : "uint16 values, ";
  return s + std::to_string(width) + " a row)";
}

void DrawBlock(uint32_t* out, const BlockShot& b, int width, bool throughPalette, const vga::DacTable& dac) {
  const uint32_t n = Elements(b);
  const uint32_t total = static_cast<uint32_t>(BlockRows(b, width)) * static_cast<uint32_t>(width);
  if (!b.Wide) {
    for (uint32_t i = 0; i < total; ++i) {
      // The last row may run past the block's end; those cells get a fixed dark grey instead of a
      // read beyond Bytes.
      if (i >= n) {
        out[i] = 0xFF202020u;
        continue;
      }
      const uint8_t v = b.Bytes[i];
      out[i] = throughPalette ? DacColour(dac, v) : 0xFF000000u | v * 0x010101u;
    }
    return;
  }
  auto value = [&](uint32_t i) {
    const uint16_t v = Element(b, i);
    return b.Signed ? static_cast<int32_t>(static_cast<int16_t>(v)) : static_cast<int32_t>(v);
  };
  int32_t lo = INT32_MAX, hi = INT32_MIN;
  for (uint32_t i = 0; i < n; ++i) {
    lo = std::min(lo, value(i));
    hi = std::max(hi, value(i));
  }
  for (uint32_t i = 0; i < total; ++i) {
    if (i >= n) {
      out[i] = 0xFF202020u;
      continue;
    }
    // With values from -100 to 300, a 0 becomes 100 * 255 / 400 = 63. The widest span, 65535 *
    // 255, still fits in 32 bits. A block of equal values gets middle grey, which avoids dividing
    // by zero.
    const uint32_t g = hi > lo ? static_cast<uint32_t>((value(i) - lo) * 255 / (hi - lo)) : 128u;
    out[i] = 0xFF000000u | g * 0x010101u;
  }
}

std::optional<ProbeReading> ReadBlock(const BlockShot& b, int width, const vga::DacTable& dac, int x, int y) {
  return ReadProbe(b.Bytes.data(), Elements(b), width, b.Wide, dac, x, y);
}

// Bytes are copied, so the shots stay valid when the effect later changes or frees its blocks.
std::vector<BlockShot> TakeBlocks(const BlockNamer& nameOf) {
  std::vector<BlockShot> shots;
  uint32_t order = 0;
  for (const vga::HeapBlockInfo& info : vga::HeapBlockList()) {
    BlockShot b;
    b.Order = ++order;
    if (nameOf) {
      const BlockKind kind = nameOf(info.File, info.Line);
      b.Name = kind.Name;
      // An odd size cannot be whole 16-bit values, so such a block is shown as bytes whatever the
      // cast says. Signed may stay set then; it is read only together with Wide.
      b.Wide = kind.Wide && info.Size % 2 == 0;
      b.Signed = kind.Signed;
    }
    // A name the program gave the block (the demo base's Virt) over the
    // variable that holds it.
    if (info.Name) b.Name = info.Name;
    b.Bytes.assign(info.Data, info.Data + info.Size);
    shots.push_back(std::move(b));
  }
  return shots;
}

void Inspector::Next() {
  switch (page_) {
    case InspectPage::Off:
      page_ = InspectPage::Probe;
      // Forgets the snapshot of an earlier session, so Canvas draws nothing until the next Take.
      taken_ = false;
      break;
    case InspectPage::Probe:
      page_ = InspectPage::Palette;
      break;
    case InspectPage::Palette:
      // Blocks were already being taken on the palette page, so the first one can show at once.
      block_ = 0;
      page_ = InspectPage::Block;
      break;
    case InspectPage::Block:
      // Three blocks show as 0, 1 and 2 before the page turns off; with no blocks, one step is
      // enough.
      if (++block_ >= blocks_.size()) page_ = InspectPage::Off;
      break;
  }
  widthSwapped_ = false;
}

// pixels must hold 64,000 bytes. Off the palette and block pages, blocks_ keeps its earlier
// contents.
void Inspector::Take(const uint8_t* pixels, const vga::DacTable& dac, const BlockNamer& nameOf) {
  std::memcpy(pixels_.data(), pixels, pixels_.size());
  dac_ = dac;
  taken_ = true;
  if (WantsBlocks()) blocks_ = TakeBlocks(nameOf);
}

// The list can shrink between frames while block_ stays put, hence the range check. The pointer is
// good until the next Take replaces blocks_.
const BlockShot* Inspector::Shown() const {
  if (page_ != InspectPage::Block || block_ >= blocks_.size()) return nullptr;
  return &blocks_[block_];
}

int Inspector::Width() const {
  const BlockShot* b = Shown();
  if (!b) return VgaW;
  const int w = BlockWidth(static_cast<uint32_t>(b->Bytes.size()), b->Wide);
  // Swapping applies just to the two standard widths; a small block keeps its single short row.
  if (!widthSwapped_ || (w != 256 && w != 320)) return w;
  return w == 256 ? 320 : 256;
}

void Inspector::PageSize(int& w, int& h) const {
  w = VgaW;
  h = VgaH;
  if (page_ == InspectPage::Palette) {
    w = PaletteW;
    h = PaletteH;
  } else if (const BlockShot* b = Shown()) {
    w = Width();
    h = std::max(1, BlockRows(*b, w));
  }
}

// False means there is no canvas to show, and the sizes and pixels in out should not be used.
bool Inspector::Canvas(std::vector<uint32_t>& out, int& w, int& h, bool labelled,
                       std::optional<std::pair<int, int>> at) const {
  if (!taken_) return false;
  const BlockShot* b = Shown();
  if (page_ == InspectPage::Palette) {
    w = PaletteW;
    h = PaletteH;
    out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    DrawPaletteGrid(out.data(), dac_, EntriesUsed(pixels_.data(), 64000),
                    at ? PaletteEntryAt(at->first, at->second) : std::nullopt);
  } else if (b) {
    w = Width();
    h = std::max(1, BlockRows(*b, w));
    // An empty block has no rows, yet h is 1, and DrawBlock would write nothing; the fill gives
    // that row its black.
    out.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFF000000u);
    DrawBlock(out.data(), *b, w, throughPalette_, dac_);
  } else if (page_ == InspectPage::Probe && labelled) {
    w = VgaW;
    h = VgaH;
    out.resize(64000);
    DrawVgaPicture(out.data(), pixels_.data(), dac_);
  } else {
    return false;
  }
  if (!labelled) return true;
  // A cross around the pixel read (the pixel itself left as it is), in
  // the colour opposite its own.
  if (at && page_ != InspectPage::Palette && at->first < w && at->second < h) {
    // Arms cover distances 2 to 5, leaving a ring of untouched pixels round the one read. Dots
    // beyond the border are skipped singly, so the cross is clipped at the edges.
    for (int d = 2; d <= 5; ++d) {
      for (const auto& [x, y] : {std::pair{at->first - d, at->second}, std::pair{at->first + d, at->second},
                                 std::pair{at->first, at->second - d}, std::pair{at->first, at->second + d}}) {
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        uint32_t& p = out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
        p = 0xFF000000u | (~p & 0xFFFFFFu);
      }
    }
  }
  // Follows the cross so that the text lies on top. Glyphs are 8 pixels wide, which makes 40
  // columns on a 320-pixel canvas.
  Label(out.data(), w, h, WrapReadout(Readout(at), static_cast<std::size_t>(w / 8)), at ? at->second : -1);
  return true;
}

// Fills lines greedily with the items between double spaces. At 40 columns the header's probe
// example breaks after "index 87" (35 characters), because the 22 of the DAC item would make 59.
std::vector<std::string> WrapReadout(const std::string& text, std::size_t cols) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("  ", at);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(at, end - at);
    if (!line.empty() && line.size() + 2 + item.size() > cols) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : "  ") + item;
    while (line.size() > cols) {
      lines.push_back(line.substr(0, cols));
      line.erase(0, cols);
    }
    at = end + 2;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void Label(uint32_t* out, int w, int h, const std::vector<std::string>& lines, int avoid) {
  const uint8_t* font = vga::RomFont(3);
  const int band = 9 * static_cast<int>(lines.size()) + 1;
  if (!font || lines.empty() || band > h) return;
  // The cross reaches 5 rows above the pixel, so the margin of 6 keeps it clear as well. Two lines
  // make a band of 19, which moves down for rows 0 to 24.
  const int top = avoid >= 0 && avoid < band + 6 ? h - band : 0;
  for (int y = top; y < top + band; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t& p = out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
      // Quarters each channel; the mask removes bits shifted in from the neighbouring channel.
      p = 0xFF000000u | ((p >> 2) & 0x3F3F3F);  // the picture dimmed behind the text
    }
  for (std::size_t l = 0; l < lines.size(); ++l) {
    for (std::size_t c = 0; c < lines[l].size() && static_cast<int>(8 * c + 8) <= w; ++c) {
      const unsigned char ch = static_cast<unsigned char>(lines[l][c]);
      // Eight bytes a glyph, one per row, leftmost dot in the top bit. Bytes from 80h up are drawn
      // as question marks.
      const uint8_t* glyph = font + 8 * (ch < 0x80 ? ch : '?');
      for (int row = 0; row < 8; ++row)
        for (int dot = 0; dot < 8; ++dot)
          if (glyph[row] & (0x80 >> dot))
            out[static_cast<std::size_t>(top + 1 + 9 * static_cast<int>(l) + row) * static_cast<std::size_t>(w) +
                8 * c + static_cast<std::size_t>(dot)] = 0xFFFFFFFFu;
    }
  }
}

std::string Inspector::Readout(std::optional<std::pair<int, int>> at) const {
  // Before the first Take the buffers hold zeros or an old frame, so no reading is given from
  // them.
  if (page_ != InspectPage::Off && !taken_) return "inspector: at the next frame end";
  switch (page_) {
    case InspectPage::Off:
      return {};
    case InspectPage::Probe: {
      const auto r = at ? ReadProbe(pixels_.data(), 64000, VgaW, false, dac_, at->first, at->second) : std::nullopt;
      return r ? ProbeText(*r) : "probe: point at the picture";
    }
    case InspectPage::Palette: {
      const UsedEntries used = EntriesUsed(pixels_.data(), 64000);
      const int entry = at ? PaletteEntryAt(at->first, at->second).value_or(-1) : -1;
      if (entry < 0) return "palette: " + std::to_string(used.count()) + " entries in this frame";
      return EntryText(dac_, static_cast<uint8_t>(entry)) +
             (used.test(static_cast<std::size_t>(entry)) ? "  in this frame" : "  not in this frame");
    }
    case InspectPage::Block: {
      const BlockShot* b = Shown();
      if (!b) return "no blocks";
      const auto r = at ? ReadBlock(*b, Width(), dac_, at->first, at->second) : std::nullopt;
      if (!r) return BlockTitle(*b, Width());
      return (b->Name.empty() ? "block " + std::to_string(b->Order) : b->Name) + "  " + ProbeText(*r);
    }
  }
  return {};
}

}  // namespace host
