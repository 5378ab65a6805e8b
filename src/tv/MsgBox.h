// A small modal message, centred on the desktop: a text and one or two
// buttons.
#pragma once

#include <cstdint>
#include <string_view>

namespace tv {

// Which buttons a message box has.
enum class TMsgButtons : uint8_t { OK, YesNo };

// Shows text (CP866; CR breaks a line) under the title until the user
// answers; returns cmOK, cmYes or cmNo for the button pressed, cmCancel for
// Esc or the close icon, cmQuit when the program is asked to end.  The box
// is as wide as its longest line (within the desktop).  Needs the
// application's desktop.
uint16_t MessageBox(std::string_view title, std::string_view text, TMsgButtons buttons = TMsgButtons::OK);

}  // namespace tv
