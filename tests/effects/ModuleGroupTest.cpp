// An effect's group is written twice: by the folder its module lies in
// (src/effects/GROUP/NAME.cpp, from the build's module list) and by the
// number its start-up step registers.  Nothing else ties the two, so a new
// effect filed in one group and registered in another would show in the
// wrong menu: this test holds them together.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "program/Program.h"
#include "shell/EffectCatalog.h"

namespace {

// The folders of src/effects/ (and the demo base's, which opens group 1),
// and the group each stands for.
const std::map<std::string, int> GroupOfFolder = {
    {"demo", 1}, {"basic", 1}, {"sinus", 2}, {"3d", 3}, {"combined", 4}, {"tables", 5},
};

TEST(ModuleGroup, EveryModuleRegistersTheGroupOfItsFolder) {
  // "demo/DEMOVGA,effects/basic/FIRE,...", in registration order.
  std::stringstream modules(VZT_ARCHIVE_MODULES);
  std::map<std::string, std::string> folderOf;
  for (std::string module; std::getline(modules, module, ',');) {
    const auto slash = module.rfind('/');
    const std::string dir = module.substr(0, slash);
    folderOf[module.substr(slash + 1)] = dir.substr(dir.rfind('/') + 1);
  }
  program::StartUnits();
  ASSERT_EQ(shell::EntryCount(), static_cast<int>(folderOf.size())) << "every module registers one entry";
  for (int i = 0; i < shell::EntryCount(); ++i) {
    const shell::TEffectItem& e = shell::Entry(i);
    const std::string name(e.FileName);
    SCOPED_TRACE(name);
    ASSERT_TRUE(folderOf.count(name)) << "an entry with no module of its name";
    const auto group = GroupOfFolder.find(folderOf[name]);
    ASSERT_NE(group, GroupOfFolder.end()) << "a folder of no group: " << folderOf[name];
    EXPECT_EQ(e.Group, group->second) << "in folder " << folderOf[name];
  }
}

}  // namespace
