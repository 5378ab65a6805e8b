// A small modal message with an OK button, centred on the desktop.
#pragma once

#include <string_view>

namespace tv {

// Shows text (CP866; CR breaks a line) under the title until the user
// closes it.  Needs the application's desktop.
void MessageBox(std::string_view title, std::string_view text);

}  // namespace tv
