// The catalogue application driven on the headless host: a key script in,
// the text screen out.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "program/Program.h"
#include "host/Headless.h"
#include "host/KeyScript.h"
#include "shell/EffectCatalog.h"
#include "support/ScreenText.h"
#include "tv/Views.h"
#include "vga/Adapter.h"
#include "vga/Cp866.h"
#include "DEMOVGA.h"
#include "vga/Keyboard.h"

namespace {

struct TRun {
  int Code = -1;
  bool ScriptDone = false;  // the script ran out (rather than the program ending first)
  std::vector<vga::TextCell> Cells;
  uint64_t Frames = 0;

  // n screen characters from (x, y) as UTF-8.
  std::string Text(int x, int y, int n) const { return support::ScreenText(Cells.data(), x, y, n); }
  std::string Row(int y) const { return Text(0, y, 80); }
  std::string All() const {
    std::string s;
    for (int y = 0; y < 25; ++y) s += Row(y) + "\n";
    return s;
  }
  uint8_t Attr(int x, int y) const {
    return Cells[static_cast<std::size_t>(y) * 80 + static_cast<std::size_t>(x)].Attr;
  }
};

TRun RunScript(std::string_view keys, void (*setup)() = nullptr, program::CatalogStart start = {}) {
  program::StartUnits();
  if (setup) setup();
  std::string error;
  const auto script = host::ParseKeyScript(keys, error);
  EXPECT_TRUE(script) << error;
  host::HeadlessHost h;
  h.SetScript(script.value_or(std::vector<host::ScriptItem>{}));
  TRun r;
  h.OnScriptDone = [&] {
    r.ScriptDone = true;
    r.Cells.assign(vga::TextScreen(), vga::TextScreen() + 80 * 25);
  };
  const vga::ScopedHost scope(&h);
  r.Code = program::RunCatalog(start);
  r.Frames = h.Frames();
  return r;
}

int Count(const std::string& s, std::string_view what) {
  int n = 0;
  for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

bool StartsWith(const std::string& s, std::string_view what) { return s.rfind(what, 0) == 0; }

// What a test entry saw when it started, and how often it ran.
struct TEffectLog {
  int Runs = 0;
  int SecondRuns = 0;  // of the entry TWO
  bool PointerShown = true;
  uint8_t Mode = 0;
  bool ScreenBlank = false;
};
TEffectLog Log;

void TestEffect() {
  ++Log.Runs;
  Log.PointerShown = vga::MousePointerShown();
  Log.Mode = vga::VideoMode();
  Log.ScreenBlank = true;
  for (int i = 0; i < 80 * 25; ++i) Log.ScreenBlank = Log.ScreenBlank && vga::TextScreen()[i].Char == ' ';
  InitVGA();
  while (!KeyPressed()) Flip();
  ReadKey();
  CloseVGA();
  // Whatever the effect leaves behind, the framework repaints over it.
  for (int i = 0; i < 80 * 25; ++i) vga::TextScreen()[i] = {'#', 0x4E};
}

void SecondTestEffect() {
  ++Log.SecondRuns;
  TestEffect();
}

// A catalogue of test entries: two in group 1, the four of group 4.
void TestCatalogue() {
  Log = {};
  shell::UnitEffectCatalog();
  RegisterEffect("ONE", TestEffect, 1, "Первый тестовый эффект"_866);
  RegisterEffect("TWO", SecondTestEffect, 1, "Второй тестовый эффект"_866);
  RegisterEffect("DESERT", TestEffect, 4, "Эффект Desert из демки Fractals by Kimo Raudavelt"_866);
  RegisterEffect("PLASINTR", TestEffect, 4, "Интерференция плазменных карт"_866);
  RegisterEffect("FLUID", TestEffect, 4, "Эффект из демки FluId by Grumblet"_866);
  RegisterEffect("TOP", TestEffect, 4, "Эффект из демки Top by Grumblet"_866);
}

int VariantRuns = 0;
void TwosVariant() {
  ++VariantRuns;
  TestEffect();
}
// The test catalogue, and a variant of TWO's Try item 1.
void TestCatalogueWithAVariant() {
  TestCatalogue();
  VariantRuns = 0;
  RegisterTry("TWO", 1, TwosVariant, "TWO, try 1: x");
}

// Screen positions (the desktop starts on row 1).
constexpr int NoticeTitleRow = 4;
constexpr int ListTop = 4;   // first list row of a group dialog
constexpr int ListText = 3;  // first text column of the list
constexpr uint8_t FocusedItem = 0x2F, ListNormal = 0x30, ButtonSelected = 0x2F;

TEST(CatalogApp, NoticeShowsItsLinesAndTheWrappedWordOnce) {
  const TRun r = RunScript("");
  ASSERT_TRUE(r.ScriptDone);
  EXPECT_NE(r.Row(NoticeTitleRow).find(" Внимание "), std::string::npos);
  // Line i of the notice sits on screen row 6 + i, from column 9.
  EXPECT_EQ(r.Text(9, 8, 34), "Коллекция графических эффектов VZT");
  EXPECT_TRUE(StartsWith(r.Text(9, 10, 62), " Note: Если вы хотите откомпилировать исходники, приведенные в"));
  EXPECT_EQ(r.Text(9, 11, 64), "VZT вы должны использовать файл DEMOVGA, который находится в    ");
  EXPECT_TRUE(StartsWith(r.Text(9, 12, 64), "первом разделе. Если вы хотите записать текст эффекта в файл,"));
  EXPECT_TRUE(StartsWith(r.Text(9, 13, 64), "то в окошке просмотра нажмите клавишу F2."));
  EXPECT_EQ(Count(r.All(), "первом"), 1);
  EXPECT_NE(r.All().find("Запустить VZT"), std::string::npos);
}

TEST(CatalogApp, NoticeClosesOnEnterEscButtonAndCloseIcon) {
  for (const char* keys : {"Enter", "Esc", "Click:30,16", "Click:9,4", "Space"}) {
    SCOPED_TRACE(keys);
    const TRun r = RunScript(keys);
    ASSERT_TRUE(r.ScriptDone);
    EXPECT_EQ(r.All().find("Внимание"), std::string::npos);
    EXPECT_EQ(r.Text(4, 7, 16), "Базовые эффекты.");
  }
}

TEST(CatalogApp, MenuBoxFitsItsItemsWithShadow) {
  const TRun r = RunScript("Enter");
  ASSERT_TRUE(r.ScriptDone);
  // Desktop columns 1..29, rows 5..15: screen rows 6..16.
  EXPECT_EQ(r.Text(1, 6, 29), " ┌─────────────────────────┐ ");
  EXPECT_EQ(r.Text(1, 16, 29), " └─────────────────────────┘ ");
  const char* captions[] = {"Базовые эффекты.", "Синусоидальные эффекты", "Элементы 3D графики",
                            "Комбинированные эффекты", "Таблички перехода"};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(r.Text(2, 7 + 2 * k, 2), "│ ");
    EXPECT_TRUE(StartsWith(r.Text(4, 7 + 2 * k, 25), captions[k])) << k;
    if (k < 4) {
      EXPECT_EQ(r.Text(1, 8 + 2 * k, 29), " ├─────────────────────────┤ ");
    }
  }
  EXPECT_EQ(r.Text(0, 6, 1), "░");
  EXPECT_EQ(r.Text(30, 6, 1), "░");
  // The shadow: two columns on the right from the second row, one row below
  // from the third column.
  for (int y = 7; y <= 17; ++y) {
    EXPECT_EQ(r.Attr(30, y), tv::ShadowAttr) << y;
    EXPECT_EQ(r.Attr(31, y), tv::ShadowAttr) << y;
  }
  for (int x = 3; x <= 31; ++x) EXPECT_EQ(r.Attr(x, 17), tv::ShadowAttr) << x;
  EXPECT_NE(r.Attr(32, 7), tv::ShadowAttr);
  EXPECT_NE(r.Attr(2, 17), tv::ShadowAttr);
  EXPECT_NE(r.Attr(30, 6), tv::ShadowAttr);
}

TEST(CatalogApp, LeavingTheMenuEndsTheProgramAtOnce) {
  // The trailing Enter would open a group if the program went on.
  for (const char* keys : {"Enter Esc Enter", "Enter Alt-X Enter", "Enter Click:50,20 Enter", "Enter Click:2,24 Enter",
                           "Enter Enter Esc Esc Enter"}) {
    SCOPED_TRACE(keys);
    const TRun r = RunScript(keys);
    EXPECT_EQ(r.Code, 0);
    EXPECT_FALSE(r.ScriptDone);
  }
}

TEST(CatalogApp, FourthItemOpensGroupFourWithTheFirstEntryFocused) {
  const char* descriptions[] = {"Эффект Desert из демки Fractals by Kimo Raudavelt", "Интерференция плазменных карт",
                                "Эффект из демки FluId by Grumblet", "Эффект из демки Top by Grumblet"};
  for (const char* keys : {"Enter Down Down Down Enter", "Enter Click:5,13", "Enter Up Up Enter"}) {
    SCOPED_TRACE(keys);
    const TRun r = RunScript(keys, TestCatalogue);
    ASSERT_TRUE(r.ScriptDone);
    EXPECT_NE(r.Row(2).find(" Список эффектов "), std::string::npos);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(StartsWith(r.Text(ListText, ListTop + i, 60), descriptions[i])) << i;
    EXPECT_EQ(r.Text(ListText, ListTop + 4, 10), std::string(10, ' '));
    EXPECT_EQ(r.Attr(ListText, ListTop), FocusedItem);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(r.Attr(ListText, ListTop + i), ListNormal);
    EXPECT_NE(r.Row(19).find("Запустить эффект"), std::string::npos);
    EXPECT_NE(r.Row(19).find("Показать описание"), std::string::npos);
  }
}

TEST(CatalogApp, RealGroupOneListsDemoVgaFirst) {
  const TRun r = RunScript("Enter Enter");
  ASSERT_TRUE(r.ScriptDone);
  EXPECT_TRUE(
      StartsWith(r.Text(ListText, ListTop, 70), "DEMOVGA : Базовый модуль для построения демок в 320x200x256!!!"));
  EXPECT_EQ(r.Attr(ListText, ListTop), FocusedItem);
}

// Enter is the dialog's default button; Space is the list's own "select".
TEST(CatalogApp, EnterOrSpaceRunsTheFocusedEntryAndRepaintsEverything) {
  for (const char* key : {"Enter", "Space"}) {
    SCOPED_TRACE(key);
    const TRun r = RunScript(std::string("Enter Enter Down ") + key, TestCatalogue);
    ASSERT_TRUE(r.ScriptDone);
    EXPECT_EQ(Log.Runs, 1);
    ASSERT_EQ(Log.SecondRuns, 1) << "the focused entry did not run";
    // DoneEvents and DoneVideo before the effect: no pointer, text mode, a
    // cleared screen.
    EXPECT_FALSE(Log.PointerShown);
    EXPECT_EQ(Log.Mode, 3);
    EXPECT_TRUE(Log.ScreenBlank);
    // The redraw after InitVideo and InitEvents: nothing of the effect's
    // screen is left.
    EXPECT_EQ(r.All().find('#'), std::string::npos);
    EXPECT_NE(r.Row(0).find(' '), std::string::npos);
    EXPECT_EQ(r.Text(0, 1, 1), "░");
    EXPECT_NE(r.Row(24).find("Alt-X"), std::string::npos);
    EXPECT_NE(r.Row(2).find(" Список эффектов "), std::string::npos);
    EXPECT_TRUE(StartsWith(r.Text(ListText, ListTop + 1, 30), "Второй тестовый эффект"));
    EXPECT_EQ(r.Attr(ListText, ListTop + 1), FocusedItem);
    EXPECT_EQ(r.Attr(ListText, ListTop), ListNormal);
  }
}

// A digit runs that Try item's variant of the focused entry, as Enter runs
// the entry; a digit with no item does nothing.
TEST(CatalogApp, ADigitRunsTheFocusedEntrysTryItem) {
  const TRun r = RunScript("Enter Enter Down 2 1 Esc", TestCatalogueWithAVariant);
  ASSERT_TRUE(r.ScriptDone);
  EXPECT_EQ(VariantRuns, 1);
  EXPECT_EQ(Log.Runs, 1) << "only the variant ran";
  EXPECT_EQ(Log.SecondRuns, 0);
  EXPECT_EQ(Log.Mode, 3);
  EXPECT_NE(r.Row(2).find(" Список эффектов "), std::string::npos);
  EXPECT_EQ(r.Attr(ListText, ListTop + 1), FocusedItem);
}

// A page opened on an entry's link: no notice, the entry's group dialog with
// the entry focused (running first when asked), and the group menu behind it
// on that group.
TEST(CatalogApp, StartAtAnEntryOpensItsGroupWithItFocused) {
  struct Case {
    const char* Keys;
    bool Run;
    int Runs;
    const char* Focused;  // the focused list row's text
  };
  const Case cases[] = {
      {"Enter", true, 1, "Интерференция плазменных карт"},  // Enter ends the run, back in the dialog
      {"", false, 0, "Интерференция плазменных карт"},
      {"Esc Enter", false, 0, "Эффект Desert из демки Fractals"},  // the menu reopens group 4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    const TRun r = RunScript(c.Keys, TestCatalogue, {3, c.Run});  // PLASINTR, group 4's second
    ASSERT_TRUE(r.ScriptDone);
    EXPECT_EQ(Log.Runs, c.Runs);
    EXPECT_EQ(r.All().find("Внимание"), std::string::npos);
    EXPECT_NE(r.Row(2).find(" Список эффектов "), std::string::npos);
    int focused = -1;
    for (int i = 0; i < 4; ++i)
      if (r.Attr(ListText, ListTop + i) == FocusedItem) focused = i;
    ASSERT_GE(focused, 0);
    EXPECT_TRUE(StartsWith(r.Text(ListText, ListTop + focused, 60), c.Focused)) << r.All();
  }
}

TEST(CatalogApp, EffectRunsWithTheRealDemoBase) {
  const TRun r = RunScript("Enter Enter Enter");
  ASSERT_TRUE(r.ScriptDone);
  EXPECT_GE(r.Frames, 1u);
  EXPECT_EQ(vga::VideoMode(), 3);
  EXPECT_TRUE(StartsWith(r.Text(ListText, ListTop, 7), "DEMOVGA"));
  EXPECT_EQ(r.Attr(ListText, ListTop), FocusedItem);
}

TEST(CatalogApp, PointerComesBackAfterAnEffect) {
  program::StartUnits();
  TestCatalogue();
  host::HeadlessHost h;
  std::string error;
  h.SetScript(*host::ParseKeyScript("Enter Enter Enter", error));
  bool shownAtEnd = false;
  h.OnScriptDone = [&] { shownAtEnd = vga::MousePointerShown(); };
  const vga::ScopedHost scope(&h);
  EXPECT_EQ(program::RunCatalog(), 0);
  EXPECT_EQ(Log.Runs, 1);
  EXPECT_TRUE(shownAtEnd);
  EXPECT_FALSE(vga::MousePointerShown());  // the application's end hides it again
}

TEST(CatalogApp, FocusedShowButtonTakesEnterInsteadOfRun) {
  for (const char* keys : {"Enter Enter Tab Tab Enter", "Enter Enter Shift-Tab Enter"}) {
    SCOPED_TRACE(keys);
    const TRun r = RunScript(keys, TestCatalogue);
    ASSERT_TRUE(r.ScriptDone);
    // No archive yet: no source window, no effect, the dialog stays.
    EXPECT_EQ(Log.Runs, 0);
    EXPECT_NE(r.Row(2).find(" Список эффектов "), std::string::npos);
    const auto at = r.Row(19).find("Показать описание");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(r.Attr(46, 19), ButtonSelected);
  }
  // One Tab lands on the run button, which is the default anyway.
  RunScript("Enter Enter Tab Enter", TestCatalogue);
  EXPECT_EQ(Log.Runs, 1);
}

TEST(CatalogApp, EscClosesTheGroupDialogBackToTheMenu) {
  const TRun r = RunScript("Enter Down Enter Esc", TestCatalogue);
  ASSERT_TRUE(r.ScriptDone);
  EXPECT_EQ(r.All().find("Список эффектов"), std::string::npos);
  EXPECT_EQ(r.Text(1, 6, 29), " ┌─────────────────────────┐ ");
  // The menu comes back on the item chosen last.
  const TRun again = RunScript("Enter Down Enter Esc Enter", TestCatalogue);
  ASSERT_TRUE(again.ScriptDone);
  // Group 2 has no test entries: an empty list.
  EXPECT_NE(again.Row(2).find(" Список эффектов "), std::string::npos);
  EXPECT_EQ(again.Text(ListText, ListTop, 20), std::string(20, ' '));
}

TEST(CatalogApp, RunsAgainInTheSameProcess) {
  const TRun a = RunScript("Enter Enter");
  const TRun b = RunScript("Enter Enter");
  EXPECT_EQ(a.All(), b.All());
  EXPECT_EQ(a.Code, 0);
}

TEST(CatalogApp, BinaryWritesTheScreenAndRejectsBadKeys) {
  const std::string out = ::testing::TempDir() + "vzt_screen.txt";
  const std::string cmd = std::string(VZT_BINARY) + " --headless --keys \"Enter Enter\" --screen " + out;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::FILE* f = std::fopen(out.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string text;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  EXPECT_EQ(Count(text, "\n"), 25);
  EXPECT_NE(text.find("DEMOVGA : Базовый модуль"), std::string::npos);
  const std::string bad = std::string(VZT_BINARY) + " --headless --keys \"Enter Nope\" 2>/dev/null";
  const int status = std::system(bad.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
