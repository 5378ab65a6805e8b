// The "Try:" list of an effect source, as data.
//
// Every source opens with a comment that says what it shows, its idea, and a
// numbered list of changes to try.  Each item names its change exactly, so
// that the build can make the variant and the catalogue can run it:
//
//   // Try:
//   //   1. `Random(2) == 1` -> `Random(8) == 1` in AddSparks: fewer
//   //      sparks, the flames break up into thin tongues that die out low.
//   //   2. `V + A + 256` -> `V + A` (frame 31): ...
//
// An item is one or more changes joined by " and ", each a text in
// backquotes, " -> ", its replacement in backquotes (empty: the text goes),
// and, when the text occurs more than once in the code, " in " and the name
// of the function whose body holds it; then, when the change shows only at
// some frame, " (frame N)"; then ": " and what the picture then does.  An
// item's lines after its first are indented to its text.  Every text must
// occur exactly once where the item says (the Try list itself not counted),
// so an item that no longer matches its source is found, never guessed at.
//
// Plain standard C++ with no other part of the program: the archive packer
// builds the variants with it, the source window and the tests read it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct TTryChange {
  std::string Text;         // what the source holds
  std::string Replacement;  // what the variant holds instead
  std::string Function;     // where, when the text is not unique; else empty
};

struct TTryItem {
  int Number = 0;  // 1, 2, ... as the list shows it
  int Line = 0;    // the source line its text starts on (1-based)
  std::vector<TTryChange> Changes;
  uint64_t Frame = 60;  // the frame at which the change shows
  std::string Says;     // what the picture then does
};

struct TTryList {
  std::vector<TTryItem> Items;
  // What could not be read, each "line L: ..."; items that could not be read
  // are left out of Items.
  std::vector<std::string> Errors;
};

// The Try list of a source text (LF or CR LF line ends; the archive's
// appended spaces at line ends are ignored).  No list: no items, no errors.
TTryList ParseTries(std::string_view Source);

// Source with every change of Item made.  False, with Error saying which
// text occurred how often and where, when a text does not occur exactly
// once where the item says.
bool ApplyTry(std::string_view Source, const TTryItem& Item, std::string& Variant, std::string& Error);

// A short name of the variant for the overlay: its first replacement, or
// "without TEXT" when the change takes a text away.
std::string TryLabel(const TTryItem& Item);

}  // namespace shell
