#pragma once

#include <string>
#include <string_view>

namespace quorvel::platform {

enum class MessageIcon { None, Warning };

// What the logic asks of the desktop. The Qt implementation lives in the view;
// tests use a recording fake.
class DesktopServices {
 public:
  virtual ~DesktopServices() = default;

  // Modal directory chooser showing prompt; the chosen directory's full path
  // without a trailing separator (a root excepted), or "" on cancel.
  virtual std::string browseDirectory(std::string_view prompt) = 0;

  // Modal message with one OK button; returns when it is closed.
  virtual void showMessage(std::string_view text, std::string_view title,
                           MessageIcon icon) = 0;

  // Opens a web address in the default browser; never waits, never reports.
  virtual void openUrl(std::string_view url) = 0;

  // Ends the program: every window closes. The caller returns at once.
  virtual void endProgram() = 0;

  // The directory that holds the program's executable.
  virtual std::string programDirectory() = 0;

  // The busy cursor, while long work (a survey, a run) goes on.
  virtual void setBusy(bool busy) = 0;
};

class BusyScope {
 public:
  explicit BusyScope(DesktopServices& desktop) : desktop_(desktop) {
    desktop_.setBusy(true);
  }
  ~BusyScope() { desktop_.setBusy(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  DesktopServices& desktop_;
};

}  // namespace quorvel::platform
