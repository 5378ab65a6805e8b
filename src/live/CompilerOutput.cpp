/*
 * Turns a raw compiler log into short messages. ErrorLines passes the log to ErrorTexts, which
 * scans it through EachLine and Parse, and WrapLines then cuts the texts to the overlay's width
 * and height. When no line parses as an error, ErrorTexts falls back on FirstError, which also
 * takes looser matches. LogAsUtf8 is a separate step that none of the others calls. Widths are
 * counted in UTF-8 characters, so the wrapping expects UTF-8 text.
 */
#include "live/CompilerOutput.h"

#include <cstddef>
#include <string_view>

#include "vga/Cp866.h"

namespace live {
namespace {

// One line of the compiler's, read as "FILE:LINE[:COLUMN]: KIND: TEXT".
// The scan is plain and linear: a line may be megabytes long (a table of
// values on one line, a #warning of anything).
struct Diagnostic {
  // File, Line and Text are views into the parsed line, so they are valid only while the log's
  // storage is.
  std::string_view File, Line, Kind, Text;
};

bool Digits(std::string_view s, std::size_t& at) {
  const std::size_t from = at;
  while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
  return at > from;
}

// "a.cpp:12:5: error: x" gives File "a.cpp", Line "12", Kind "error" and Text "x". The first colon
// ends the file name, so a name that itself holds a colon does not parse.
bool Parse(std::string_view line, Diagnostic& d) {
  const std::size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  std::size_t at = colon + 1;
  const std::size_t lineFrom = at;
  if (!Digits(line, at) || at >= line.size() || line[at] != ':') return false;
  const std::size_t lineTo = at++;
  // Scanned on a copy, so that `at` stays put when no column follows, as in "a.cpp:12: error: x".
  std::size_t column = at;
  if (Digits(line, column) && column < line.size() && line[column] == ':') at = column + 1;
  if (at >= line.size() || line[at] != ' ') return false;
  ++at;
  for (std::string_view kind : {"fatal error", "error", "warning", "note"}) {
    // The first test must come first: it proves that at + kind.size() is within the line, beyond
    // which substr would throw.
    if (line.substr(at).starts_with(kind) && line.substr(at + kind.size()).starts_with(": ")) {
      d = {line.substr(0, colon), line.substr(lineFrom, lineTo - lineFrom), kind, line.substr(at + kind.size() + 2)};
      return true;
    }
  }
  return false;
}

bool IsError(const Diagnostic& d) { return d.Kind == "error" || d.Kind == "fatal error"; }

// Calls visit for each line, empty ones included, until it returns false. A newline at the very
// end yields no extra empty line.
template <typename Visit>
void EachLine(std::string_view log, Visit visit) {
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find('\n', at);
    // Without this, npos + 1 would wrap to 0 and the scan would start over for ever.
    if (end == std::string_view::npos) end = log.size();
    std::string_view line = log.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!visit(line)) return;
    at = end + 1;
  }
}

}  // namespace

std::string PlainQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // U+2018, U+2019 and U+201C, U+201D: the compiler's quotes in a UTF-8 locale.
    if (i + 2 < text.size() && text[i] == '\xE2' && text[i + 1] == '\x80') {
      const char c = text[i + 2];
      if (c == '\x98' || c == '\x99') {
        out += '\'';
        // Two bytes here and one by the loop's own step: the whole three-byte quote is passed.
        i += 2;
        continue;
      }
      if (c == '\x9C' || c == '\x9D') {
        out += '"';
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

namespace {

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx).
std::size_t Columns(std::string_view s) {
  std::size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The byte where `columns` characters of s end.
std::size_t ByteAt(std::string_view s, std::size_t columns) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Returns only at a character's first byte, so a cut here never splits one: for "aéb" and 2
      // columns the answer is byte 3.
      if (n == columns) return i;
      ++n;
    }
  }
  return s.size();
}

}  // namespace

std::string LogAsUtf8(const std::string& log) {
  std::string out;
  out.reserve(log.size());
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find('\n', at);
    // The newline stays with its line, so the output keeps the log's line ends.
    end = end == std::string::npos ? log.size() : end + 1;
    const std::string_view line(log.data() + at, end - at);
    bool utf8 = true;
    // Decided line by line: one line that is not UTF-8 leaves its neighbours untouched.
    for (std::size_t i = 0; i < line.size() && utf8;)
      if (vga::DecodeUtf8(line, i) < 0) utf8 = false;
    if (utf8) out += line;
    else out += vga::Cp866ToUtf8(line);
    at = end;
  }
  return out;
}

std::string FirstError(const std::string& log) {
  std::string found;
  EachLine(log, [&](std::string_view line) {
    Diagnostic d;
    if (Parse(line, d) && IsError(d)) {
      found = std::string(d.File) + ":" + std::string(d.Line) + ": " + std::string(d.Text);
      return false;
    }
    return true;
  });
  if (!found.empty()) return found;
  // The driver's or the linker's: its line that names the error (collect2's
  // summary says only that the linker failed).
  EachLine(log, [&](std::string_view line) {
    const bool error =
        line.find("error") != std::string_view::npos || line.find("undefined reference") != std::string_view::npos;
    if (error && !line.starts_with("collect2:")) {
      found = line;
      return false;
    }
    return true;
  });
  if (!found.empty()) return found;
  EachLine(log, [&](std::string_view line) {
    // Overwritten at each line that is not empty, so the last one remains.
    if (!line.empty()) found = line;
    return true;
  });
  return found;
}

std::vector<std::string> ErrorTexts(const std::string& log, const std::string& work, const std::string& headers) {
  // Enough notes for any overlay; a template's hundred are for standard error.
  constexpr std::size_t MostNotes = 12;
  std::vector<std::string> said;
  const auto internal = [&](std::string_view text) {
    // An empty `work` must be ruled out, since find would match it in every text.
    return !work.empty() && text.find(work) != std::string_view::npos;
  };
  const auto named = [&](std::string_view file) {
    // The added slash keeps a folder that merely begins with the same name, such as "/inc2" for
    // "/inc", from matching.
    if (!headers.empty() && file.starts_with(headers + "/")) file.remove_prefix(headers.size() + 1);
    return std::string(file);
  };
  bool inError = false;
  EachLine(log, [&](std::string_view line) {
    Diagnostic d;
    if (!Parse(line, d)) return true;  // the source lines quoted, "In function ..."
    if (!inError) {
      // Warnings, and notes that precede the first error, are passed over.
      if (!IsError(d)) return true;
      inError = true;
      // An error in a file of the build folder is told without its place.
      said.push_back(internal(d.File) ? std::string(d.Text)
                                      : named(d.File) + ":" + std::string(d.Line) + ": " + std::string(d.Text));
      return true;
    }
    if (d.Kind != "note") return false;  // the next diagnostic
    if (!internal(line)) said.push_back(named(d.File) + ":" + std::string(d.Line) + ": note: " + std::string(d.Text));
    // The error itself is in the count, so this allows 12 notes after it, 13 texts in all.
    return said.size() <= MostNotes;
  });
  if (said.empty()) {
    const std::string first = FirstError(log);
    // A fallback line that names the build folder is dropped, so the result can be empty even for
    // a failed build.
    if (!first.empty() && !internal(first)) said.push_back(PlainQuotes(first));
  }
  for (std::string& text : said) text = PlainQuotes(text);
  return said;
}

std::vector<std::string> ErrorLines(const std::string& log, const std::string& work, const std::string& headers,
                                    std::size_t columns, std::size_t rows) {
  return WrapLines(ErrorTexts(log, work, headers), columns, rows);
}

std::vector<std::string> WrapLines(const std::vector<std::string>& said, std::size_t columns, std::size_t rows) {
  std::vector<std::string> lines;
  bool more = false;
  for (const std::string& text : said) {
    std::string rest = text;
    std::string indent;
    while (!rest.empty()) {
      // Tested only while text remains, so texts that fill the rows exactly are not marked as cut.
      if (lines.size() == rows) {
        more = true;
        break;
      }
      // At least 8 characters, even if `columns` is smaller, so each pass takes something off
      // `rest`. With 78 columns a first line has 78 and a continuation 76.
      const std::size_t room = columns > indent.size() + 8 ? columns - indent.size() : 8;
      std::string piece;
      if (Columns(rest) <= room) {
        piece = rest;
        rest.clear();
      } else {
        std::size_t cut = ByteAt(rest, room);
        const std::size_t space = rest.rfind(' ', cut);
        // A space in the first half is ignored: with the cut at byte 78, one at 39 or before would
        // leave too short a line, so the word is split instead. This also rules out a cut at 0.
        if (space != std::string::npos && space > cut / 2) cut = space;
        piece = rest.substr(0, cut);
        rest.erase(0, cut);
        while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
      }
      lines.push_back(indent + piece);
      indent = "  ";
    }
    if (more) break;
  }
  // With `rows` 0 there is no line to carry the tail, and back() on an empty vector would be
  // undefined.
  if (more && !lines.empty()) {
    static constexpr std::string_view Tail = " ... (all of it on standard error)";
    std::string& last = lines.back();
    // The tail has 34 characters, so 78 columns keep 44 of the last line. At 34 columns or fewer
    // nothing of it is kept, and the tail stands whole even if it is wider.
    const std::size_t keep = columns > Tail.size() ? columns - Tail.size() : 0;
    if (Columns(last) > keep) last.erase(ByteAt(last, keep));
    last += Tail;
  }
  return lines;
}

}  // namespace live
