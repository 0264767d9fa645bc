#pragma once

#include <optional>
#include <string>

#include "ui/form1.h"

namespace quorvel::survey {

// The chosen path as MapDir: absolute, lexically clean and in its long form
// ("" stays "").
// Empty when it cannot name the directory that was chosen: the toolkit
// turned bytes it could not decode into U+FFFD, or the path does not name a
// directory as given.
std::optional<std::string> installPathOf(ui::Form1& form,
                                         const std::string& answer);

// The chosen path holds NaviOne.dll as an ordinary file.
bool isInstallDirectory(ui::Form1& form, const std::string& path);

// MapDir must not be a root, as the file-system service tells it: on Windows
// a drive root, elsewhere also the root of a mounted file system, where the
// backup directory would land outside the card.
bool isRootDirectory(ui::Form1& form);

// Puts NaviOne.dll's last-modified date, "yyyy-mm-dd" in local time, into
// Label8. False when the date cannot be read.
bool putMarkerDate(ui::Form1& form);

// Reads the date back from Label8, describes the edition there and selects
// its option, which runs the option's rule.
void detectEdition(ui::Form1& form);

}  // namespace quorvel::survey
