#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/desktop_services.h"
#include "view/work_progress.h"

namespace quorvel::view {

// The desktop services on Qt: the folder dialog and message boxes are modal
// to the main window; the browser opens without waiting.
class QtDesktop : public platform::DesktopServices {
 public:
  void setMainWindow(QWidget* window) { mainWindow_ = window; }
  // The progress that follows the busy cursor, when the card's work runs
  // off the window's thread.
  void setProgress(WorkProgress* progress) { progress_ = progress; }

  std::string browseDirectory(std::string_view prompt) override;
  void showMessage(std::string_view text, std::string_view title,
                   platform::MessageIcon icon) override;
  void openUrl(std::string_view url) override;
  void endProgram() override;
  std::string programDirectory() override;
  void setBusy(bool busy) override;

  // Whether endProgram has been called.
  bool ending() const { return ending_; }

 private:
  QPointer<QWidget> mainWindow_;
  WorkProgress* progress_ = nullptr;
  bool ending_ = false;
};

// A chosen directory as the survey takes it: no trailing separator unless it
// is a root, in the platform's separators, as UTF-8.
std::string directoryBytes(const QString& path);

}  // namespace quorvel::view
