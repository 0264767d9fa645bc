/*
 * Calls consume or append to public members, so a test queues answers first and inspects the
 * records afterwards.
 */
#include "support/fake_desktop.h"

#include <gtest/gtest.h>

namespace quorvel::testing {

std::string FakeDesktop::browseDirectory(std::string_view prompt) {
  browsePrompts.emplace_back(prompt);
  if (browseAnswers.empty()) {
    // ADD_FAILURE is non-fatal, so the caller still needs a return value and carries on with an
    // empty one.
    ADD_FAILURE() << "an unexpected folder dialog was opened";
    return {};
  }
  std::string answer = browseAnswers.front();
  browseAnswers.pop_front();
  return answer;
}

void FakeDesktop::showMessage(std::string_view text, std::string_view title,
                              platform::MessageIcon icon) {
  messages.push_back({std::string(text), std::string(title), icon});
  if (onMessage) onMessage(messages.back());
}

void FakeDesktop::openUrl(std::string_view url) {
  openedUrls.emplace_back(url);
}

void FakeDesktop::setBusy(bool busy) {
  // Two nested true/false pairs leave busyDepth at 0 and busyCount at 2.
  busyDepth += busy ? 1 : -1;
  if (busy) ++busyCount;
}

}  // namespace quorvel::testing
