#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/desktop_services.h"

namespace quorvel::testing {

struct RecordedMessage {
  std::string text;
  std::string title;
  platform::MessageIcon icon;
};

// Answers the folder dialog from a script and records everything else. A
// dialog that the script did not expect fails the test instead of hanging.
class FakeDesktop : public platform::DesktopServices {
 public:
  std::deque<std::string> browseAnswers;
  std::vector<std::string> browsePrompts;
  std::vector<RecordedMessage> messages;
  std::vector<std::string> openedUrls;
  std::string programDir = "/nonexistent-quorvel-program-dir";
  int endCount = 0;
  int busyDepth = 0;
  int busyCount = 0;

  std::string browseDirectory(std::string_view prompt) override;
  void showMessage(std::string_view text, std::string_view title,
                   platform::MessageIcon icon) override;
  void openUrl(std::string_view url) override;
  void endProgram() override { ++endCount; }
  std::string programDirectory() override { return programDir; }
  void setBusy(bool busy) override;

  // Optional hook run while a message is up (the window state at that time).
  std::function<void(const RecordedMessage&)> onMessage;
};

}  // namespace quorvel::testing
