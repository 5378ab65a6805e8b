// The inspector: what a frame is made of, seen from outside the effect.
//
// The probe reads one byte of a picture (the screen or one of the effect's
// blocks) with the DAC colour it shows as; the palette page shows the 256 DAC
// entries as a 16 x 16 grid, the entries the frame uses marked; a block page
// shows one heap block as a picture, a row of Width bytes (or 16-bit values)
// at a time, in grey levels or through the palette.  Everything here is
// plain pixels and text made from a snapshot the host takes at a frame end,
// so the machine is read only there and an effect runs as fast with the
// inspector off as without it.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vga/Adapter.h"
#include "vga/Runtime.h"

namespace host {

// --- The probe.
struct ProbeReading {
  int X = 0, Y = 0;
  uint32_t Offset = 0;          // Width * Y + X, in elements
  uint16_t Value = 0;           // the byte (a palette index) or the 16-bit value there
  bool Wide = false;            // Value is 16 bits: no palette entry is named
  uint8_t R = 0, G = 0, B = 0;  // DAC entry Value, 0..63 (bytes only)
};
// The element at (x, y) of `width` elements a row; nothing outside the
// count elements that exist.
std::optional<ProbeReading> ReadProbe(const uint8_t* bytes, uint32_t count, int width, bool wide,
                                      const vga::DacTable& dac, int x, int y);
// "x 160 y 150  offset 48160  index 87  DAC 34,41,13 = #8AA635": the DAC
// levels and the 8-bit colour every picture shows them as.
std::string ProbeText(const ProbeReading& r);
// "entry 87  DAC 34,41,13 = #8AA635" (the palette page's pointer).
std::string EntryText(const vga::DacTable& dac, uint8_t entry);

// --- The palette.
using UsedEntries = std::bitset<256>;
UsedEntries EntriesUsed(const uint8_t* pixels, uint32_t count);
// The grid is 16 x 16 swatches, entry 16 * row + col, on a 320 x 192
// picture (mode 13h's tall pixels make the swatches about square); a used
// entry has a mark in its corner, the one under the pointer a frame (both
// black and white, to show on any colour).
constexpr int SwatchW = 20, SwatchH = 12;
constexpr int PaletteW = 16 * SwatchW, PaletteH = 16 * SwatchH;
void DrawPaletteGrid(uint32_t* out, const vga::DacTable& dac, const UsedEntries& used, std::optional<uint8_t> pointed);
std::optional<uint8_t> PaletteEntryAt(int x, int y);

// --- The effect's blocks.
// A block's name and how its values are laid out, as the line of source
// that asked for it says: the variable left of the '=' ("FireBuf",
// "WaveTab[i]") and, for a cast to int16_t* or uint16_t*, 16-bit values.
// statement holds the source lines up to and including the call's.
struct BlockKind {
  std::string Name;
  bool Wide = false;
  bool Signed = false;
};
BlockKind KindFromSource(const std::vector<std::string>& lines, unsigned line);

// A block as the inspector shows it: a copy of its bytes at one frame end.
struct BlockShot {
  uint32_t Order = 0;  // 1, 2, ...: its place among the blocks in use
  std::string Name;    // empty when the source could not say
  bool Wide = false, Signed = false;
  std::vector<uint8_t> Bytes;
};
// The row width a block's size suggests, in elements: 256 for a 64 KB
// table, else 320 like the screen (a block smaller than a row is one row).
int BlockWidth(uint32_t size, bool wide);
// "FireBuf" or, without a name, "block 2"; with its size and width.
std::string BlockTitle(const BlockShot& b, int width);
// The rows a block needs at a width.
int BlockRows(const BlockShot& b, int width);
// Draws the block into out (width * BlockRows pixels): bytes as grey levels
// or through the DAC; 16-bit values as grey from their smallest to their
// largest.
void DrawBlock(uint32_t* out, const BlockShot& b, int width, bool throughPalette, const vga::DacTable& dac);
// The probe's reading of element (x, y) of a block.
std::optional<ProbeReading> ReadBlock(const BlockShot& b, int width, const vga::DacTable& dac, int x, int y);

// Writes text lines (ASCII, 8 x 8 glyphs of the ROM font) over a w x h
// picture, on a dark band at the top, or at the bottom when avoid (a row
// to keep clear) lies in the top band.
void Label(uint32_t* out, int w, int h, const std::vector<std::string>& lines, int avoid);
// A read-out broken into lines of at most cols characters, at its double
// spaces where it can be.
std::vector<std::string> WrapReadout(const std::string& text, std::size_t cols);

// The blocks in use now, in allocation order, named by nameOf(file, line)
// (which returns the source's kind of block; an empty name when unknown).
using BlockNamer = std::function<BlockKind(const char* file, unsigned line)>;
std::vector<BlockShot> TakeBlocks(const BlockNamer& nameOf);

// --- The panel's state: which page shows and how, and what it took from
// the machine at the last frame end.
enum class InspectPage { Off, Probe, Palette, Block };

class Inspector {
 public:
  // F9 / Alt-I: off, the probe on the picture, the palette, each block in
  // turn, off again.
  void Next();
  // Blocks as grey levels or through the palette.
  void ToggleColours() { throughPalette_ = !throughPalette_; }
  // A block's rows 320 or 256 elements wide (its suggested width first).
  void ToggleWidth() { widthSwapped_ = !widthSwapped_; }

  InspectPage Page() const { return page_; }
  bool On() const { return page_ != InspectPage::Off; }
  // Whether a frame end must call Take: the pages that show the machine's
  // memory (the probe reads the picture the host already has).
  bool WantsBlocks() const { return page_ == InspectPage::Block || page_ == InspectPage::Palette; }

  // At a frame end: the picture (64,000 bytes), the DAC and, on the block
  // pages, the blocks in use.  Until the first, it shows nothing of its own.
  void Take(const uint8_t* pixels, const vga::DacTable& dac, const BlockNamer& nameOf);

  // The size of what the page shows: the 320 x 200 picture, the palette's
  // grid, the block at its width.
  void PageSize(int& w, int& h) const;
  // The picture shown in place of the screen on the palette and block
  // pages (out: w * h pixels).  labelled: with the read-out for the pointer
  // written over it in the ROM's 8 x 8 font and the pixel read marked (on
  // the probe page too, over the picture); else false on the probe page,
  // where the screen itself shows.
  bool Canvas(std::vector<uint32_t>& out, int& w, int& h, bool labelled = false,
              std::optional<std::pair<int, int>> at = std::nullopt) const;
  // The overlay's line for the pointer at (x, y) of the canvas (of the
  // 320 x 200 picture on the probe page); the page's title when the pointer
  // is off it.
  std::string Readout(std::optional<std::pair<int, int>> at) const;

 private:
  int Width() const;
  const BlockShot* Shown() const;

  InspectPage page_ = InspectPage::Off;
  bool taken_ = false;     // something was taken since it was turned on
  std::size_t block_ = 0;  // which block, on the block pages
  bool throughPalette_ = false;
  bool widthSwapped_ = false;
  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(64000);
  vga::DacTable dac_{};
  std::vector<BlockShot> blocks_;
};

}  // namespace host
