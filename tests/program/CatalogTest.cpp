// The catalogue as the command line finds its entries: by file name, ASCII
// case ignored, nothing else; an unknown name is told with the known ones.
#include <gtest/gtest.h>

#include <string>

#include "program/Catalog.h"

namespace {

TEST(CatalogNames, AreFoundWhateverTheirCaseAndNothingElseIs) {
  const std::vector<std::string> names = program::CatalogNames();
  ASSERT_FALSE(names.empty());
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string lower = names[i];
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(program::FindEntry(names[i]), static_cast<int>(i)) << names[i];
    EXPECT_EQ(program::FindEntry(lower), static_cast<int>(i)) << lower;
  }
  for (const char* stranger : {"", "FIRE ", " FIRE", "FIR", "FIRES", "FIRE.cpp", "FIRE\n"})
    EXPECT_EQ(program::FindEntry(stranger), -1) << '"' << stranger << '"';
}

TEST(CatalogNames, AnUnknownNameIsToldWithEveryKnownOne) {
  const std::string message = program::NoEntryMessage("NOSUCH");
  EXPECT_EQ(message.rfind("no catalogue entry named 'NOSUCH' (known: ", 0), 0u) << message;
  for (const std::string& name : program::CatalogNames()) EXPECT_NE(message.find(name), std::string::npos) << name;
  EXPECT_EQ(program::FreshEntry("NOSUCH"), nullptr);
  EXPECT_NE(program::FreshEntry("fire"), nullptr);
}

}  // namespace
