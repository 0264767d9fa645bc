#include "survey/directory_choice.h"

#include "survey/messages.h"

namespace quorvel::survey {

std::string BrowseDir(ui::Form1& form, const std::string& prompt) {
  std::string path = form.desktop().browseDirectory(prompt);
  // The answer ends at its first NUL, as the dialog's path buffer does.
  if (const auto nul = path.find('\0'); nul != std::string::npos) {
    path.resize(nul);
  }
  return path;
}

std::string chooseDirectory(ui::Form1& form) {
  if (form.Check20.value() != 0) return form.desktop().programDirectory();
  std::string path = BrowseDir(form, std::string(kBrowsePrompt));
  if (path.empty()) form.tell(kCancelled, platform::MessageIcon::Warning);
  return path;
}

}  // namespace quorvel::survey
