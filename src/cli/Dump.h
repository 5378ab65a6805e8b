// --dump DIR: one frame taken apart for scripts and lessons.  Beside the
// frame (frame.png, and frame.raw as --raw writes it) go the palette as a
// strip (palette.png: 256 x 16, entry i in column i), every heap block the
// effect holds at that frame end as a picture and as its raw bytes
// (NNN-NAME.png, NNN-NAME.raw, NNN its place in allocation order), and
// index.json, which names each file with the block's order, size, name and
// the row width its picture uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/Inspector.h"
#include "vga/Adapter.h"

namespace cli {

struct DumpFile {
  std::string Name;  // inside the directory
  std::string Data;
};

// The files of a dump of frame `frame` of entry `entry`: pixels are the
// 64,000 bytes of the picture.
std::vector<DumpFile> DumpFiles(const std::string& entry, uint64_t frame, const uint8_t* pixels,
                                const vga::DacTable& dac, const std::vector<host::BlockShot>& blocks);

// Writes them into dir (made when missing; its parent must be there), each
// file whole or not at all.  False with error set.
bool WriteDump(const std::string& dir, const std::vector<DumpFile>& files, std::string& error);

}  // namespace cli
