// Build-time tool: packs the sources of the catalogue's modules into the
// source archive ZYVATROV.DAT, and lets a person look into one.
//
//   vzt_pack --pack ARCHIVE SOURCE...       one entry per source, in order
//   vzt_pack --list ARCHIVE                 name, offset and size of each entry
//   vzt_pack --extract NAME ARCHIVE [OUT]   the plain text of one entry
//   vzt_pack --try SOURCE N OUT             the variant of the source's Try
//                                           item N, a module of its own
//   vzt_pack --apply SOURCE N OUT           the source with item N made, as a
//                                           learner edits it (a saved one too)
//
// An entry is named after its source's base name (src/effects/basic/FIRE.cpp
// is FIRE) and holds the source as the program shows and saves it: UTF-8
// turned into code page 866, every line end made CR LF (a final break is kept
// when the source has one, none is added), tabs as they are.  A character
// that code page 866 cannot hold, or a line wider than the source window
// shows, stops the build with the file and line.
// The archive is written through the program's own atomic write (a synced
// temporary file renamed into place), so a failed run never leaves half an
// archive behind.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ArchiveFormat.h"
#include "shell/TryItems.h"
#include "util/Files.h"
#include "vga/Cp866.h"

namespace {

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "vzt_pack: %s\n", message.c_str());
  std::exit(1);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot open " + path + ": " + std::strerror(errno));
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) Fail("cannot read " + path);
  return data;
}

void WriteOrFail(const std::string& path, std::string_view data) {
  std::string error;
  if (!util::WriteFileAtomically(path, data, error)) Fail(error);
}

// The source window shows 78 columns (the 80-column desktop inside its
// frame) and cannot scroll sideways; its reader makes every tab 8 spaces,
// wherever it stands.  A wider line could not be read in the catalogue.
constexpr int ViewerColumns = 78;
constexpr int ReaderTabWidth = 8;

// The UTF-8 source as CP866 text with CR LF line ends.
std::string ConvertSource(const std::string& path, std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 16);
  int line = 1;
  int column = 0;
  auto checkWidth = [&] {
    if (column > ViewerColumns)
      Fail(path + ":" + std::to_string(line) + ": line is " + std::to_string(column) +
           " columns wide; the source window shows " + std::to_string(ViewerColumns));
  };
  std::size_t i = 0;
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") i = 3;  // a byte-order mark is no text
  while (i < utf8.size()) {
    const long c = vga::DecodeUtf8(utf8, i);
    if (c < 0) Fail(path + ":" + std::to_string(line) + ": not valid UTF-8");
    if (c == '\r' || c == '\n') {
      checkWidth();
      // CR LF, a lone LF and a lone CR are each one line end.
      if (c == '\r' && i < utf8.size() && utf8[i] == '\n') ++i;
      out += "\r\n";
      ++line;
      column = 0;
      continue;
    }
    column += c == '\t' ? ReaderTabWidth : 1;
    const int b = vga::UnicodeToCp866(static_cast<char32_t>(c));
    if (b < 0) {
      char code[24];
      std::snprintf(code, sizeof code, "U+%04lX", c);
      Fail(path + ":" + std::to_string(line) + ": character " + code + " has no code in code page 866");
    }
    out += static_cast<char>(b);
  }
  checkWidth();
  return out;
}

std::string BaseName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

void Put32(std::string& s, uint32_t v) {
  for (int k = 0; k < 4; ++k) s += static_cast<char>(v >> (8 * k) & 0xFF);
}

int Pack(const std::string& archive, const std::vector<std::string>& sources) {
  if (sources.empty()) Fail("no sources to pack");
  if (sources.size() > shell::MaxArchiveEntries)
    Fail("an archive holds at most " + std::to_string(shell::MaxArchiveEntries) + " entries");
  std::vector<std::string> names, texts;
  for (const std::string& path : sources) {
    const std::string name = BaseName(path);
    if (name.empty() || name.size() > shell::ArchiveNameLength)
      Fail(path + ": entry name \"" + name + "\" must be 1 to 12 characters");
    names.push_back(name);
    texts.push_back(ConvertSource(path, ReadFile(path)));
  }
  std::string file;
  const auto count = static_cast<uint16_t>(sources.size());
  file += static_cast<char>(count & 0xFF);
  file += static_cast<char>(count >> 8);
  uint64_t offset = shell::ArchiveHeaderSize + uint64_t(shell::ArchiveRecordSize) * sources.size();
  for (std::size_t k = 0; k < sources.size(); ++k) {
    if (offset + texts[k].size() > INT32_MAX) Fail("the archive would exceed 2 GB");
    std::string record(1 + shell::ArchiveNameLength, '\0');
    record[0] = static_cast<char>(names[k].size());
    names[k].copy(&record[1], names[k].size());
    file += record;
    Put32(file, static_cast<uint32_t>(offset));
    Put32(file, static_cast<uint32_t>(texts[k].size()));
    offset += texts[k].size();
  }
  for (const std::string& text : texts) file += text;
  shell::Scramble(file.data(), file.size());
  WriteOrFail(archive, file);
  return 0;
}

// --- Looking into an archive, with every field checked against the file.

struct Entry {
  std::string Name;
  int32_t Offset, Size;
};

int32_t Get32(const std::string& s, std::size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(s[at + k]);
  return static_cast<int32_t>(v);
}

std::vector<Entry> Directory(const std::string& path, std::string& plain) {
  plain = ReadFile(path);
  shell::Scramble(plain.data(), plain.size());
  if (plain.size() < 2) Fail(path + ": no directory");
  const auto count = static_cast<int16_t>(static_cast<uint8_t>(plain[0]) | static_cast<uint8_t>(plain[1]) << 8);
  if (count > shell::MaxArchiveEntries)
    Fail(path + ": " + std::to_string(count) + " entries, more than an archive holds");
  std::vector<Entry> dir;
  for (int i = 0; i < count; ++i) {
    const std::size_t at = shell::ArchiveHeaderSize + std::size_t(i) * shell::ArchiveRecordSize;
    if (at + shell::ArchiveRecordSize > plain.size())
      Fail(path + ": directory cut short at record " + std::to_string(i + 1));
    const std::size_t len = std::min<std::size_t>(static_cast<uint8_t>(plain[at]), shell::ArchiveNameLength);
    dir.push_back({plain.substr(at + 1, len), Get32(plain, at + 13), Get32(plain, at + 17)});
  }
  return dir;
}

bool Inside(const Entry& e, const std::string& plain) {
  return e.Offset >= 0 && e.Size >= 0 && uint64_t(e.Offset) + uint64_t(e.Size) <= plain.size();
}

int List(const std::string& path) {
  std::string plain;
  for (const Entry& e : Directory(path, plain))
    std::printf("%-12s %10d %10d%s\n", e.Name.c_str(), e.Offset, e.Size,
                Inside(e, plain) ? "" : "  (outside the file)");
  return 0;
}

int Extract(const std::string& name, const std::string& path, const char* out) {
  std::string plain;
  for (const Entry& e : Directory(path, plain)) {
    if (!shell::SameEntryName(e.Name, name)) continue;
    if (!Inside(e, plain)) Fail(path + ": entry " + e.Name + " lies outside the file");
    const std::string text = plain.substr(std::size_t(e.Offset), std::size_t(e.Size));
    if (out) {
      WriteOrFail(out, text);
    } else {
      std::fwrite(text.data(), 1, text.size(), stdout);
      if (std::fflush(stdout) != 0) Fail("cannot write the output");
    }
    return 0;
  }
  Fail(path + ": no entry " + name);
}

// --- The variants of the Try items.
//
// A variant is the source with the item's changes made, compiled as it
// stands against the demo base, inside a namespace of its own: its names
// (the demo base's own, for DEMOVGA) cannot meet the entry's, and its unit
// registers it as a variant.  Variants are built with the program, not at
// run time, so every one is there in the page too; the #line keeps a
// compiler's message on the learner's file and line.
//
// An item that no longer applies stops nothing here: its module registers
// no variant and says why on the build's output, and the tests, which
// apply every item themselves, fail with the file and the item.

std::string CString(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b >= 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\%03o", b);
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A module with a header of its own beside it (DEMOVGA.h) calls its own
// functions through the header's declarations, some before it defines
// them: inside the variant's namespace they must name the variant's own.
// The header's one-line declarations are declared again there.
std::string OwnDeclarations(const std::string& path) {
  const std::string header = path.substr(0, path.rfind('.')) + ".h";
  std::ifstream in(header);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    const bool declaration = (!line.empty() && std::isalpha(static_cast<unsigned char>(line[0])) &&
                              line.back() == ';' && line.find('(') != std::string::npos) ||
                             line.rfind("extern ", 0) == 0;
    if (declaration && line.rfind("using ", 0) != 0 && line.rfind("inline ", 0) != 0) out += line + "\n";
  }
  return out;
}

int Try(const std::string& path, const std::string& number, const std::string& out) {
  const std::string name = BaseName(path);
  const std::string source = ReadFile(path);
  const int n = std::atoi(number.c_str());
  const std::string ns = "TryOf" + name + "_" + std::to_string(n);
  const std::string unit = "Unit" + name + "_Try" + std::to_string(n);
  std::string text = "// Written by the build: " + name + ", Try item " + std::to_string(n) + ".\n";
  const shell::TTryList list = shell::ParseTries(source);
  const shell::TTryItem* item = nullptr;
  for (const shell::TTryItem& i : list.Items)
    if (i.Number == n) item = &i;
  std::string variant, error;
  if (!item) error = "no Try item " + std::to_string(n);
  if (item && !shell::ApplyTry(source, *item, variant, error)) item = nullptr;
  if (!item) {
    std::fprintf(stderr, "vzt_pack: %s: %s; the variant is left out\n", path.c_str(), error.c_str());
    text += "void " + unit + "() {}\n";
    WriteOrFail(out, text);
    return 0;
  }
  // The includes go before the namespace (blanked where they stood, so the
  // lines keep their numbers).
  std::string body, includes;
  for (std::size_t at = 0; at < variant.size();) {
    std::size_t end = variant.find('\n', at);
    end = end == std::string::npos ? variant.size() : end + 1;
    const std::string_view line = std::string_view(variant).substr(at, end - at);
    if (line.substr(0, 8) == "#include") {
      includes += line;
      body += "\n";
    } else {
      body += line;
    }
    at = end;
  }
  const std::string label = vga::Utf8ToCp866(name + ", try " + std::to_string(n) + ": " + shell::TryLabel(*item));
  text += includes;
  text += "#include \"DEMOVGA.h\"\n";
  text += "void RegisterTry(std::string_view FileName, int Try, EffectProc Proc, std::string_view Label);\n";
  text += "namespace " + ns + " {\n";
  text += "void RegisterEffect(std::string_view FileName, EffectProc Proc, int16_t, std::string_view) {\n";
  text += "  ::RegisterTry(FileName, " + std::to_string(n) + ", Proc, " + CString(label) + ");\n}\n";
  text += OwnDeclarations(path);
  text += "#line 1 " + CString(path) + "\n";
  text += body;
  text += "\n}  // namespace " + ns + "\n";
  text += "void " + unit + "() { " + ns + "::Unit" + name + "(); }\n";
  WriteOrFail(out, text);
  return 0;
}

int Apply(const std::string& path, const std::string& number, const std::string& out) {
  const std::string source = ReadFile(path);
  const int n = std::atoi(number.c_str());
  for (const shell::TTryItem& item : shell::ParseTries(source).Items) {
    if (item.Number != n) continue;
    std::string variant, error;
    if (!shell::ApplyTry(source, item, variant, error)) Fail(path + ": " + error);
    WriteOrFail(out, variant);
    return 0;
  }
  Fail(path + ": no Try item " + number);
}

[[noreturn]] void Usage() {
  Fail(
      "usage: vzt_pack --pack ARCHIVE SOURCE... | --list ARCHIVE | --extract NAME ARCHIVE [OUT]"
      " | --try SOURCE N OUT | --apply SOURCE N OUT");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Usage();
  const std::string_view command = argv[1];
  if (command == "--pack" && argc >= 4) return Pack(argv[2], std::vector<std::string>(argv + 3, argv + argc));
  if (command == "--list" && argc == 3) return List(argv[2]);
  if (command == "--extract" && (argc == 4 || argc == 5))
    return Extract(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
  if (command == "--try" && argc == 5) return Try(argv[2], argv[3], argv[4]);
  if (command == "--apply" && argc == 5) return Apply(argv[2], argv[3], argv[4]);
  Usage();
}
