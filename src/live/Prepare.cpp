/*
 * Turns a saved effect source into copies a compiler can take. PrepareSource drives the rest: it
 * reads the source, refuses text whose letters were mangled, and looks for the start-up step. It
 * then takes in a DEMOVGA from the same folder under the same letter check, and writes each text
 * as UTF-8 under a #line that names its origin. Both the choice of code page and the mangling
 * check rest on one scan for the first invalid UTF-8 byte. Nothing is written until every text has
 * been read and accepted.
 */
#include "live/Prepare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "live/SourceFile.h"
#include "vga/Cp866.h"

namespace live {
namespace {

// Where the first byte that is no part of a UTF-8 sequence stands (npos:
// the text is UTF-8).
std::size_t InvalidUtf8At(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the number of bytes that follow: 0xD0 >> 5 is 6, so one
    // more. A continuation byte (0x80 to 0xBF) in lead position fits no pattern and gives -1.
    int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // 0xC0 and 0xC1 could only encode ASCII in two bytes, which UTF-8 forbids.
    if (more < 0 || (more == 1 && c < 0xC2)) return i;
    // A sequence cut off by the end of the text is invalid at its lead byte; this test also keeps
    // the loop below inside the string.
    if (more > 0 && i + static_cast<std::size_t>(more) >= s.size()) return i;
    for (int k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return i;
    i += static_cast<std::size_t>(more) + 1;
  }
  return std::string::npos;
}

bool ValidUtf8(const std::string& s) { return InvalidUtf8At(s) == std::string::npos; }

// Where s[i] starts a two- or three-byte UTF-8 letter that a code page 866
// text would hardly hold by chance: a Russian letter (two box-drawing or
// letter codes in a row in code page 866) or U+FFFD (three).
std::size_t Utf8LetterAt(const std::string& s, std::size_t i) {
  // Reads past the end give 0, which matches none of the values below, so a letter cut off at the
  // end is simply not found.
  const auto b = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
  if (b(0) == 0xEF && b(1) == 0xBF && b(2) == 0xBD) return 3;
  // D0 81 and D1 91 are the capital and small Ё, which stand apart from the alphabet; D0 90 to D0
  // BF and D1 80 to D1 8F are А to я in one run.
  if ((b(0) == 0xD0 && (b(1) == 0x81 || (b(1) >= 0x90 && b(1) <= 0xBF))) ||
      (b(0) == 0xD1 && (b(1) == 0x91 || (b(1) >= 0x80 && b(1) <= 0x8F))))
    return 2;
  return 0;
}

// Lines count from 1, and a newline byte belongs to the line it ends.
std::size_t LineAt(const std::string& s, std::size_t at) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < at && i < s.size(); ++i)
    if (s[i] == '\n') ++line;
  return line;
}

bool IdentifierChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Closed before the state is tested, because buffered bytes may only reach the disk here and
  // fail then. A file that did not open also ends up false.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/FIRE" the part before the slash is empty, so the root is named outright.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> UnitName(const std::string& source) {
  static constexpr std::string_view Lead = "void Unit";
  for (std::size_t at = source.find(Lead); at != std::string::npos; at = source.find(Lead, at + 1)) {
    std::size_t end = at + Lead.size();
    while (end < source.size() && IdentifierChar(source[end])) ++end;
    if (end == at + Lead.size()) continue;
    std::size_t k = end;
    // The parentheses must be empty and follow the name directly, and only spaces may stand before
    // the brace. A declaration ending in ";" is passed over and the search goes on.
    if (source.compare(k, 2, "()") != 0) continue;
    k += 2;
    while (k < source.size() && source[k] == ' ') ++k;
    // Skips the five characters of "void ", so the result keeps its Unit prefix: "void UnitFire()
    // {" found at 0 has end 13 and gives the 8 characters "UnitFire".
    if (k < source.size() && source[k] == '{') return source.substr(at + 5, end - at - 5);
  }
  return std::nullopt;
}

std::string SourceAsUtf8(const std::string& bytes) {
  bool ascii = true;
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  // One invalid sequence anywhere sends the whole text through the code page 866 conversion.
  if (ascii || ValidUtf8(bytes)) return bytes;
  return vga::Cp866ToUtf8(bytes);
}

std::optional<std::string> MangledLetters(const std::string& name, const std::string& bytes) {
  const bool utf8 = ValidUtf8(bytes);
  // The file is taken whole as one or the other: a mix would be read as
  // code page 866 and its UTF-8 letters turned into pairs of box corners.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::size_t n = Utf8LetterAt(bytes, i);
    // U+FFFD is reported even when the text is valid UTF-8, since the original letters are already
    // lost.
    if (n == 3)
      return name + ":" + std::to_string(LineAt(bytes, i)) +
             ": letters here were replaced by U+FFFD (an editor read the code page 866 file as UTF-8); "
             "type them again and save the file as UTF-8, or save the source again from the catalogue (F2)";
    // A Russian UTF-8 letter is only a sign of mixing when the text as a whole is not UTF-8; the
    // scan for the invalid byte is then sure to find one.
    if (n == 2 && !utf8) {
      const std::size_t bad = InvalidUtf8At(bytes);
      return name + ":" + std::to_string(LineAt(bytes, bad)) + ": code page 866 letters here, UTF-8 letters on line " +
             std::to_string(LineAt(bytes, i)) +
             " (an editor mixed the two); save the whole file as UTF-8, or as code page 866";
    }
    if (n > 0) i += n - 1;
  }
  return std::nullopt;
}

std::string LineName(const std::string& path) {
  std::string out;
  for (char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b == 0x7F) {
      // Room for a backslash, three digits and the final zero. Always three digits, so a digit
      // that follows in the path cannot join the escape: a newline becomes \012.
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", b);
      out += octal;
    } else {
      out += c;
    }
  }
  return out;
}

Prepared PrepareSource(const std::string& source, const std::string& stem, PreparedSource& out, std::string& error) {
  // Cleared first, so a failed call leaves no name or files from an earlier one.
  out = PreparedSource{};
  std::string text;
  if (!ReadSourceFile(source, text, error)) return Prepared::BadSource;
  if (const auto mangled = MangledLetters(source, text)) {
    error = *mangled;
    return Prepared::BadSource;
  }
  const auto unit = UnitName(text);
  if (!unit) {
    error = source + ": no start-up step (void UnitNAME() { RegisterEffect(...); })";
    return Prepared::BadSource;
  }
  // The source stays at index 0, which the file names below depend on. Each text is converted by
  // itself, so the two may use different code pages.
  std::vector<std::pair<std::string, std::string>> copies = {{source, text}};
  const std::string demovga = FolderOf(source) + "/DEMOVGA";
  struct stat st {};
  if (NameOf(source) != "DEMOVGA" && ::stat(demovga.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    std::string base;
    // A DEMOVGA that exists but cannot be read fails the whole preparation, although the source
    // itself was fine.
    if (!ReadSourceFile(demovga, base, error)) return Prepared::BadSource;
    if (const auto mangled = MangledLetters(demovga, base)) {
      error = *mangled;
      return Prepared::BadSource;
    }
    copies.emplace_back(demovga, base);
  }
  for (std::size_t k = 0; k < copies.size(); ++k) {
    const std::string file = stem + (k == 0 ? "-source.cpp" : "-demovga.cpp");
    // The copy says where each line came from, so every message of the
    // compiler names the learner's file and line.
    if (!WriteWhole(file, "#line 1 \"" + LineName(copies[k].first) + "\"\n" + SourceAsUtf8(copies[k].second))) {
      error = "cannot write " + file + ": " + std::strerror(errno);
      // The message is built before this, since unlink may change errno. When the second copy
      // fails, the first is removed again.
      for (const std::string& f : out.Files) ::unlink(f.c_str());
      out.Files.clear();
      return Prepared::CannotWrite;
    }
    out.Files.push_back(file);
  }
  out.Unit = *unit;
  return Prepared::Ready;
}

}  // namespace live
