// The inspector's pure parts: a block's name and kind from its source line,
// the probe's reading, the palette grid, a block's picture and the pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Inspector.h"
#include "host/Picture.h"
#include "vga/Runtime.h"

namespace {

// Checks the inspector from its single functions up to the whole walk through its pages. The early
// tests hand literal source lines, pixel arrays and a computed colour table to free functions and
// compare exact names, offsets and colours. The later ones allocate through the vga runtime, so
// they reset it before and after, and the blocks they see are just their own. Ramp supplies the
// colours wherever a DAC is needed.
struct KindCase {
  std::vector<std::string> Lines;
  unsigned Line;
  const char* Name;
  bool Wide, Signed;
};

// Line counts from 1, so 0 and one past the end both name nothing. The cast sets the flags:
// int16_t gives Wide and Signed, uint16_t just Wide, uint8_t neither. A name keeps its index, as
// WaveTab[i], but loses a declaration's type.
TEST(Inspector, NamesABlockAfterTheVariableItsSourceLinePutsItIn) {
  const KindCase cases[] = {
      {{"  FireBuf = static_cast<uint8_t*>(GetMem(FireBufSize));"}, 1, "FireBuf", false, false},
      {{"    WaveTab[i] = static_cast<int16_t*>(GetMem(WaveSize));"}, 1, "WaveTab[i]", true, true},
      {{"  P = static_cast<uint16_t*>(GetMem(512));"}, 1, "P", true, false},
      {{"  uint8_t* Tile = static_cast<uint8_t*>(GetMem(TileSize));"}, 1, "Tile", false, false},
      // The call on the line after the assignment.
      {{"  x = 1;", "  CubeTexture =", "      static_cast<uint8_t*>(GetMemSpan(TextureSize, 4));"},
       3,
       "CubeTexture",
       false,
       false},
      // A statement before is not this one's start.
      {{"  a = 2;", "  Use(GetMem(10));"}, 2, "", false, false},
      // A comparison is no assignment.
      {{"  if (GetMem(4) == nullptr) return;"}, 1, "", false, false},
      {{"  if (n >= 3) Keep(GetMem(4));"}, 1, "", false, false},
      // A line that is not there names nothing.
      {{"  B = GetMem(4);"}, 2, "", false, false},
      {{"  B = GetMem(4);"}, 0, "", false, false},
  };
  for (const KindCase& c : cases) {
    const host::BlockKind k = host::KindFromSource(c.Lines, c.Line);
    // The last source line labels a failure because it holds the allocation in each case.
    EXPECT_EQ(k.Name, c.Name) << c.Lines.back();
    EXPECT_EQ(k.Wide, c.Wide) << c.Lines.back();
    EXPECT_EQ(k.Signed, c.Signed) << c.Lines.back();
  }
}

// Gives each entry a colour of its own, so a wrong index shows as a wrong colour. Red and blue
// repeat after 64 entries, but green steps once every four and tells the repeats apart. Entry 87
// becomes 87 & 63 = 23, 87 >> 2 = 21 and 63 - 23 = 40.
vga::DacTable Ramp() {
  vga::DacTable dac{};
  for (int i = 0; i < 256; ++i) {
    dac[3 * i] = static_cast<uint8_t>(i & 63);
    dac[3 * i + 1] = static_cast<uint8_t>((i >> 2) & 63);
    dac[3 * i + 2] = static_cast<uint8_t>(63 - (i & 63));
  }
  return dac;
}

TEST(Inspector, TheProbeReadsTheByteAtXYAndItsDacEntry) {
  std::vector<uint8_t> pixels(64000);
  pixels[320 * 150 + 7] = 87;
  pixels[63999] = 200;
  const vga::DacTable dac = Ramp();
  const auto r = host::ReadProbe(pixels.data(), 64000, 320, false, dac, 7, 150);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Offset, 48007u);
  EXPECT_EQ(r->Value, 87);
  EXPECT_EQ(r->R, 87 & 63);
  EXPECT_EQ(r->G, 87 >> 2);
  EXPECT_EQ(r->B, 63 - (87 & 63));
  // Room for the hash, six hex digits and the terminator.
  char rgb[8];
  std::snprintf(rgb, sizeof rgb, "#%06X", static_cast<unsigned>(vga::DacRgb(dac, 87)));
  EXPECT_EQ(host::ProbeText(*r), "x 7 y 150  offset 48007  index 87  DAC 23,21,40 = " + std::string(rgb));
  // The last pixel: 199 * 320 + 319 = 63999.
  EXPECT_EQ(host::ReadProbe(pixels.data(), 64000, 320, false, dac, 319, 199)->Value, 200);
  // Outside the picture, and past the end of a short last row, nothing.
  EXPECT_FALSE(host::ReadProbe(pixels.data(), 64000, 320, false, dac, 320, 0));
  EXPECT_FALSE(host::ReadProbe(pixels.data(), 64000, 320, false, dac, -1, 0));
  EXPECT_FALSE(host::ReadProbe(pixels.data(), 64000, 320, false, dac, 0, 200));
  // 65000 bytes make 203 full rows and 40 bytes more, so x 40 in row 203 is offset 65000, one past
  // the end.
  EXPECT_FALSE(host::ReadProbe(pixels.data(), 65000, 320, false, dac, 40, 203));
  // 16-bit values, little-endian, read by element.
  const uint8_t words[] = {0x34, 0x12, 0xFF, 0xFF};
  // The size is in values, not bytes: 2 covers all four bytes, and x 1 reads the last two.
  const auto w = host::ReadProbe(words, 2, 2, true, dac, 1, 0);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Value, 0xFFFF);
  EXPECT_EQ(host::ProbeText(*w), "x 1 y 0  offset 1  value 65535 (-1 signed)");
}

TEST(Inspector, ThePaletteGridShowsEachEntrysDacColourAndMarksTheUsedOnes) {
  const vga::DacTable dac = Ramp();
  std::vector<uint8_t> pixels(64000, 5);
  pixels[100] = 200;
  const host::UsedEntries used = host::EntriesUsed(pixels.data(), 64000);
  EXPECT_EQ(used.count(), 2u);
  std::vector<uint32_t> grid(host::PaletteW * host::PaletteH);
  host::DrawPaletteGrid(grid.data(), dac, used, std::nullopt);
  for (int e = 0; e < 256; ++e) {
    // The swatch's middle, clear of the mark and the edge.
    const int x = (e % 16) * host::SwatchW + host::SwatchW / 2, y = (e / 16) * host::SwatchH + host::SwatchH / 2;
    EXPECT_EQ(grid[y * host::PaletteW + x], host::DacColour(dac, static_cast<uint8_t>(e))) << e;
    EXPECT_EQ(host::PaletteEntryAt(x, y), e);
    // The top left pixel carries the mark. Red and blue add up to 63 in each Ramp entry, so none
    // is white and a white corner can only be the mark.
    const uint32_t corner = grid[((e / 16) * host::SwatchH) * host::PaletteW + (e % 16) * host::SwatchW];
    if (e == 5 || e == 200) EXPECT_EQ(corner, 0xFFFFFFFFu) << e;
    else EXPECT_EQ(corner, host::DacColour(dac, static_cast<uint8_t>(e))) << e;
  }
  // One pixel past the right edge, which must not wrap to the next row.
  EXPECT_FALSE(host::PaletteEntryAt(host::PaletteW, 0));
}

TEST(Inspector, ABlockIsAPictureOfItsBytesAtTheWidthItsSizeSuggests) {
  EXPECT_EQ(host::BlockWidth(65536, false), 256);
  // Sizes are in bytes: 131072 bytes are 65536 wide values, the same 256 by 256 square as above.
  EXPECT_EQ(host::BlockWidth(131072, true), 256);
  EXPECT_EQ(host::BlockWidth(65000, false), 320);
  EXPECT_EQ(host::BlockWidth(256, false), 256);
  // An empty block still gets a width of 1, so dividing by the width stays possible.
  EXPECT_EQ(host::BlockWidth(0, false), 1);

  host::BlockShot b;
  b.Bytes = {0, 128, 255};
  const vga::DacTable dac = Ramp();
  // Three bytes at two a row take two rows, so four pixels are needed though the last has no byte
  // behind it.
  std::vector<uint32_t> out(4);
  host::DrawBlock(out.data(), b, 2, false, dac);
  EXPECT_EQ(out[0], 0xFF000000u);
  EXPECT_EQ(out[1], 0xFF808080u);
  EXPECT_EQ(out[2], 0xFFFFFFFFu);
  host::DrawBlock(out.data(), b, 2, true, dac);
  EXPECT_EQ(out[2], host::DacColour(dac, 255));

  // Signed 16-bit values: grey from the smallest (-2) to the largest (2).
  host::BlockShot w;
  w.Wide = w.Signed = true;
  // Little-endian -2, 0 and 2. Zero lies halfway, 2 * 255 / 4 = 127 or 7Fh; read as unsigned,
  // FFFEh would be the largest value and the first pixel white.
  w.Bytes = {0xFE, 0xFF, 0x00, 0x00, 0x02, 0x00};
  host::DrawBlock(out.data(), w, 3, false, dac);
  EXPECT_EQ(out[0], 0xFF000000u);
  EXPECT_EQ(out[1], 0xFF7F7F7Fu);
  EXPECT_EQ(out[2], 0xFFFFFFFFu);
}

// The blocks come from the heap as it is, in allocation order, named by
// the call site the heap kept.
TEST(Inspector, TakesTheHeapsBlocksInOrderWithTheirCallSites) {
  vga::ResetRuntime();
  // lineA counts back two lines from its own, so these two calls and lineA must stay on
  // consecutive lines. Anything put between them, even a comment, breaks the expected call sites.
  auto* a = static_cast<uint8_t*>(vga::GetMem(3));
  auto* b = static_cast<uint8_t*>(vga::GetMemSpan(5, 65536));
  const unsigned lineA = __LINE__ - 2;
  a[2] = 42;
  b[4] = 7;
  std::vector<unsigned> lines;
  // Runs once for each block, in order, and what it returns names the block, so the test needs no
  // source text to look up.
  const auto shots = host::TakeBlocks([&](const char* file, unsigned line) {
    EXPECT_NE(std::string(file).find("InspectorTest.cpp"), std::string::npos);
    lines.push_back(line);
    return host::BlockKind{"B" + std::to_string(line), false, false};
  });
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(lines, (std::vector<unsigned>{lineA, lineA + 1}));
  EXPECT_EQ(shots[0].Order, 1u);
  // Only the third byte was written, so the zeros rely on the heap handing out cleared memory.
  EXPECT_EQ(shots[0].Bytes, (std::vector<uint8_t>{0, 0, 42}));
  EXPECT_EQ(shots[1].Name, "B" + std::to_string(lineA + 1));
  EXPECT_EQ(shots[1].Bytes.size(), 5u);  // its size, not the segment it may address
  EXPECT_EQ(shots[1].Bytes[4], 7);
  vga::ResetRuntime();
}

// With two live blocks the walk is off, probe, palette, block 1, block 2, off: five presses. Take
// follows each press that leaves the inspector on, so Canvas and Readout answer for a frame taken
// on that page.
TEST(Inspector, F9WalksTheProbeThePaletteAndEachBlockThenTurnsOff) {
  vga::ResetRuntime();
  vga::GetMem(64000);
  vga::GetMem(16);
  host::Inspector in;
  std::vector<uint8_t> pixels(64000, 9);
  const vga::DacTable dac = Ramp();
  std::vector<uint32_t> canvas;
  int w = 0, h = 0;
  EXPECT_FALSE(in.On());
  in.Next();
  EXPECT_EQ(in.Page(), host::InspectPage::Probe);
  in.Take(pixels.data(), dac, nullptr);
  EXPECT_FALSE(in.Canvas(canvas, w, h));  // the probe reads the picture as it is shown
  // Offset 4 * 320 + 3 = 1283. The first 31 characters end just before the DAC part, which the
  // probe's own test covers.
  EXPECT_EQ(in.Readout(std::pair{3, 4}).substr(0, 31), "x 3 y 4  offset 1283  index 9  ");
  in.Next();
  in.Take(pixels.data(), dac, nullptr);
  ASSERT_TRUE(in.Canvas(canvas, w, h));
  EXPECT_EQ(w, host::PaletteW);
  EXPECT_EQ(in.Readout(std::nullopt), "palette: 1 entries in this frame");
  // Three pixels into the tenth swatch of the top row, hence entry 9.
  EXPECT_EQ(in.Readout(std::pair{9 * host::SwatchW + 3, 5}).substr(0, 8), "entry 9 ");
  in.Next();
  in.Take(pixels.data(), dac, nullptr);
  ASSERT_TRUE(in.Canvas(canvas, w, h));
  // 320 a row by 200 rows, with no pixel left over.
  EXPECT_EQ(w * h, 64000);
  EXPECT_EQ(in.Readout(std::nullopt), "block 1  (64000 bytes, 320 a row)");
  in.Next();
  in.Take(pixels.data(), dac, nullptr);
  ASSERT_TRUE(in.Canvas(canvas, w, h));
  EXPECT_EQ(w, 16);
  in.Next();
  EXPECT_FALSE(in.On());
  vga::ResetRuntime();
}

}  // namespace
