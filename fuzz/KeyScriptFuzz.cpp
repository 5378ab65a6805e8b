// Fuzz target: key scripts.  A script that parses drives the whole catalogue
// on the headless host, from the start-up notice to the end (effects run to
// their first frame, sources open, F2 saves into the current directory); a
// refused script must say why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/Headless.h"
#include "host/KeyScript.h"
#include "program/Program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto script = host::ParseKeyScript(text, error);
  if (!script) {
    if (error.empty()) std::abort();
    return 0;
  }
  // Long scripts only repeat what short ones reach, slowly.
  if (script->size() > 64) return 0;
  program::StartUnits();
  host::HeadlessHost h;
  h.SetScript(*script);
  const vga::ScopedHost scope(&h);
  if (program::RunCatalog() != 0) std::abort();
  return 0;
}
