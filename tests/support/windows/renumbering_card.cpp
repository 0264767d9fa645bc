// Under Wine the card is made on the Unix side, by scripts that Wine starts
// but cannot wait for: each one ends by putting a file where the test looks.
#include "support/renumbering_card.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "support/install_fixture.h"
#include "support/windows/wine.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

std::string contentOfFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

struct RenumberingCard::Impl {
  TempDir scratch;
  std::string unixScratch = unixPath(scratch.path());
  bool mounted = false;
  bool unmounted = false;
  std::string whyNot;
  std::unique_ptr<MappedDrive> drive;
  int scripts = 0;

  // Runs script (no double quotes: Wine hands it over in them) in the
  // scratch directory and returns what it printed, or "" when it did not
  // finish in time.
  std::string run(const std::string& script, int seconds) {
    const std::string done = "done" + std::to_string(++scripts);
    const bool finished =
        runUnixScript("cd '" + unixScratch + "' && { " + script +
                          "; } >out 2>&1; mv out " + done,
                      scratch.path() / done, seconds);
    return finished ? contentOfFile(scratch.path() / done) : std::string();
  }

  ~Impl() {
    drive.reset();
    if (!mounted) return;
    run("umount mnt 2>/dev/null || umount -l mnt; losetup -d $(cat loop); "
        "echo gone",
        30);
  }
};

RenumberingCard::RenumberingCard() : impl_(std::make_unique<Impl>()) {
  Impl& c = *impl_;
  if (!underWine() || c.unixScratch.empty()) {
    c.whyNot = "mounts the card on the Unix side (Wine only)";
    return;
  }
  const std::string out = c.run(
      "truncate -s 64M card.img && mkfs.exfat card.img >/dev/null && "
      "losetup -f --show card.img >loop && mkdir mnt && "
      "mount.exfat-fuse $(cat loop) mnt && mountpoint -q mnt && "
      "echo mounted || { losetup -d $(cat loop) 2>/dev/null; false; }",
      30);
  if (out.find("mounted") == std::string::npos) {
    c.whyNot = "cannot mount an exFAT card through FUSE: " +
               (out.empty() ? std::string("no answer") : out);
    return;
  }
  c.mounted = true;
  c.drive = std::make_unique<MappedDrive>(c.unixScratch + "/mnt");
  if (!c.drive->whyNot().empty()) c.whyNot = c.drive->whyNot();
}

RenumberingCard::~RenumberingCard() = default;

bool RenumberingCard::mounted() const {
  return impl_->mounted && impl_->whyNot.empty();
}
const std::string& RenumberingCard::whyNot() const { return impl_->whyNot; }
std::string RenumberingCard::dir() const {
  return impl_->drive->root().substr(0, 2);
}

bool RenumberingCard::forgetInodes() {
  return impl_
             ->run("sync && echo 2 >/proc/sys/vm/drop_caches && echo forgot",
                   30)
             .find("forgot") != std::string::npos;
}

bool RenumberingCard::unmount() {
  return impl_->run("umount mnt && echo unmounted", 30).find("unmounted") !=
         std::string::npos;
}

}  // namespace quorvel::testing
