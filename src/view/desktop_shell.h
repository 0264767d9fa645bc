#pragma once

#include <QString>
#include <QWidget>

namespace quorvel::view {

// What the desktop's own shell does for the program, one file per platform.

// The modal folder dialog with prompt, owned by owner's window: the chosen
// directory's path, or "" on cancel (and for a choice with no file-system
// path).
QString chooseDirectory(QWidget* owner, const QString& prompt);

// Hands a web address to the default browser without waiting.
void openInBrowser(QWidget* owner, const QString& url);

}  // namespace quorvel::view
