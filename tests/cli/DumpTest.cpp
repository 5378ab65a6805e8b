// --dump and the inspector against what the machine holds at a frame end:
// a render's --raw, and a second render read through the heap's own list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "RunVzt.h"
#include "cli/Dump.h"
#include "host/Inspector.h"
#include "program/Catalog.h"
#include "program/Render.h"
#include "support/TempFiles.h"
#include "vga/Adapter.h"
#include "vga/Runtime.h"

namespace {

using clitest::Vzt;

// FIRE's heat field as the heap holds it at the end of frame `frame`.
std::string FireBufAt(uint64_t frame) {
  std::string bytes;
  program::RenderRequest request;
  request.Frame = frame;
  request.Progress = [&](int, uint64_t n) {
    // The other frame numbers are passed over, so the copy is of the heap as it stands when the
    // callback gets the wanted one. Should several blocks come from that source file, the last in
    // the list wins; with none the result is empty.
    if (n != frame) return;
    for (const vga::HeapBlockInfo& b : vga::HeapBlockList())
      if (std::string(b.File).ends_with("FIRE.cpp")) bytes.assign(reinterpret_cast<const char*>(b.Data), b.Size);
  };
  program::RenderProc(program::FreshEntry("FIRE"), request);
  return bytes;
}

// The inspector as a host works it: taken at the end of frame `frame`.
host::Inspector InspectorAt(const char* entry, uint64_t frame, int pages) {
  host::Inspector in;
  // The page is chosen before the render runs: one Next gives the pixel readout, two give the
  // palette grid, as the tests below use them.
  for (int i = 0; i < pages; ++i) in.Next();
  program::RenderRequest request;
  request.Frame = frame;
  request.Progress = [&](int, uint64_t n) {
    if (n == frame) in.Take(vga::VgaSeg(), vga::Dac(), nullptr);
  };
  program::RenderProc(program::FreshEntry(entry), request);
  return in;
}

// The colour of a DAC entry as #RRGGBB, worked out here from the raw bytes rather than with
// vga::DacTo8Bit, so that the two can disagree. Entry e has its three levels at 64000 + 3e, behind
// the pixels.
std::string Hex8(const std::string& raw, int entry) {
  char s[8];
  auto level = [&](int c) {
    // Levels run from 0 to 63 and are stretched to 0 to 255, rounded: 63 gives 255, and 32 gives
    // 129.52, so 130 or 82 in hex.
    return static_cast<unsigned>(std::lround(static_cast<uint8_t>(raw[64000 + 3 * entry + c]) * 255.0 / 63.0));
  };
  std::snprintf(s, sizeof s, "#%02X%02X%02X", level(0), level(1), level(2));
  return s;
}

TEST(Dump, FiresHeatFieldIsTheBlockTheHeapHoldsAtThatFrame) {
  support::TTempDir dir;
  const std::string out = dir.File("fire");
  // One run writes both the dump and the raw file, so the frame.raw compared below must match byte
  // for byte.
  ASSERT_EQ(Vzt("--render FIRE --frame 60 --dump " + out + " --raw " + dir.File("f.raw")).Code, 0);
  const std::string index = support::ReadBytes(out + "/index.json");
  EXPECT_NE(index.find("\"entry\": \"FIRE\""), std::string::npos) << index;
  EXPECT_NE(index.find("\"frame\": 60"), std::string::npos) << index;
  // The rows are rounded up to take in a partial last one: 65500 bytes at 320 a row are 204 full
  // rows and 220 bytes, so 205.
  EXPECT_NE(index.find("{\"order\": 1, \"size\": 65500, \"name\": \"Virt\", \"values\": \"uint8\", "
                       "\"width\": 320, \"rows\": 205, \"png\": \"001-Virt.png\""),
            std::string::npos)
      << index;
  // Here 65000 bytes make 203 full rows and 40 bytes, so 204. The closing brace in the text pins
  // raw as the last field.
  EXPECT_NE(index.find("{\"order\": 2, \"size\": 65000, \"name\": \"FireBuf\", \"values\": \"uint8\", "
                       "\"width\": 320, \"rows\": 204, \"png\": \"002-FireBuf.png\", \"raw\": \"002-FireBuf.raw\"}"),
            std::string::npos)
      << index;
  const std::string heat = support::ReadBytes(out + "/002-FireBuf.raw");
  ASSERT_EQ(heat.size(), 65000u);
  // Frame 60 has flames, and they are not those of another frame.
  EXPECT_EQ(heat, FireBufAt(60));
  EXPECT_NE(heat, FireBufAt(59));
  EXPECT_EQ(support::ReadBytes(out + "/frame.raw"), support::ReadBytes(dir.File("f.raw")));
  // A PNG starts with the byte 0x89 and then the letters PNG, hence the three characters from
  // position 1.
  for (const char* png : {"frame.png", "palette.png", "001-Virt.png", "002-FireBuf.png"})
    EXPECT_EQ(support::ReadBytes(out + "/" + png).substr(1, 3), "PNG") << png;
}

TEST(Dump, TheProbeAndThePaletteReadWhatRawHoldsForThatFrame) {
  support::TTempDir dir;
  ASSERT_EQ(Vzt("--render FIRE --frame 60 --raw " + dir.File("f.raw")).Code, 0);
  const std::string raw = support::ReadBytes(dir.File("f.raw"));
  // 64000 pixels and 256 entries of three levels; the reads below reach into both parts, so
  // another size ends the test here.
  ASSERT_EQ(raw.size(), 64768u);

  const host::Inspector probe = InspectorAt("FIRE", 60, 1);
  // Flame pixels low in the picture, and the black above them.
  for (const auto& [x, y] : {std::pair{160, 190}, std::pair{3, 170}, std::pair{319, 195}, std::pair{100, 10}}) {
    // Pixels lie row by row: x 160, y 190 is at 320 * 190 + 160 = 60960. Without the cast an index
    // above 127 could come out negative where char is signed.
    const int index = static_cast<uint8_t>(raw[320 * y + x]);
    const std::string dac = std::to_string(static_cast<int>(raw[64000 + 3 * index])) + "," +
                            std::to_string(static_cast<int>(raw[64000 + 3 * index + 1])) + "," +
                            std::to_string(static_cast<int>(raw[64000 + 3 * index + 2]));
    EXPECT_EQ(probe.Readout(std::pair{x, y}), "x " + std::to_string(x) + " y " + std::to_string(y) + "  offset " +
                                                  std::to_string(320 * y + x) + "  index " + std::to_string(index) +
                                                  "  DAC " + dac + " = " + Hex8(raw, index));
  }
  // Colour 0 here would mean that the probe had been compared on an empty picture, without flames.
  EXPECT_NE(static_cast<uint8_t>(raw[320 * 190 + 160]), 0);

  host::Inspector palette = InspectorAt("FIRE", 60, 2);
  std::vector<uint32_t> grid;
  int w = 0, h = 0;
  ASSERT_TRUE(palette.Canvas(grid, w, h));
  for (int e = 0; e < 256; ++e) {
    // Swatches stand sixteen to a row, and each is sampled at its middle: entry 37 is in column 5
    // of row 2.
    const int x = (e % 16) * host::SwatchW + host::SwatchW / 2, y = (e / 16) * host::SwatchH + host::SwatchH / 2;
    char argb[16];
    // The mask drops the top byte, which is no part of the colour and would add digits to the
    // text.
    std::snprintf(argb, sizeof argb, "#%06X", grid[y * w + x] & 0xFFFFFFu);
    EXPECT_EQ(argb, Hex8(raw, e)) << e;
  }
}

// The writer alone: file names safe whatever the source called a block,
// 16-bit values said as such, a block with no name by its place.
TEST(Dump, TheIndexNamesEveryFileWithItsBlocksKind) {
  std::vector<uint8_t> pixels(64000, 3);
  vga::DacTable dac{};
  std::vector<host::BlockShot> blocks(3);
  // Four bytes are two little-endian 16-bit values, -2 and 2, which is why the index below says
  // width 2 and one row.
  blocks[0] = {1, "WaveTab[i]", true, true, {0xFE, 0xFF, 0x02, 0x00}};
  blocks[1] = {2, "", false, false, std::vector<uint8_t>(65536, 7)};
  blocks[2] = {3, "a\"b", false, false, {1}};
  const std::vector<cli::DumpFile> files = cli::DumpFiles("X", 9, pixels.data(), dac, blocks);
  std::vector<std::string> names;
  for (const cli::DumpFile& f : files) names.push_back(f.Name);
  // The order matters too: the checks below take frame.raw as files[1], the first block's raw
  // bytes as files[4] and the index as the last.
  EXPECT_EQ(names, (std::vector<std::string>{"frame.png", "frame.raw", "palette.png", "001-WaveTab_i_.png",
                                             "001-WaveTab_i_.raw", "002-block.png", "002-block.raw", "003-a_b.png",
                                             "003-a_b.raw", "index.json"}));
  // The length is given because the data ends in a zero byte, where a plain literal would be cut
  // short.
  EXPECT_EQ(files[4].Data, std::string("\xFE\xFF\x02\x00", 4));
  EXPECT_EQ(files[1].Data.size(), 64768u);
  const std::string& index = files.back().Data;
  EXPECT_NE(index.find("{\"order\": 1, \"size\": 4, \"name\": \"WaveTab[i]\", \"values\": \"int16\", \"width\": 2, "
                       "\"rows\": 1"),
            std::string::npos)
      << index;
  EXPECT_NE(index.find("\"name\": \"\", \"values\": \"uint8\", \"width\": 256, \"rows\": 256"), std::string::npos)
      << index;
  // The index keeps the name as given, with the quote escaped for JSON; only the file name has it
  // replaced by an underscore.
  EXPECT_NE(index.find("\"name\": \"a\\\"b\""), std::string::npos) << index;
}

TEST(Dump, IsRefusedWhereItCannotGoAndWithAGif) {
  support::TTempDir dir;
  support::WriteBytes(dir.File("file"), "x");
  const struct {
    std::string Args;
    // 1 where the directory cannot be used, 2 where the options do not go together.
    int Code;
    const char* Says;
  } cases[] = {
      {"--render FIRE --frame 2 --dump " + dir.File("file"), 1, "is no directory"},
      {"--render FIRE --frame 2 --dump " + dir.File("no/such"), 1, "cannot make the directory"},
      {"--render FIRE --gif x.gif --from 1 --to 2 --dump " + dir.File("d"), 2, "not --frame, --raw, --png or --dump"},
      {"--dump " + dir.File("d"), 2, "go with --render NAME"},
  };
  for (const auto& c : cases) {
    const clitest::Result r = Vzt(c.Args);
    EXPECT_EQ(r.Code, c.Code) << c.Args << ": " << r.Out;
    EXPECT_NE(r.Out.find(c.Says), std::string::npos) << r.Out;
  }
}

}  // namespace
