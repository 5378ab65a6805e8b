/*
 * Reads the command line into an Options, refuses what makes no sense, and composes the help from
 * the same table that drives the parsing. ParseOptions first lets ReadArguments match each
 * argument to a row of Rows and run that row's setter, then tests the result against Rules in
 * order and reports the first one broken. The catalogue and a program built from one entry share
 * both tables; a flag selects the rows and wording that apply. OptionsHelp walks Rows again for
 * the two usage texts, and the last functions copy parsed values into the structures the hosts and
 * renders take.
 */
#include "cli/Options.h"

#include "cli/Locale.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <string_view>

namespace cli {
namespace {

// Takes the whole string or nothing: from_chars skips no blanks and accepts no plus sign, an
// overflow sets ec, and "12x" fails because parsing stops before the end. A minus sign is accepted
// when T is signed, so callers check the range themselves.
template <typename T>
bool ParseNumber(const std::string& s, T& out) {
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

}  // namespace

std::optional<vga::TimeOfDay> ParseTime(const std::string& text) {
  // HH:MM:SS.hh, each field two digits.
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return std::nullopt;
  int v[4];
  for (int i = 0; i < 4; ++i) {
    // The fields start at 0, 3, 6 and 9, each two digits and one separator apart: 23:59:07.50
    // gives 23, 59, 7 and 50. The digit test is needed because from_chars would read "-5" as a
    // number.
    const std::string field = text.substr(3 * i, 2);
    // Two digits: no sign, no space.
    if (!std::isdigit(static_cast<unsigned char>(field[0])) || !std::isdigit(static_cast<unsigned char>(field[1])) ||
        !ParseNumber(field, v[i]))
      return std::nullopt;
  }
  // No value can be negative after the digit test, so upper bounds are enough, and what passes
  // fits the uint8_t fields below. 24:00:00.00 is refused.
  if (v[0] > 23 || v[1] > 59 || v[2] > 59 || v[3] > 99) return std::nullopt;
  vga::TimeOfDay t;
  t.Hour = static_cast<uint8_t>(v[0]);
  t.Minute = static_cast<uint8_t>(v[1]);
  t.Second = static_cast<uint8_t>(v[2]);
  t.Hundredths = static_cast<uint8_t>(v[3]);
  return t;
}

namespace {

// --- The options, one row each: its names, its value, where it applies and
// its help line in either program's --help (and so in the man page, which
// help2man makes of it).

// Where an option is taken: the catalogue, a program built alone from one
// entry's source (which runs its one entry, so it has no list, no other
// entry to name, no key script), or both.
enum Where : uint8_t { Nowhere = 0, InCatalogue = 1, InAlone = 2, Everywhere = 3 };

using Setter = bool (*)(Options&, const std::string&);

// One row serves three readers: FindRow matches the names, ReadArguments checks and stores the
// value, OptionsHelp prints the text. A row with a Value must have an Expect too, since the error
// messages append it unchecked; a switch may leave it null because its setter returns true.
struct OptionRow {
  const char* Name;
  const char* Short;   // its one-letter form, or nullptr
  const char* Value;   // the value as the help names it; nullptr for a switch
  const char* Expect;  // what the value must be, as the messages say it
  // A bit mask, tested against InCatalogue or InAlone; an option outside the running program is
  // reported as unknown.
  Where Taken;
  // Stores the value and returns false when it is unacceptable, which ends the parsing with the
  // Expect text. A switch gets an empty string.
  Setter Set;
  // The help: the heading of the block it opens in the catalogue's help
  // (nullptr: none), its text in each (nullptr: not listed; a newline goes
  // on in the help column), and in which its line stands under the row
  // before (--render's parts).
  const char* Heading;
  // Being listed is separate from being taken: --headless works in a program built alone but has
  // no AloneHelp, and --from and --to have neither text because the lines of --gif explain them.
  const char* Help;
  const char* AloneHelp;
  Where Nested = Nowhere;
  bool Host = false;     // one of the hosts, of which one may be chosen
  bool ThenDir = false;  // takes a directory after its value, when one follows
};

// Both bounds are included. T is deduced from the variable and the bounds together, so with plain
// literals the variable must be an int. A number out of range has already been written to out when
// this returns false, which does no harm where the caller drops the whole result.
template <typename T>
bool Number(const std::string& v, T& out, T low, T high) {
  return ParseNumber(v, out) && out >= low && out <= high;
}
// --frame, --from and --to: a frame the machine can count to, in 32 bits.
bool FrameNumber(const std::string& v, std::optional<uint64_t>& to) {
  // Read into a local so that the optional stays empty when the number is refused. The type is
  // named explicitly because the literal 1 is an int and would not agree with n in the deduction.
  uint64_t n = 0;
  if (!Number<uint64_t>(v, n, 1, MaxFrame)) return false;
  to = n;
  return true;
}
// An empty value, as in --png= with nothing after it, is refused by the return value. The --keys
// row does not go through here, so an empty key script is accepted.
bool Text(const std::string& v, std::optional<std::string>& to) {
  to = v;
  return !v.empty();
}

// Spells out in words the bound that FrameNumber checks through MaxFrame; the two have to change
// together. Shared by --frame, --from and --to.
constexpr const char* FrameExpect = "a frame number from 1 to 4294967295";

// The order of the rows is the order of the help: a Heading opens a block that runs to the next
// one, and a Nested row must follow the option it belongs to. The setters capture nothing, which
// lets them convert to plain function pointers in a constexpr table. Each long name must be
// unique, as the search stops at the first match.
constexpr OptionRow Rows[] = {
    {"--window", nullptr, nullptr, nullptr, Everywhere, [](Options& o, const std::string&) { o.Host = HostChoice::Window; return true; },
     "Hosts (one of them)", "run in a window (SDL2)", "run in a window", Nowhere, true},
    {"--terminal", nullptr, nullptr, nullptr, Everywhere, [](Options& o, const std::string&) { o.Host = HostChoice::Terminal; return true; },
     nullptr, "run in the terminal", "run in the terminal", Nowhere, true},
    {"--headless", nullptr, nullptr, nullptr, Everywhere, [](Options& o, const std::string&) { o.Host = HostChoice::Headless; return true; },
     nullptr, "run with no screen (with --keys)", nullptr, Nowhere, true},
    {"--run", nullptr, "NAME", "a catalogue name", InCatalogue, [](Options& o, const std::string& v) { return Text(v, o.Run); },
     nullptr, "run one catalogue entry and exit when it ends", nullptr},
    {"--live", nullptr, "FILE", "an effect's source file", InCatalogue, [](Options& o, const std::string& v) { return Text(v, o.Live); },
     nullptr, "run the effect source FILE (as F2 saves it, or in\nUTF-8) and build and run it again at every save;\na key ends it", nullptr},
    {"--keep-frame", nullptr, nullptr, nullptr, InCatalogue, [](Options& o, const std::string&) { o.KeepFrame = true; return true; },
     nullptr, "with --live: a reload returns to the frame reached", nullptr},
    {"--fps", nullptr, "N", "a frame rate from 0 to 1000", Everywhere, [](Options& o, const std::string& v) { return Number(v, o.Fps, 0, 1000); },
     nullptr, "frames per second of a running effect (default 70;\n0 runs as fast as possible)",
     "frames per second (default 70; 0 as fast as possible)"},
    {"--scale", nullptr, "N", "a scale from 1 to 16", Everywhere, [](Options& o, const std::string& v) { return Number(v, o.Scale, 1, 16); },
     nullptr, "start the window at N times 640x480 (at most what\nfits the desktop)", "start the window at N times 640x480"},
    {"--integer-scale", nullptr, nullptr, nullptr, Everywhere, [](Options& o, const std::string&) { o.IntegerScale = true; return true; },
     nullptr, "scale the window's picture by whole multiples only", "scale the window's picture by whole multiples only"},
    {"--shot-scale", nullptr, "N", "a scale from 1 to 16", Everywhere, [](Options& o, const std::string& v) { return Number(v, o.ShotScale, 1, 16); },
     nullptr, "save screenshots as the 4:3 picture, N times 640x480\n(default: the machine's own 320x200 or 720x400)",
     "save screenshots as the 4:3 picture, N times 640x480"},
    {"--every-frame", nullptr, nullptr, nullptr, Everywhere, [](Options& o, const std::string&) { o.EveryFrame = true; return true; },
     nullptr, "keep every frame in recordings and --gif (by default a\nframe less than 2 hundredths after the last one kept\n"
     "is left out, so that browsers play the GIF at speed)", "keep every frame in recordings and --gif"},
    {"--keys", nullptr, "\"KEYS\"", "a key script", InCatalogue, [](Options& o, const std::string& v) { o.Keys = v; return true; },
     "Scripted and headless runs", "type KEYS (space-separated key names) into the catalogue", nullptr},
    {"--screen", nullptr, "FILE", "a file name", InCatalogue, [](Options& o, const std::string& v) { return Text(v, o.Screen); },
     nullptr, "when the keys are used up, write the text screen to FILE", nullptr},
    {"--list", nullptr, nullptr, nullptr, InCatalogue, [](Options& o, const std::string&) { o.List = true; return true; },
     nullptr, "list the catalogue: group, file name, description", nullptr},
    {"--render", nullptr, "NAME", "a catalogue name", InCatalogue, [](Options& o, const std::string& v) { return Text(v, o.Render); },
     nullptr, "run NAME headless and take one frame of it:", nullptr},
    {"--frame", nullptr, "N", FrameExpect, Everywhere, [](Options& o, const std::string& v) { return FrameNumber(v, o.Frame); },
     nullptr, "the frame that ends at the N-th KeyPressed call", "run headless and take the frame of the N-th\nKeyPressed call:",
     InCatalogue},
    {"--raw", nullptr, "FILE", "a file name", Everywhere, [](Options& o, const std::string& v) { return Text(v, o.Raw); },
     nullptr, "write display memory (64,000 bytes) and the DAC (768)", "write display memory (64,000 bytes) and the DAC (768)",
     Everywhere},
    {"--png", nullptr, "FILE", "a file name", Everywhere, [](Options& o, const std::string& v) { return Text(v, o.Png); },
     nullptr, "write the frame as a 320x200 PNG", "write the frame as a 320x200 PNG", Everywhere},
    {"--dump", nullptr, "DIR", "a directory", Everywhere, [](Options& o, const std::string& v) { return Text(v, o.Dump); },
     nullptr,
     "write into DIR the frame (frame.png, frame.raw), the\npalette (palette.png), every heap block the effect\n"
     "holds (NNN-NAME.png, .raw) and index.json naming\neach (made when missing)\n(--raw, --png, --dump, or more than one)",
     "write the frame, the palette and every heap block\ninto DIR, with index.json naming each", Everywhere},
    {"--gif", nullptr, "FILE", "a file name", Everywhere, [](Options& o, const std::string& v) { return Text(v, o.Gif); },
     nullptr, "write frames A..B as an animated GIF (with --from A\n--to B instead of --frame; delays from --fps)",
     "run headless and write frames A..B as an animated GIF\n(with --from A --to B instead of --frame; delays\nfrom --fps)",
     InCatalogue},
    {"--from", nullptr, "A", FrameExpect, Everywhere, [](Options& o, const std::string& v) { return FrameNumber(v, o.From); },
     nullptr, nullptr, nullptr},
    {"--to", nullptr, "B", FrameExpect, Everywhere, [](Options& o, const std::string& v) { return FrameNumber(v, o.To); },
     nullptr, nullptr, nullptr},
    {"--repeat", nullptr, "K", "a run count of 1 or more", Everywhere,
     [](Options& o, const std::string& v) { return Number(v, o.Repeat, 1, std::numeric_limits<int>::max()); },
     nullptr, "run NAME K times, take the frame of the last run", "run K times, take the frames of the last run", InCatalogue},
    {"--try", nullptr, "N", "a Try item's number, 1 or more", InCatalogue,
     [](Options& o, const std::string& v) {
       // Goes through a local, so o.Try is untouched when the number is refused.
       int n = 0;
       if (!Number(v, n, 1, std::numeric_limits<int>::max())) return false;
       o.Try = n;
       return true;
     },
     nullptr, "the variant of NAME's Try item N (--run NAME too)", nullptr, InCatalogue},
    {"--time", nullptr, "HH:MM:SS.hh", "a time of day as HH:MM:SS.hh", Everywhere,
     [](Options& o, const std::string& v) {
       // o.Time changes only on success. It holds a time whether or not the option was given, so
       // the rule about --time asks for the option's name rather than for the value.
       const auto t = ParseTime(v);
       if (t) o.Time = *t;
       return t.has_value();
     },
     nullptr, "the time of day that Randomize reads", "the time of day that Randomize reads", InCatalogue},
    {"--save", nullptr, "NAME [DIR]", "a catalogue name", InCatalogue, [](Options& o, const std::string& v) { return Text(v, o.Save); },
     "Sources", "write the source of entry NAME into DIR (default: the\ncurrent directory) as F2 in the source window does",
     nullptr, Nowhere, false, true},
    {"--save-all", nullptr, "DIR", "a directory", InCatalogue, [](Options& o, const std::string& v) { return Text(v, o.SaveAll); },
     nullptr, "write the source of every entry into DIR (made when\nmissing)", nullptr},
    {"--force", nullptr, nullptr, nullptr, InCatalogue, [](Options& o, const std::string&) { o.Force = true; return true; },
     nullptr, "replace a file of that name that holds other text\n(without it such a file is kept: exit status 1)", nullptr},
    {"--help", "-h", nullptr, nullptr, Everywhere, [](Options& o, const std::string&) { o.Help = true; return true; },
     "", "show this help and exit", "show this help and exit"},
    {"--version", "-V", nullptr, nullptr, InCatalogue, [](Options& o, const std::string&) { o.Version = true; return true; },
     nullptr, "show the version and exit", nullptr},
};

// --- What goes with what.  The command line as parsed, as the rules see it.
struct Given {
  // References to the locals of ParseOptions: a Given must not outlive that call.
  const Options& O;
  // Long names in command-line order, even where the short form was typed, so Has must be asked
  // for "--help" and never for "-h".
  const std::vector<std::string>& Seen;
  const char* HostOption;  // the host option given, or nullptr
  bool Alone;
  // The option that asks for a render, as the messages name it: a program
  // built alone renders when given --gif or --frame.
  std::string Render() const { return !Alone ? "--render" : O.Gif ? "--gif" : "--frame"; }
  // Needed for options whose field has a default, such as --fps and --repeat: the value alone
  // cannot tell whether the user gave it.
  bool Has(const char* name) const { return std::find(Seen.begin(), Seen.end(), name) != Seen.end(); }
  // The first of names that was given, or nullptr.
  const char* First(std::initializer_list<const char*> names) const {
    // The order of the list decides, not that of the command line: with both --integer-scale and
    // --scale given, the list {--scale, --integer-scale} yields --scale.
    for (const char* n : names)
      if (Has(n)) return n;
    return nullptr;
  }
};

// A combination that is refused, and what the refusal says; the first rule
// that a command line breaks is the one reported.  An option that would be
// accepted and then ignored is refused too: the user meant it to do something.
struct Rule {
  // Says is called only after Breaks returned true for the same Given, so it may use without a
  // check whatever Breaks has established, such as a non-null option name.
  bool (*Breaks)(const Given&);
  std::string (*Says)(const Given&);
};

// Options about a picture on a screen or a screenshot. Renders refuse these three, while --fps and
// --every-frame stay out of this list because a GIF render uses them.
bool ShownOptions(const Given& g) { return g.First({"--scale", "--integer-scale", "--shot-scale"}) != nullptr; }
// The wider list, for a headless run that renders nothing: there the rate and the choice of frames
// have no use either. When several are given the message names the first in this order.
const char* RealTimeOption(const Given& g) {
  return g.First({"--scale", "--integer-scale", "--shot-scale", "--fps", "--every-frame"});
}
// Meaningful only when one of the two was given. With both, this names --save, and BesideSave then
// finds --save-all as the option that does not belong.
const char* SaveOption(const Given& g) { return g.O.Save ? "--save" : "--save-all"; }
// The first option given beside --save or --save-all and --force.
const char* BesideSave(const Given& g) {
  // Walks the options in command-line order, so the message names the first stranger the user
  // typed. The pointer returned points into Seen and is valid as long as that vector is unchanged.
  for (const std::string& name : g.Seen)
    if (name != SaveOption(g) && name != "--force") return name.c_str();
  return nullptr;
}
// Tests for presence, not for text: in a program built alone ParseOptions sets Render to an empty
// string, and that counts as a render.
bool Renders(const Given& g) { return g.O.Render.has_value(); }
bool Headless(const Given& g) { return g.O.Host == HostChoice::Headless; }

// The order matters twice. It picks the message when several rules are broken, and later rules
// lean on earlier ones: the comparison of --from with --to dereferences both, which is sound only
// because the rule before it has refused a GIF lacking either. A new rule belongs after the ones
// whose outcome it relies on.
const Rule Rules[] = {
    {[](const Given& g) { return (g.O.Save || g.O.SaveAll) && BesideSave(g); },
     [](const Given& g) {
       // BesideSave cannot be null here, since Breaks tested it. For --save NAME --fps 30 the text
       // ends in "not with --fps".
       return std::string(SaveOption(g)) + " goes alone (or with --force), not with " + BesideSave(g);
     }},
    {[](const Given& g) { return g.O.Force && !g.O.Save && !g.O.SaveAll; },
     [](const Given&) -> std::string { return "--force goes with --save or --save-all"; }},
    {[](const Given& g) { return g.Alone && Headless(g) && !Renders(g); },
     [](const Given&) -> std::string { return "--headless needs --frame N or --gif FILE"; }},
    {[](const Given& g) { return g.O.List && g.Seen.size() > 1; },
     [](const Given&) -> std::string { return "--list goes alone"; }},
    {[](const Given& g) { return Renders(g) && g.O.Run; },
     [](const Given&) -> std::string {
       return "--render and --run cannot go together: --render runs its entry headless";
     }},
    {[](const Given& g) { return Renders(g) && g.HostOption && !Headless(g); },
     [](const Given& g) { return g.Render() + " always runs headless; it takes no " + g.HostOption; }},
    {[](const Given& g) { return Renders(g) && ShownOptions(g); },
     [](const Given& g) {
       // The same three names as in ShownOptions, so First finds one. This list and that function
       // have to be kept equal, or a null pointer would be appended.
       return g.Render() + " always runs headless; it takes no " +
              g.First({"--scale", "--integer-scale", "--shot-scale"});
     }},
    {[](const Given& g) { return Renders(g) && !g.O.Gif && (g.Has("--fps") || g.O.EveryFrame); },
     [](const Given& g) {
       // If both were given, --fps is the one named. The test asks Has because o.Fps holds a rate
       // even when the option is absent.
       return std::string(g.Has("--fps") ? "--fps" : "--every-frame") +
              " goes with --gif FILE: a single frame has no delay";
     }},
    {[](const Given& g) { return RealTimeOption(g) && Headless(g) && !Renders(g); },
     [](const Given& g) {
       // Reached for key-script runs: renders are excluded by the condition, and for them the
       // rules above have already dealt with these options.
       return "--headless takes no " + std::string(RealTimeOption(g)) + ": it shows nothing and keeps no time";
     }},
    {[](const Given& g) {
       // Only --terminal needs testing: a headless run or a render with these options was refused
       // by the rules before. --shot-scale is left out on purpose of the list, so it is accepted
       // with the terminal.
       return g.First({"--scale", "--integer-scale"}) && g.O.Host == HostChoice::Terminal;
     },
     [](const Given& g) {
       return std::string(g.First({"--scale", "--integer-scale"})) + " goes with the window; --terminal takes none";
     }},
    {[](const Given& g) { return g.Has("--time") && !Renders(g); },
     [](const Given& g) { return "--time goes with " + g.Render() + (g.Alone ? " N" : " NAME"); }},
    {[](const Given& g) { return (g.O.From || g.O.To) && !g.O.Gif; },
     [](const Given&) -> std::string { return "--from and --to go with --gif FILE"; }},
    {[](const Given& g) { return g.O.Gif && !Renders(g); },
     [](const Given&) -> std::string { return "--gif goes with --render NAME"; }},
    {[](const Given& g) { return g.O.Gif && (g.O.Frame || g.O.Raw || g.O.Png || g.O.Dump); },
     [](const Given&) -> std::string {
       // Comes before the rule that asks for --from and --to, so --gif with --frame 5 is told
       // about the clash and not about a missing range.
       return "--gif takes frames --from A --to B, not --frame, --raw, --png or --dump";
     }},
    {[](const Given& g) { return g.O.Gif && (!g.O.From || !g.O.To); },
     [](const Given&) -> std::string { return "--gif needs --from A and --to B"; }},
    {[](const Given& g) { return g.O.Gif && *g.O.From > *g.O.To; },
     [](const Given& g) {
       // Both ends are set by now. Equal ends pass, as --from 5 --to 5 is a range of one frame;
       // --from 9 --to 5 is refused.
       return "--from " + std::to_string(*g.O.From) + " is after --to " + std::to_string(*g.O.To) +
              ": the range is empty";
     }},
    {[](const Given& g) { return g.O.Gif && g.O.Fps == 0; },
     [](const Given&) -> std::string { return "--gif needs a frame rate from 1 to 1000 for its delays (--fps)"; }},
    {[](const Given& g) { return Renders(g) && !g.O.Frame && !g.O.Gif; },
     [](const Given&) -> std::string { return "--render needs --frame N (or --gif FILE --from A --to B)"; }},
    {[](const Given& g) { return Renders(g) && !g.O.Raw && !g.O.Png && !g.O.Gif && !g.O.Dump; },
     [](const Given& g) -> std::string {
       // A render that gets this far without --gif has a frame number, because the rule before
       // refuses one with neither. What is lacking is therefore just somewhere to write the frame.
       return g.Alone ? "--frame needs --png FILE, --raw FILE or --dump DIR to write the frame to"
                      : "--render needs --png FILE, --raw FILE or --dump DIR to write the frame to, or --gif FILE";
     }},
    {[](const Given& g) { return !Renders(g) && (g.O.Frame || g.O.Raw || g.O.Png || g.O.Dump || g.Has("--repeat")); },
     [](const Given& g) -> std::string {
       // In a program built alone --frame itself makes the run a render, so it can never be the
       // option at fault here, and the first text treats it as what is missing.
       return g.Alone ? "--raw, --png, --dump and --repeat go with --frame N (--repeat also with --gif FILE)"
                      : "--frame, --raw, --png, --dump and --repeat go with --render NAME";
     }},
    {[](const Given& g) { return (g.O.Keys || g.O.Screen) && !Headless(g); },
     [](const Given&) -> std::string { return "--keys and --screen go with --headless"; }},
    {[](const Given& g) { return g.O.Screen && !g.O.Keys; },
     [](const Given&) -> std::string { return "--screen needs --keys"; }},
    {[](const Given& g) { return g.O.Live && (Renders(g) || g.O.Run || g.O.List || g.O.Keys); },
     [](const Given&) -> std::string { return "--live goes alone (with a host, --fps, --scale or --keep-frame)"; }},
    {[](const Given& g) { return g.O.Try && !Renders(g) && !g.O.Run; },
     [](const Given&) -> std::string { return "--try N goes with --render NAME or --run NAME"; }},
    {[](const Given& g) { return g.O.KeepFrame && !g.O.Live; },
     [](const Given&) -> std::string { return "--keep-frame goes with --live FILE"; }},
};

// Exact match only: no abbreviations, and a value joined with '=' must have been cut off before.
// The pointer is into the static table, so it stays valid.
const OptionRow* FindRow(const std::string& arg) {
  for (const OptionRow& row : Rows)
    if (arg == row.Name || (row.Short && arg == row.Short)) return &row;
  return nullptr;
}

// The rows the arguments name, each with its value, into o; false with
// error set at the first argument that is wrong on its own.
bool ReadArguments(const std::vector<std::string>& args, bool alone, Options& o, std::vector<std::string>& seen,
                   const char*& hostOption, std::string& error) {
  // The index also moves inside the body, past a value and past the directory of --save. On an
  // error o and seen are left partly filled, and ParseOptions discards them.
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    // Cuts at the first '=' only, so --png=a=b.png has the value a=b.png. An argument with a
    // single dash is never cut: -h=1 stays whole and is unknown.
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    const OptionRow* row = FindRow(arg);
    // Only the catalogue can offer this hint, as a program built alone has no other entry to name.
    // There a bare word falls through to the unknown-option message, as does an empty argument in
    // both.
    if (!row && !alone && !arg.empty() && arg[0] != '-') {
      // A bare word is most likely an entry's name.
      error =
          "'" + arg + "' is no option; to run that entry: vzt --run " + arg + ", to save its source: vzt --save " + arg;
      return false;
    }
    if (!row || !(row->Taken & (alone ? InAlone : InCatalogue))) {
      error = "unknown option '" + arg + "'";
      return false;
    }
    // The long name, whichever form was typed, so -h followed by --help counts as the same option
    // given twice. The messages about a value quote arg, the form the user wrote.
    const std::string name = row->Name;
    // Even an empty value is refused: --window= sets inlineValue to an empty string, which is
    // still present.
    if (!row->Value && inlineValue) {
      error = "option " + arg + " takes no value";
      return false;
    }
    // Every option counts once: a second --png, or --window after
    // --terminal, is a mistake to point out, not one to resolve by guessing.
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
      error = "option " + name + " given twice";
      return false;
    }
    seen.push_back(name);
    std::string value;
    // Without '=' the value is the next argument, taken as it stands whatever its first character;
    // this catches the option that comes last with nothing behind it.
    if (row->Value && !inlineValue && i + 1 >= args.size()) {
      error = arg + " needs " + row->Expect;
      return false;
    }
    if (row->Value) value = inlineValue ? *inlineValue : args[++i];
    // The same host twice was caught above as a repeated option, so two different ones meet here,
    // named in the order they were typed.
    if (row->Host && hostOption) {
      error = std::string(hostOption) + " and " + name + " cannot go together: choose one host";
      return false;
    }
    if (row->Host) hostOption = row->Name;
    if (!row->Set(o, value)) {
      error = arg + " needs " + row->Expect + ", not '" + value + "'";
      return false;
    }
    // A following word is the directory unless it is empty or starts with a dash: --save NAME out
    // sets SaveDir to out, and --save NAME --force leaves it alone. After --save=NAME no directory
    // is looked for, so a word there is treated as a bare argument.
    if (row->ThenDir && !inlineValue && i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-')
      o.SaveDir = args[++i];
  }
  return true;
}

}  // namespace

// Returns nothing exactly when error has been set. The caller gets either options that passed
// every rule or, for --help and --version, ones the rules were not applied to.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error, Program program) {
  const bool alone = program == Program::EffectAlone;
  Options o;
  std::vector<std::string> seen;
  const char* hostOption = nullptr;
  if (!ReadArguments(args, alone, o, seen, hostOption, error)) return std::nullopt;
  // Placed after the reading and before the rules: --help beside options that clash still shows
  // the help, but an unknown or repeated option is reported first.
  if (o.Help || o.Version) return o;  // they answer whatever else is asked
  // A program built alone renders its own entry when given a frame or GIF.
  if (alone && (o.Frame || o.Gif)) o.Render = "";
  // Built once Render has its final value, as most of the rules depend on whether this is a
  // render.
  const Given given{o, seen, hostOption, alone};
  for (const Rule& rule : Rules) {
    if (rule.Breaks(given)) {
      error = rule.Says(given);
      return std::nullopt;
    }
  }
  return o;
}

namespace {

// The keys of the program, a block of its own.
constexpr const char* KeysText =
    "Keys of the catalogue:\n"
    "  Up, Down, Home, End     move in the group menu and in the effect list\n"
    "  Enter                   open the group; run the focused effect (or press\n"
    "                          the focused button)\n"
    "  Space                   in the effect list, run the focused effect\n"
    "  Tab, Shift-Tab          move between the list and the buttons\n"
    "  Esc                     close the dialog or window; in the group menu, quit\n"
    "  Alt-X                   quit, from every screen\n"
    "  mouse                   click a menu item, a button or an entry; a double\n"
    "                          click on an entry runs it; the wheel scrolls the\n"
    "                          list and the source\n"
    "  any key                 ends a running effect\n"
    " In the source window (\"@SOURCE@\"):\n"
    "  Up, Down, PgUp, PgDn, Home, End\n"
    "                          scroll the text\n"
    "  F2                      save the text in the current directory under the\n"
    "                          effect's file name; a different file of that name\n"
    "                          is replaced only when you answer yes\n"
    "  F7, Shift-F7            find a text (the case of letters ignored); find the\n"
    "                          next place\n"
    "  F4                      edit live: save the text as F2 does (asking before\n"
    "                          it replaces another; No keeps yours and edits it)\n"
    "                          and run it again at every save, as --live does\n"
    "  F5                      line numbers on and off\n"
    "  1 .. 9                  run the variant of that item of the source's \"Try:\"\n"
    "                          list (as --render NAME --try N does headless)\n"
    " In the window:\n"
    "  Alt+Enter, F11          fullscreen on and off\n"
    " In the terminal:\n"
    "  Ctrl-C                  quit\n"
    "  Ctrl-Z                  stop the program (fg brings it back)\n";

// The keys of a running effect, the machine's front panel.
// The keys, with the button's Russian name readable in the user's locale.
std::string KeysInLocale() {
  std::string text = KeysText;
  const std::string mark = "@SOURCE@";
  // The marker must stay in KeysText: replace throws when find returns npos. In a UTF-8 locale the
  // Russian name appears as it is; in the C locale it reads Pokazat opisanie.
  text.replace(text.find(mark), mark.size(), InLocaleCharset("Показать описание"));
  return text;
}

// Printed by both usage texts, so it may describe only keys that work in the catalogue and in a
// program built alone. KeysText is the catalogue's alone.
constexpr const char* PanelKeysText =
    "Keys of a running effect (the machine's front panel; none reaches the effect):\n"
    "  Pause, Alt-P            pause and resume; the emulated clock stops too\n"
    "  .                       while paused: step one frame\n"
    "  Ctrl-F11, Alt--         halve the pacing rate (down to 1 frame a second)\n"
    "  Ctrl-F12, Alt-=         double it (up to as fast as possible)\n"
    "  F12, Alt-O              show or hide the overlay: entry, frame, measured rate,\n"
    "                          pacing (in a window: its title)\n"
    "  Ctrl-F5, Alt-S          save a screenshot in the current directory as\n"
    "                          NAME-FRAME.png (text mode: vzt-DATE-TIME.png)\n"
    "  Ctrl-Alt-F5, Alt-R      start or stop recording NAME-FRAME.gif (a desktop\n"
    "                          keeps Ctrl-Alt-F5 for its consoles: use Alt-R)\n"
    "  F9, Alt-I               the inspector, page by page: the probe (the pointer\n"
    "                          reads x, y, offset, palette index and DAC colour),\n"
    "                          the palette (256 entries, those in the frame\n"
    "                          marked), each heap block of the effect as a\n"
    "                          picture, off; its read-out is the overlay's line\n"
    "  Ctrl-F9, Alt-C          blocks in grey levels or through the palette\n"
    "  Shift-F9, Alt-W         a block's rows 320 or 256 bytes wide\n";

// Appears only in the catalogue's help; EffectUsageText leaves it out.
constexpr const char* EnvironmentText =
    "Environment:\n"
    "  DISPLAY, WAYLAND_DISPLAY  a desktop to open the window on; with neither set,\n"
    "                          or when no display server answers there, the\n"
    "                          catalogue runs in the terminal (saying why)\n"
    "  SDL_VIDEODRIVER         the window's video driver, chosen on purpose\n"
    "  COLORTERM               truecolor or 24bit: the terminal gets 24-bit colour;\n"
    "                          otherwise TERM's terminfo entry says 256 or 16\n"
    "  TERM                    the terminal's type, for its keys and colours\n"
    "  VZT_WINDOW_DRAW         framebuffer or renderer: how the window draws (by\n"
    "                          default straight into its frame buffer when the\n"
    "                          only renderer is a software one)\n";

// Shared by both usage texts. The signal numbers are added to 128: SIGINT 2 gives 130, SIGABRT 6
// gives 134, SIGFPE 8 gives 136, SIGSEGV 11 gives 139 and SIGTERM 15 gives 143.
constexpr const char* ExitText =
    "Exit status:\n"
    "  0       all went well\n"
    "  1       an output could not be written (a full disk, a read-only file, no\n"
    "          such directory, ...), or no display and no terminal to run in (or\n"
    "          the one asked for could not be opened)\n"
    "  2       bad command-line input (also two outputs that are one file)\n"
    "  128+N   ended by signal N (130 for Ctrl-C, 143 for SIGTERM; 139, 136 and\n"
    "          134 for a write past a block, a division by zero and an abort in\n"
    "          an effect's code, after a line that names its file and line)\n"
    "  other   a run-time error's number (203 out of memory, 204 a FreeMem of the\n"
    "          wrong size or twice, 213 and 214 collection errors)\n";

}  // namespace

namespace {

// The options' part of a --help: each row listed there, its name (and its
// value) at the left, its help in a column, a continued line under it.
std::string OptionsHelp(bool alone) {
  std::string out;
  for (const OptionRow& row : Rows) {
    const char* help = alone ? row.AloneHelp : row.Help;
    if (!help) continue;
    // An empty Heading, as --help has, gives a blank line with no title. The headings are left out
    // for a program built alone, whose options form one block.
    if (!alone && row.Heading) out += *row.Heading ? "\n" + std::string(row.Heading) + ":\n" : "\n";
    // A row without a short form starts with six blanks, the width of "  -h, ", so that the long
    // names line up.
    std::string left = row.Short ? "  " + std::string(row.Short) + ", " + row.Name : "      " + std::string(row.Name);
    if (row.Value) left += " " + std::string(row.Value);
    // Whether a row is indented depends on the program: --frame stands under --render in the
    // catalogue but is a line of its own in a program built alone.
    const bool under = row.Nested & (alone ? InAlone : InCatalogue);
    const std::size_t column = under ? 28 : 26;
    const std::string_view text(help);
    // One turn for each line of the help text. The test is <= so that an empty text would still
    // print its option; after the last line at is one past the size and the loop ends.
    for (std::size_t at = 0; at <= text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      // Pads to the column, or by one blank when the left part is already too wide. A nested
      // "--png FILE" is 16 wide with its indent and gets 12 blanks to reach 28. On a continued
      // line left is empty, so the padding is the whole indent.
      left.resize(std::max(column, left.size() + 1), ' ');
      out += left + std::string(text.substr(at, end - at)) + "\n";
      left.clear();
      at = end + 1;
    }
  }
  return out;
}

}  // namespace

// Composed anew at each call, because the key section depends on the locale of the environment.
// The sentence about giving an option once states what ReadArguments enforces.
std::string UsageText() {
  return "Usage: vzt [OPTION]...\n"
         "A catalogue of classic real-time VGA effects: watch them run, read and save\n"
         "their sources.  With no option, the catalogue opens in a window when a display\n"
         "is available, else in the terminal.\n" +
         OptionsHelp(false) + "Each option may be given once.\n\n" + KeysInLocale() + "\n" + PanelKeysText + "\n" +
         EnvironmentText + "\n" + ExitText;
}

// Only the description is converted for the terminal; program and entry are printed as passed. The
// catalogue's keys and the environment section are left out.
std::string EffectUsageText(const std::string& program, const std::string& entry, const std::string& description) {
  return "Usage: " + program +
         " [OPTION]...\n"
         "Runs " +
         entry + " (" + InLocaleCharset(description) +
         "), an effect of the VZT catalogue built\n"
         "alone, until a key is pressed: in a window when a display is available,\n"
         "else in the terminal.\n"
         "\n" +
         OptionsHelp(true) + "\n" + PanelKeysText + "\n" + ExitText;
}

// Copies field by field: a new option meant for the hosts needs a line here to reach them, and any
// other field of HostOptions keeps its own default.
program::HostOptions HostOptionsOf(const Options& o) {
  program::HostOptions h;
  h.Host = o.Host;
  h.Fps = o.Fps;
  h.Scale = o.Scale;
  h.IntegerScale = o.IntegerScale;
  return h;
}

program::RenderRequest RenderRequestOf(const Options& o) {
  program::RenderRequest request;
  // Without --frame the request keeps its default. After ParseOptions that happens for a render
  // only with --gif, whose range is not carried by this function.
  request.Frame = o.Frame.value_or(request.Frame);
  request.Repeat = o.Repeat;
  request.Time = o.Time;
  return request;
}

}  // namespace cli
