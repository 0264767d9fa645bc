#include "survey/survey.h"

#include <string>

#include "platform/desktop_services.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/pinned_place.h"
#include "survey/directory_choice.h"
#include "survey/inventory.h"
#include "survey/messages.h"
#include "survey/validation.h"

namespace quorvel::survey {

namespace {

enum class Outcome {
  Accepted,
  NotInstallDirectory,
  RootDirectory,
  DirectoryUnreadable,
  MarkerDateUnreadable,
};

// Everything after the dialog, under the busy cursor. The messages wait until
// it is off again.
Outcome examine(ui::Form1& form, const std::string& answer) {
  platform::BusyScope busy(form.desktop());
  platform::FileSystem& fs = form.fileSystem();
  const std::optional<std::string> path = installPathOf(form, answer);
  if (!path || !isInstallDirectory(form, *path)) {
    // A directory that could not be looked into (a card gone, no
    // descriptor left) is not known to lack the marker.
    if (fs.lookupFailed()) return Outcome::DirectoryUnreadable;
    form.Label3.setCaption(std::string(kNotInstallDirectory));
    return Outcome::NotInstallDirectory;
  }
  form.Label3.setCaption(*path);
  if (isRootDirectory(form)) return Outcome::RootDirectory;

  // From here on the survey reads the directory opened now, and the run
  // finds it again by its identity and that of its parent. Both stay held
  // until then.
  if (!platform::pinPlace(fs, form.mapDir())) {
    return Outcome::DirectoryUnreadable;
  }
  auto surveyed = fs.holdDirectory(form.mapDir());
  auto parent = fs.holdDirectory(platform::parentOf(form.mapDir()));
  if (!surveyed || !parent) return Outcome::DirectoryUnreadable;

  // The size walk comes first: it lists every directory once and so answers
  // all the presence tests that follow from the listing cache.
  const auto bytes = fs.treeSize(form.mapDir());
  if (!bytes) return Outcome::DirectoryUnreadable;
  if (!putMarkerDate(form)) return Outcome::MarkerDateUnreadable;
  detectEdition(form);
  takeInventory(form, *bytes);
  measureChoices(form);
  // A row left disabled because its file could not be looked for would
  // read as a file that is not there.
  if (fs.lookupFailed()) return Outcome::DirectoryUnreadable;
  form.surveyedDirectory = std::move(surveyed);
  form.surveyedParent = std::move(parent);
  return Outcome::Accepted;
}

// The unreadable-directory message, and on a line of its own what could not
// be read, when the file system knows.
std::string unreadableMessage(platform::FileSystem& fs) {
  std::string text(fs.failedLookupInUse() ? kDirectoryInUse
                                          : kDirectoryUnreadable);
  if (const auto path = fs.failedLookupPath()) text += "\n" + *path;
  return text;
}

}  // namespace

void Command1_Click(ui::Form1& form) {
  platform::PinScope pins(form.fileSystem());
  // The reset's look into the program's own directory is no part of the
  // survey: a failure there is not the chosen directory's.
  form.Form_Load();
  platform::ListingCacheScope cache(form.fileSystem());
  const std::string path = chooseDirectory(form);
  switch (examine(form, path)) {
    case Outcome::Accepted:
      return;
    case Outcome::NotInstallDirectory:
      form.tell(kNotInstallDirectory, platform::MessageIcon::None);
      return;
    case Outcome::RootDirectory:
      form.tell(kRootDirectory, platform::MessageIcon::None);
      form.desktop().endProgram();
      return;
    case Outcome::DirectoryUnreadable:
      form.tell(unreadableMessage(form.fileSystem()),
                platform::MessageIcon::Warning);
      form.Form_Load();
      return;
    case Outcome::MarkerDateUnreadable:
      form.tell(kMarkerDateUnreadable, platform::MessageIcon::Warning);
      form.Form_Load();
      return;
  }
}

}  // namespace quorvel::survey
