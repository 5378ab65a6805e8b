#include "cli/Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>

namespace cli {
namespace {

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
    const std::string field = text.substr(3 * i, 2);
    // Two digits: no sign, no space.
    if (!std::isdigit(static_cast<unsigned char>(field[0])) ||
        !std::isdigit(static_cast<unsigned char>(field[1])) || !ParseNumber(field, v[i]))
      return std::nullopt;
  }
  if (v[0] > 23 || v[1] > 59 || v[2] > 59 || v[3] > 99) return std::nullopt;
  vga::TimeOfDay t;
  t.Hour = static_cast<uint8_t>(v[0]);
  t.Minute = static_cast<uint8_t>(v[1]);
  t.Second = static_cast<uint8_t>(v[2]);
  t.Hundredths = static_cast<uint8_t>(v[3]);
  return t;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error,
                                    Program program) {
  Options o;
  using Setter = std::function<bool(const std::string&)>;
  // --frame, --from and --to: a frame the machine can count to, in 32 bits.
  auto frameNumber = [](std::optional<uint64_t>& to) -> Setter {
    return [&to](const std::string& v) {
      uint64_t n = 0;
      if (!ParseNumber(v, n) || n < 1 || n > MaxFrame) return false;
      to = n;
      return true;
    };
  };
  constexpr const char* frameExpect = "a frame number from 1 to 4294967295";
  // Every option, with the value it takes (Expect; none for a switch) and
  // whether only the catalogue has it: a program built alone runs its one
  // entry, so it has no list, no other entry to name, no key script.
  constexpr bool catalogueOnly = true;
  struct Option {
    const char* Name;
    Setter Set;
    const char* Expect;
    bool CatalogueOnly = false;
    const char* Short = nullptr;
  };
  auto flag = [](auto set) -> Setter { return [set](const std::string&) { set(); return true; }; };
  const Option table[] = {
      {"--help", flag([&] { o.Help = true; }), nullptr, false, "-h"},
      {"--version", flag([&] { o.Version = true; }), nullptr, catalogueOnly, "-V"},
      {"--list", flag([&] { o.List = true; }), nullptr, catalogueOnly},
      {"--window", flag([&] { o.Host = HostChoice::Window; }), nullptr},
      {"--terminal", flag([&] { o.Host = HostChoice::Terminal; }), nullptr},
      {"--headless", flag([&] { o.Host = HostChoice::Headless; }), nullptr},
      {"--integer-scale", flag([&] { o.IntegerScale = true; }), nullptr},
      {"--every-frame", flag([&] { o.EveryFrame = true; }), nullptr},
      {"--keep-frame", flag([&] { o.KeepFrame = true; }), nullptr, catalogueOnly},
      {"--force", flag([&] { o.Force = true; }), nullptr, catalogueOnly},
      {"--render", [&](const std::string& v) { o.Render = v; return !v.empty(); }, "a catalogue name",
       catalogueOnly},
      {"--frame", frameNumber(o.Frame), frameExpect},
      {"--raw", [&](const std::string& v) { o.Raw = v; return !v.empty(); }, "a file name"},
      {"--png", [&](const std::string& v) { o.Png = v; return !v.empty(); }, "a file name"},
      {"--gif", [&](const std::string& v) { o.Gif = v; return !v.empty(); }, "a file name"},
      {"--dump", [&](const std::string& v) { o.Dump = v; return !v.empty(); }, "a directory"},
      {"--from", frameNumber(o.From), frameExpect},
      {"--to", frameNumber(o.To), frameExpect},
      {"--repeat", [&](const std::string& v) { return ParseNumber(v, o.Repeat) && o.Repeat >= 1; },
       "a run count of 1 or more"},
      {"--time", [&](const std::string& v) {
         const auto t = ParseTime(v);
         if (t) o.Time = *t;
         return t.has_value();
       }, "a time of day as HH:MM:SS.hh"},
      {"--run", [&](const std::string& v) { o.Run = v; return !v.empty(); }, "a catalogue name",
       catalogueOnly},
      {"--keys", [&](const std::string& v) { o.Keys = v; return true; }, "a key script", catalogueOnly},
      {"--screen", [&](const std::string& v) { o.Screen = v; return !v.empty(); }, "a file name",
       catalogueOnly},
      {"--live", [&](const std::string& v) { o.Live = v; return !v.empty(); }, "an effect's source file",
       catalogueOnly},
      {"--fps", [&](const std::string& v) { return ParseNumber(v, o.Fps) && o.Fps >= 0 && o.Fps <= 1000; },
       "a frame rate from 0 to 1000"},
      {"--scale", [&](const std::string& v) { return ParseNumber(v, o.Scale) && o.Scale >= 1 && o.Scale <= 16; },
       "a scale from 1 to 16"},
      {"--save", [&](const std::string& v) { o.Save = v; return !v.empty(); }, "a catalogue name",
       catalogueOnly},
      {"--save-all", [&](const std::string& v) { o.SaveAll = v; return !v.empty(); }, "a directory",
       catalogueOnly},
      {"--shot-scale", [&](const std::string& v) {
         return ParseNumber(v, o.ShotScale) && o.ShotScale >= 1 && o.ShotScale <= 16;
       }, "a scale from 1 to 16"},
  };
  const bool alone = program == Program::EffectAlone;
  // Every option counts once: a second --png, or --window after
  // --terminal, is a mistake to point out, not one to resolve by guessing.
  std::vector<std::string> seen;
  const char* hostOption = nullptr;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    if (arg.rfind("--", 0) == 0) {
      const auto eq = arg.find('=');
      if (eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    const Option* option = nullptr;
    for (const Option& candidate : table)
      if (arg == candidate.Name || (candidate.Short && arg == candidate.Short)) option = &candidate;
    if (!option && !alone && !arg.empty() && arg[0] != '-') {
      // A bare word is most likely an entry's name.
      error = "'" + arg + "' is no option; to run that entry: vzt --run " + arg +
              ", to save its source: vzt --save " + arg;
      return std::nullopt;
    }
    if (!option || (alone && option->CatalogueOnly)) {
      error = "unknown option '" + arg + "'";
      return std::nullopt;
    }
    const std::string name = option->Name;
    std::string value;
    if (!option->Expect && inlineValue) {
      error = "option " + arg + " takes no value";
      return std::nullopt;
    }
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
      error = "option " + name + " given twice";
      return std::nullopt;
    }
    seen.push_back(name);
    if (option->Expect) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        error = arg + " needs " + option->Expect;
        return std::nullopt;
      }
    }
    const bool host = name == "--window" || name == "--terminal" || name == "--headless";
    if (host && hostOption && name != hostOption) {
      error = std::string(hostOption) + " and " + name + " cannot go together: choose one host";
      return std::nullopt;
    }
    if (host) hostOption = option->Name;
    if (!option->Set(value)) {
      error = arg + " needs " + option->Expect + ", not '" + value + "'";
      return std::nullopt;
    }
    // --save NAME takes a directory after it, when one follows.
    if (name == "--save" && !inlineValue && i + 1 < args.size() && !args[i + 1].empty() &&
        args[i + 1][0] != '-')
      o.SaveDir = args[++i];
  }
  if (o.Help || o.Version) return o;  // they answer whatever else is asked
  if (o.Save || o.SaveAll) {
    const char* save = o.Save ? "--save" : "--save-all";
    for (const std::string& name : seen)
      if (name != save && name != "--force") {
        error = std::string(save) + " goes alone (or with --force), not with " + name;
        return std::nullopt;
      }
  } else if (o.Force) {
    error = "--force goes with --save or --save-all";
    return std::nullopt;
  }
  // A program built alone renders its own entry when given a frame or GIF;
  // its messages name the option that asked for the render.
  if (alone && (o.Frame || o.Gif)) o.Render = "";
  const std::string render = !alone ? "--render" : o.Gif ? "--gif" : "--frame";
  if (alone && o.Host == HostChoice::Headless && !o.Render) {
    error = "--headless needs --frame N or --gif FILE";
    return std::nullopt;
  }
  // An option that would be accepted and then ignored is refused: the user
  // meant it to do something.
  auto given = [&](const char* name) { return std::find(seen.begin(), seen.end(), name) != seen.end(); };
  // The first of names that was given, or nullptr.
  auto anyOf = [&](std::initializer_list<const char*> names) -> const char* {
    for (const char* n : names)
      if (given(n)) return n;
    return nullptr;
  };
  if (o.List && seen.size() > 1) {
    error = "--list goes alone";
    return std::nullopt;
  }
  if (o.Render && o.Run) {
    error = "--render and --run cannot go together: --render runs its entry headless";
    return std::nullopt;
  }
  if (o.Render && (o.Host == HostChoice::Window || o.Host == HostChoice::Terminal)) {
    error = render + " always runs headless; it takes no " + std::string(hostOption);
    return std::nullopt;
  }
  if (const char* shown = anyOf({"--scale", "--integer-scale", "--shot-scale"}); shown && o.Render) {
    error = render + " always runs headless; it takes no " + std::string(shown);
    return std::nullopt;
  }
  if (o.Render && !o.Gif && (given("--fps") || o.EveryFrame)) {
    error = std::string(given("--fps") ? "--fps" : "--every-frame") +
            " goes with --gif FILE: a single frame has no delay";
    return std::nullopt;
  }
  const char* realTime = anyOf({"--scale", "--integer-scale", "--shot-scale", "--fps", "--every-frame"});
  if (realTime && o.Host == HostChoice::Headless && !o.Render) {
    error = "--headless takes no " + std::string(realTime) + ": it shows nothing and keeps no time";
    return std::nullopt;
  }
  if (const char* window = anyOf({"--scale", "--integer-scale"}); window && o.Host == HostChoice::Terminal) {
    error = std::string(window) + " goes with the window; --terminal takes none";
    return std::nullopt;
  }
  if (given("--time") && !o.Render) {
    error = "--time goes with " + render + (alone ? " N" : " NAME");
    return std::nullopt;
  }
  if ((o.From || o.To) && !o.Gif) {
    error = "--from and --to go with --gif FILE";
    return std::nullopt;
  }
  if (o.Gif) {
    if (!o.Render) {
      error = "--gif goes with --render NAME";
      return std::nullopt;
    }
    if (o.Frame || o.Raw || o.Png || o.Dump) {
      error = "--gif takes frames --from A --to B, not --frame, --raw, --png or --dump";
      return std::nullopt;
    }
    if (!o.From || !o.To) {
      error = "--gif needs --from A and --to B";
      return std::nullopt;
    }
    if (*o.From > *o.To) {
      error = "--from " + std::to_string(*o.From) + " is after --to " + std::to_string(*o.To) +
              ": the range is empty";
      return std::nullopt;
    }
    if (o.Fps == 0) {
      error = "--gif needs a frame rate from 1 to 1000 for its delays (--fps)";
      return std::nullopt;
    }
  }
  if (o.Render && !o.Frame && !o.Gif) {
    error = "--render needs --frame N (or --gif FILE --from A --to B)";
    return std::nullopt;
  }
  if (o.Render && !o.Raw && !o.Png && !o.Gif && !o.Dump) {
    error = alone ? "--frame needs --png FILE, --raw FILE or --dump DIR to write the frame to"
                  : "--render needs --png FILE, --raw FILE or --dump DIR to write the frame to, or --gif FILE";
    return std::nullopt;
  }
  if (!o.Render && (o.Frame || o.Raw || o.Png || o.Dump || given("--repeat"))) {
    error = alone ? "--raw, --png, --dump and --repeat go with --frame N (--repeat also with --gif FILE)"
                  : "--frame, --raw, --png, --dump and --repeat go with --render NAME";
    return std::nullopt;
  }
  if ((o.Keys || o.Screen) && o.Host != HostChoice::Headless) {
    error = "--keys and --screen go with --headless";
    return std::nullopt;
  }
  if (o.Screen && !o.Keys) {
    error = "--screen needs --keys";
    return std::nullopt;
  }
  if (o.Live && (o.Render || o.Run || o.List || o.Keys)) {
    error = "--live goes alone (with a host, --fps, --scale or --keep-frame)";
    return std::nullopt;
  }
  if (o.KeepFrame && !o.Live) {
    error = "--keep-frame goes with --live FILE";
    return std::nullopt;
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
    " In the source window (\"Показать описание\"):\n"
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
    " In the window:\n"
    "  Alt+Enter, F11          fullscreen on and off\n"
    " In the terminal:\n"
    "  Ctrl-C                  quit\n";

// The keys of a running effect, the machine's front panel.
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

constexpr const char* ExitText =
    "Exit status:\n"
    "  0       all went well\n"
    "  1       an output could not be written (a full disk, a read-only file, no\n"
    "          such directory, ...), or no display and no terminal to run in (or\n"
    "          the one asked for could not be opened)\n"
    "  2       bad command-line input (also two outputs that are one file)\n"
    "  128+N   ended by signal N (130 for Ctrl-C, 143 for SIGTERM)\n"
    "  other   a run-time error's number (203 out of memory, 213 and 214\n"
    "          collection errors)\n";

}  // namespace

std::string UsageText() {
  return std::string(
             "Usage: vzt [OPTION]...\n"
             "A catalogue of classic real-time VGA effects: watch them run, read and save\n"
             "their sources.  With no option, the catalogue opens in a window when a display\n"
             "is available, else in the terminal.\n"
             "\n"
             "Hosts (one of them):\n"
             "      --window            run in a window (SDL2)\n"
             "      --terminal          run in the terminal\n"
             "      --headless          run with no screen (with --keys)\n"
             "      --run NAME          run one catalogue entry and exit when it ends\n"
             "      --live FILE         run the effect source FILE (as F2 saves it, or in\n"
             "                          UTF-8) and build and run it again at every save;\n"
             "                          a key ends it\n"
             "      --keep-frame        with --live: a reload returns to the frame reached\n"
             "      --fps N             frames per second of a running effect (default 70;\n"
             "                          0 runs as fast as possible)\n"
             "      --scale N           start the window at N times 640x480 (at most what\n"
             "                          fits the desktop)\n"
             "      --integer-scale     scale the window's picture by whole multiples only\n"
             "      --shot-scale N      save screenshots as the 4:3 picture, N times 640x480\n"
             "                          (default: the machine's own 320x200 or 720x400)\n"
             "      --every-frame       keep every frame in recordings and --gif (by default a\n"
             "                          frame less than 2 hundredths after the last one kept\n"
             "                          is left out, so that browsers play the GIF at speed)\n"
             "\n"
             "Scripted and headless runs:\n"
             "      --keys \"KEYS\"       type KEYS (space-separated key names) into the catalogue\n"
             "      --screen FILE       when the keys are used up, write the text screen to FILE\n"
             "      --list              list the catalogue: group, file name, description\n"
             "      --render NAME       run NAME headless and take one frame of it:\n"
             "      --frame N             the frame that ends at the N-th KeyPressed call\n"
             "      --raw FILE            write display memory (64,000 bytes) and the DAC (768)\n"
             "      --png FILE            write the frame as a 320x200 PNG\n"
             "      --dump DIR            write into DIR the frame (frame.png, frame.raw),\n"
             "                            the palette (palette.png), every heap block the\n"
             "                            effect holds (NNN-NAME.png, .raw) and\n"
             "                            index.json naming each (made when missing)\n"
             "                            (--raw, --png, --dump, or more than one)\n"
             "      --gif FILE            write frames A..B as an animated GIF (with --from A\n"
             "                            --to B instead of --frame; delays from --fps)\n"
             "      --repeat K            run NAME K times, take the frame of the last run\n"
             "      --time HH:MM:SS.hh    the time of day that Randomize reads\n"
             "\n"
             "Sources:\n"
             "      --save NAME [DIR]   write the source of entry NAME into DIR (default: the\n"
             "                          current directory) as F2 in the source window does\n"
             "      --save-all DIR      write the source of every entry into DIR (made when\n"
             "                          missing)\n"
             "      --force             replace a file of that name that holds other text\n"
             "                          (without it such a file is kept: exit status 1)\n"
             "\n"
             "  -h, --help              show this help and exit\n"
             "  -V, --version           show the version and exit\n"
             "Each option may be given once.\n"
             "\n") +
         KeysText + "\n" + PanelKeysText + "\n" + EnvironmentText + "\n" + ExitText;
}

std::string EffectUsageText(const std::string& program, const std::string& entry,
                            const std::string& description) {
  return "Usage: " + program + " [OPTION]...\n"
         "Runs " + entry + " (" + description + "), an effect of the VZT catalogue built\n"
         "alone, until a key is pressed: in a window when a display is available,\n"
         "else in the terminal.\n"
         "\n"
         "      --window            run in a window\n"
         "      --terminal          run in the terminal\n"
         "      --fps N             frames per second (default 70; 0 as fast as possible)\n"
         "      --scale N           start the window at N times 640x480\n"
         "      --integer-scale     scale the window's picture by whole multiples only\n"
         "      --shot-scale N      save screenshots as the 4:3 picture, N times 640x480\n"
         "      --every-frame       keep every frame in recordings and --gif\n"
         "      --frame N           run headless and take the frame of the N-th\n"
         "                          KeyPressed call:\n"
         "      --raw FILE            write display memory (64,000 bytes) and the DAC (768)\n"
         "      --png FILE            write the frame as a 320x200 PNG\n"
         "      --dump DIR            write the frame, the palette and every heap block\n"
         "                            into DIR, with index.json naming each\n"
         "      --gif FILE          run headless and write frames A..B as an animated GIF\n"
         "                          (with --from A --to B instead of --frame; delays\n"
         "                          from --fps)\n"
         "      --repeat K          run K times, take the frames of the last run\n"
         "      --time HH:MM:SS.hh  the time of day that Randomize reads\n"
         "  -h, --help              show this help and exit\n"
         "\n" + PanelKeysText + "\n" + ExitText;
}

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
  request.Frame = o.Frame.value_or(request.Frame);
  request.Repeat = o.Repeat;
  request.Time = o.Time;
  return request;
}

}  // namespace cli
