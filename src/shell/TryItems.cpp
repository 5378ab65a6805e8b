/*
 * Reads the numbered items under a source text's "// Try:" line and makes the edited source that
 * an item describes. ParseTries joins each item's comment lines, parses them and gathers messages
 * for what it cannot read; ApplyTry takes one parsed item and carries out its changes in turn on a
 * copy of the source; TryLabel derives a short name from the item. Parsing and applying find the
 * list with the same helpers, so they agree on where it ends and the code begins. Nothing is kept
 * between calls.
 */
#include "shell/TryItems.h"

#include <cctype>
#include <cstddef>

namespace shell {
namespace {

// Begin and End are offsets into the text that was split and Text is a view of it, so a TLine is
// good only while that text lives unchanged.
struct TLine {
  std::size_t Begin, End;  // bytes of the line, its line end and appended spaces left out
  std::string_view Text;
};

std::vector<TLine> SplitLines(std::string_view s) {
  std::vector<TLine> lines;
  std::size_t at = 0;
  // With <= a text ending in a line feed gets a last, empty line, and an empty text gives one
  // empty line: "a\r\n" becomes "a" and "".
  while (at <= s.size()) {
    std::size_t end = s.find('\n', at);
    if (end == std::string_view::npos) end = s.size();
    std::size_t last = end;
    while (last > at && (s[last - 1] == '\r' || s[last - 1] == ' ')) --last;
    lines.push_back({at, last, s.substr(at, last - at)});
    at = end + 1;
  }
  return lines;
}

constexpr std::string_view ListHead = "// Try:";
constexpr std::string_view ItemIndent = "//   ";

// The number of an item's first line ("//   2. ..."), with the length of
// its prefix; 0 when the line starts no item.
int ItemStart(std::string_view line, std::size_t& prefix) {
  if (line.substr(0, ItemIndent.size()) != ItemIndent) return 0;
  std::size_t i = ItemIndent.size();
  int n = 0;
  // The bound on n stops after four significant digits; a fifth then stands where ". " is due, and
  // the line starts no item.
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) && n < 1000)
    n = n * 10 + (line[i++] - '0');
  if (n == 0 || line.substr(i, 2) != ". ") return 0;
  prefix = i + 2;
  return n;
}

// A continuation is indented at least one space deeper than an item's number; a bare "//" or a
// line of code therefore ends the list.
bool Continues(std::string_view line) {
  std::size_t prefix = 0;
  return line.substr(0, ItemIndent.size() + 1) == "//    " && ItemStart(line, prefix) == 0 &&
         line.find_first_not_of(' ', 2) != std::string_view::npos;
}

// Where the list stands: its head line and the line after its last item.
struct TListLines {
  int Head = -1, End = -1;
};

TListLines FindList(const std::vector<TLine>& lines) {
  TListLines list;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].Text == ListHead) {
      list.Head = static_cast<int>(i);
      break;
    }
  if (list.Head < 0) return list;
  std::size_t i = list.Head + 1;
  std::size_t prefix = 0;
  while (i < lines.size() && (ItemStart(lines[i].Text, prefix) > 0 || Continues(lines[i].Text))) ++i;
  // Equals lines.size() when the list runs to the end of the text, so it must be checked before it
  // is used as an index.
  list.End = static_cast<int>(i);
  return list;
}

bool IdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Reads "`...`" at s[at]; false when it is not there.
bool Quoted(std::string_view s, std::size_t& at, std::string& out) {
  if (at >= s.size() || s[at] != '`') return false;
  // There is no escape: the next backquote ends the text. An empty pair gives an empty string,
  // which the caller accepts or refuses.
  const std::size_t end = s.find('`', at + 1);
  if (end == std::string_view::npos) return false;
  out = std::string(s.substr(at + 1, end - at - 1));
  at = end + 1;
  return true;
}

// Moves at only on a match, so ParseItem can probe for an optional part and go on from the same
// place when it is absent.
bool Literal(std::string_view s, std::size_t& at, std::string_view word) {
  if (s.substr(at, word.size()) != word) return false;
  at += word.size();
  return true;
}

// One item's text, its lines joined by single spaces.
bool ParseItem(std::string_view s, TTryItem& item, std::string& error) {
  // For example, "`R < 500` -> `R < 1000` in Draw (frame 120): more sparks" gives one change
  // limited to Draw, Frame 120 and Says "more sparks".
  std::size_t at = 0;
  do {
    TTryChange change;
    if (!Quoted(s, at, change.Text) || change.Text.empty()) {
      error = "expected a text in backquotes";
      return false;
    }
    // An empty replacement is accepted, unlike an empty text: it deletes the text.
    if (!Literal(s, at, " -> ") || !Quoted(s, at, change.Replacement)) {
      error = "expected -> and the replacement in backquotes after `" + change.Text + "`";
      return false;
    }
    if (Literal(s, at, " in ")) {
      const std::size_t from = at;
      while (at < s.size() && IdentifierChar(s[at])) ++at;
      change.Function = std::string(s.substr(from, at - from));
      if (change.Function.empty()) {
        error = "expected a function's name after \"in\"";
        return false;
      }
    }
    item.Changes.push_back(std::move(change));
  } while (Literal(s, at, " and "));
  if (Literal(s, at, " (frame ")) {
    uint64_t frame = 0;
    const std::size_t from = at;
    // The bound keeps frame to nine significant digits; a tenth is left standing where ")" is due
    // and makes the item an error.
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) && frame < 100000000)
      frame = frame * 10 + static_cast<uint64_t>(s[at++] - '0');
    if (at == from || frame == 0 || !Literal(s, at, ")")) {
      error = "expected a frame number and \")\" after \"(frame\"";
      return false;
    }
    item.Frame = frame;
  }
  if (!Literal(s, at, ": ") || at >= s.size()) {
    error = "expected \": \" and what the picture then does";
    return false;
  }
  item.Says = std::string(s.substr(at));
  return true;
}

// The bytes [Begin, End) of the definition of function Name: from its first
// line, which starts in column 0, to the first line that is "}" alone.
bool FunctionRange(const std::vector<TLine>& lines, int from, const std::string& name, std::size_t& begin,
                   std::size_t& end, std::string& error) {
  int found = 0;
  for (int i = from; i < static_cast<int>(lines.size()); ++i) {
    const std::string_view t = lines[i].Text;
    if (t.empty() || t[0] == ' ' || t[0] == '/' || t[0] == '#') continue;
    const std::size_t p = t.find(name + "(");
    // The character before the name must not belong to an identifier, so "Draw" is not found in
    // "ReDraw(", but is in "TView::Draw(".
    if (p == std::string_view::npos || (p > 0 && IdentifierChar(t[p - 1]))) continue;
    // A declaration ends with ";" before any body.
    int open = i;
    // The opening brace must end one of four lines, counted from the one with the name, which
    // leaves room for wrapped parameters.
    while (open < static_cast<int>(lines.size()) && open < i + 4 &&
           (lines[open].Text.empty() || lines[open].Text.back() != '{')) {
      if (!lines[open].Text.empty() && lines[open].Text.back() == ';') break;
      ++open;
    }
    if (open >= static_cast<int>(lines.size()) || open == i + 4 || lines[open].Text.empty() ||
        lines[open].Text.back() != '{')
      continue;
    int close = open + 1;
    while (close < static_cast<int>(lines.size()) && lines[close].Text != "}") ++close;
    if (close == static_cast<int>(lines.size())) continue;
    // Only the first definition sets the range, but the rest are counted, so that overloads are
    // reported as ambiguous instead of one being picked.
    if (++found == 1) {
      begin = lines[i].Begin;
      end = lines[close].End;
    }
    i = close;
  }
  if (found == 1) return true;
  error = found == 0 ? "no function " + name + " in the code"
                     : "function " + name + " is defined " + std::to_string(found) + " times";
  return false;
}

}  // namespace

TTryList ParseTries(std::string_view Source) {
  TTryList list;
  const std::vector<TLine> lines = SplitLines(Source);
  const TListLines where = FindList(lines);
  // A source without a list is no error: both Items and Errors stay empty.
  if (where.Head < 0) return list;
  int expected = 1;
  for (int i = where.Head + 1; i < where.End;) {
    std::size_t prefix = 0;
    const int number = ItemStart(lines[i].Text, prefix);
    const int first = i;
    std::string text(lines[i].Text.substr(prefix));
    for (++i; i < where.End && Continues(lines[i].Text); ++i) {
      const std::string_view t = lines[i].Text;
      text += ' ';
      text += t.substr(t.find_first_not_of(' ', 2));
    }
    const std::string at = "line " + std::to_string(first + 1) + ": ";
    // Happens only right after the head line, since later continuation lines are consumed with
    // their item.
    if (number == 0) {
      list.Errors.push_back(at + "the list's first line starts no item (\"//   1. ...\")");
      continue;
    }
    if (number != expected)
      list.Errors.push_back(at + "item " + std::to_string(number) + " where " + std::to_string(expected) + " was due");
    // Counting resumes from the number found, so 1, 3, 4 gives one error, at 3, and item 3 is
    // still parsed.
    expected = number + 1;
    TTryItem item;
    item.Number = number;
    item.Line = first + 1;
    std::string error;
    if (ParseItem(text, item, error)) list.Items.push_back(std::move(item));
    else list.Errors.push_back(at + "item " + std::to_string(number) + ": " + error);
  }
  if (list.Items.empty() && list.Errors.empty())
    list.Errors.push_back("line " + std::to_string(where.Head + 1) + ": a Try list with no item");
  return list;
}

// On failure Variant may already hold the item's earlier changes, so it is of use only when the
// result is true.
bool ApplyTry(std::string_view Source, const TTryItem& Item, std::string& Variant, std::string& Error) {
  Variant = std::string(Source);
  for (const TTryChange& change : Item.Changes) {
    // Split anew for each change, because the previous replacement moved the offsets and
    // invalidated the views.
    const std::vector<TLine> lines = SplitLines(Variant);
    const TListLines list = FindList(lines);
    // The code: everything after the Try list (or all of it without one).
    const int codeLine = list.Head < 0 ? 0 : list.End;
    // The search starts behind the list, where the item itself quotes the text; counting that
    // quotation would make a text found once in the code seem to occur twice.
    std::size_t begin = codeLine < static_cast<int>(lines.size()) ? lines[codeLine].Begin : Variant.size();
    std::size_t end = Variant.size();
    const std::string where = change.Function.empty() ? "the code" : change.Function;
    std::string error;
    if (!change.Function.empty() && !FunctionRange(lines, codeLine, change.Function, begin, end, error)) {
      Error = "item " + std::to_string(Item.Number) + ": `" + change.Text + "`: " + error;
      return false;
    }
    const std::string_view range = std::string_view(Variant).substr(begin, end - begin);
    int count = 0;
    std::size_t at = 0;
    // Occurrences are counted without overlap. The text must not be empty, or p would never
    // advance; ParseItem refuses such a change.
    for (std::size_t p = range.find(change.Text); p != std::string_view::npos;
         p = range.find(change.Text, p + change.Text.size())) {
      if (count++ == 0) at = begin + p;
    }
    if (count != 1) {
      Error = "item " + std::to_string(Item.Number) + ": `" + change.Text + "` occurs " + std::to_string(count) +
              " times in " + where + ", not once";
      return false;
    }
    Variant.replace(at, change.Text.size(), change.Replacement);
  }
  return true;
}

std::string TryLabel(const TTryItem& Item) {
  if (Item.Changes.empty()) return {};
  const TTryChange& first = Item.Changes.front();
  // The text as a name: without the indentation that made it unique.
  const std::string& text = first.Replacement.empty() ? first.Text : first.Replacement;
  // A text of spaces alone has nothing to trim to and is kept as it is.
  const std::size_t from = text.find_first_not_of(' ');
  const std::string name = from == std::string::npos ? text : text.substr(from, text.find_last_not_of(' ') + 1 - from);
  // Replacing by "  R < 1000" gives "R < 1000"; deleting "Flip();" gives "without Flip();".
  return first.Replacement.empty() ? "without " + name : name;
}

}  // namespace shell
