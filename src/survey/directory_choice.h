#pragma once

#include <string>

#include "ui/form1.h"

namespace quorvel::survey {

// The folder dialog: the chosen directory, or "" when the user cancelled.
std::string BrowseDir(ui::Form1& form, const std::string& prompt);

// The directory to survey: the program's own when "当前目录" is ticked (even
// while the box is disabled), otherwise the dialog's answer. A cancel is
// reported and answers "", which the install-directory test then refuses.
std::string chooseDirectory(ui::Form1& form);

}  // namespace quorvel::survey
