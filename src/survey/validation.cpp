/*
 * Turns the dialog's answer into a path, checks the directory it names, and describes the edition
 * found there. The caller puts the accepted path into Label3 before the root, date and edition
 * steps, because those read it back through mapDir. The date travels from putMarkerDate to
 * detectEdition only as Label8's caption, so the two must run in that order with nothing else
 * writing Label8 between them.
 */
#include "survey/validation.h"

#include <cstdio>

#include "catalogue/install_layout.h"
#include "platform/path.h"

namespace quorvel::survey {

std::optional<std::string> installPathOf(ui::Form1& form,
                                         const std::string& answer) {
  if (answer.empty()) return answer;
  constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
  if (answer.find(kReplacementCharacter) != std::string::npos ||
      !form.fileSystem().directoryId(answer)) {
    return std::nullopt;
  }
  return platform::longPathOf(platform::absoluteClean(answer));
}

bool isInstallDirectory(ui::Form1& form, const std::string& path) {
  return form.fileSystem().isOrdinaryFile(path, catalogue::kMarkerFile);
}

bool isRootDirectory(ui::Form1& form) {
  return form.fileSystem().isRootDirectory(form.mapDir());
}

bool putMarkerDate(ui::Form1& form) {
  const auto date =
      form.fileSystem().modifiedDate(form.mapDir(), catalogue::kMarkerFile);
  // The edition test compares "yyyy-mm-dd" as text: four digits or nothing.
  if (!date || date->year < 0 || date->year > 9999) return false;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->year, date->month,
                date->day);
  form.Label8.setCaption(text);
  return true;
}

void detectEdition(ui::Form1& form) {
  const std::string date = form.Label8.caption();
  // Zero-padded fields make text order the same as date order: "2011-08-31" sorts before
  // "2011-09-01". A date equal to the cut-off counts as the later edition.
  if (date < catalogue::kEditionCutOff) {
    form.Label8.setCaption("凯立德是2011年9月以前的");
    form.Option3.select();
    return;
  }
  form.Label8.setCaption("凯立德是2011秋季版或以后");
  if (form.fileSystem().hasEntryWithPrefix(form.mapDir(),
                                           catalogue::kSdEditionPrefix)) {
    form.Label8.setCaption(form.Label8.caption() + "的普清版本(参考)");
    form.Option1.select();
  } else {
    form.Label8.setCaption(form.Label8.caption() + "的高清版本(参考)");
    form.Option2.select();
  }
}

}  // namespace quorvel::survey
