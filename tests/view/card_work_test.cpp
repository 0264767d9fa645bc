// The window on a card that is slow to answer: its events are served all
// through a survey and a run, it shows how far the work has come and when
// the card stops answering, and no input reaches it meanwhile. What it ends
// with is what the same work leaves without the waits.
#include "view/card_work.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/native_file_system.h"
#include "program.h"
#include "support/fake_desktop.h"
#include "support/install_fixture.h"
#include "support/waiting_file_system.h"
#include "view/main_window.h"
#include "view/shown_state.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::InstallFixture;
using Wait = testing::WaitingFileSystem::Wait;

const QString kNoAnswer = QStringLiteral("存储卡没有响应，请检查它的连接…");

QString surveyText(int files) {
  return QStringLiteral("正在测量凯立德安装目录… 已查看%1个文件").arg(files);
}
QString movingText(int n, int of) {
  return QStringLiteral("正在移动第%1个文件，共%2个").arg(n).arg(of);
}
const QString kMeasuringRest = QStringLiteral("正在测量剩余的大小…");

// An HD card with a few provinces, cities and images, and enough other
// files that the walk has something to count.
constexpr int kOtherFiles = 300;
std::vector<testing::Entry> sampleCard() {
  std::vector<testing::Entry> entries = {
      testing::dated("NaviOne.dll", "2011-10-20 10:00"),
      testing::file("POI_DATA/POI01.cld", 4096),
      testing::file("POI_DATA/RDCRS01.cld", 2048),
      testing::file("POI_DATA/POI02.cld", 4096),
      testing::file("POI_DATA/RDCRS02.cld", 2048),
      testing::file("POI_DATA/POI31.CLD", 4096),
      testing::file("PT_DATA/pt010000.cld", 1024),
      testing::file("PT_DATA/pt020000.cld", 1024),
      testing::file("NAVIIMG15.CLD", 8192),
      testing::file("tatotblx.pak", 512),
      testing::file("NaviParamsFile/AddrParams.cld", 256),
  };
  for (int i = 0; i < kOtherFiles; ++i) {
    entries.push_back(
        testing::file("MAPS/m" + std::to_string(i) + ".dat", 100));
  }
  return entries;
}
int sampleFiles() { return static_cast<int>(sampleCard().size()); }

// The ticks the run tests set: two provinces (and by the sync box their
// transit rows), an image, the association file and the address book.
void tickSome(ui::Form1& form) {
  form.Check1[0].setValue(1);
  form.Check1[1].setValue(1);
  form.Check2[7].setValue(1);
  form.Check3.setValue(1);
  form.Check7.setValue(1);
}

// text with the card's own place left out, so that two cards built alike
// compare equal.
std::string placeless(std::string text, const std::string& card) {
  for (auto at = text.find(card); at != std::string::npos;
       at = text.find(card)) {
    text.replace(at, card.size(), "<card>");
  }
  return text;
}

// What the window model holds.
std::vector<std::string> stateOf(const ui::Form1& form,
                                 const std::string& card) {
  std::vector<std::string> state;
  for (const ui::Control* c : form.controls()) {
    state.push_back(c->name() + " " + placeless(c->caption(), card) + " " +
                    std::to_string(c->enabled()) +
                    std::to_string(c->visible()) + " " +
                    std::to_string(testing::modelMark(*c)) + " " +
                    placeless(c->tooltip(), card));
  }
  return state;
}

std::vector<std::string> messagesOf(const testing::FakeDesktop& desktop,
                                    const std::string& card) {
  std::vector<std::string> texts;
  for (const testing::RecordedMessage& m : desktop.messages) {
    texts.push_back(placeless(m.text, card) +
                    (m.icon == platform::MessageIcon::Warning ? " !" : ""));
  }
  return texts;
}

// The same work without the waits, on the program as the logic tests drive
// it: what the window must end with, and the calls it must make.
struct Reference {
  explicit Reference(bool run) {
    program.start();
    desktop.browseAnswers.push_back(card.mapDir());
    program.form.Command1.click();
    if (!run) return;
    tickSome(program.form);
    program.form.Command2.click();
  }
  InstallFixture card{sampleCard()};
  std::unique_ptr<platform::FileSystem> real = platform::makeNativeFileSystem();
  testing::WaitingFileSystem fs{*real, 0ms};  // counts the calls
  testing::FakeDesktop desktop;
  Program program{desktop, fs};
};

// The busy cursor's span is the progress's, as on the Qt desktop.
class ProgressDesktop : public testing::FakeDesktop {
 public:
  view::WorkProgress* progress = nullptr;
  // Whether a progress was up while a message was shown.
  bool progressUnderMessage = false;

  void setBusy(bool busy) override {
    FakeDesktop::setBusy(busy);
    if (busy) {
      progress->busyBegins();
    } else {
      progress->busyEnds();
    }
  }
  void showMessage(std::string_view text, std::string_view title,
                   platform::MessageIcon icon) override {
    if (progress->dialog()) progressUnderMessage = true;
    FakeDesktop::showMessage(text, title, icon);
  }
};

// Every progress dialog shown, and each text it showed, as seen by a timer
// that also measures how long the window's events went unserved.
class Watch : public QObject {
 public:
  explicit Watch(view::WorkProgress& progress) : progress_(progress) {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    qApp->installEventFilter(this);
  }

  // Runs work (a click) and watches throughout.
  void during(const std::function<void()>& work) {
    start_ = last_ = Clock::now();
    timer_.start();
    work();
    timer_.stop();
    longestGap = std::max(longestGap, Clock::now() - last_);
  }

  struct Seen {
    QString text;
    int value = 0;
    int maximum = 0;
    QString accessibleName;
    Clock::duration at{};  // since the work began
  };
  // Each change of what the progress shows; an empty text where it went.
  std::vector<Seen> seen;
  Clock::duration longestGap{};
  int progressShows = 0;
  std::function<void()> onTick;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Show &&
        qobject_cast<QProgressDialog*>(object)) {
      ++progressShows;
    }
    return false;
  }

 private:
  void tick() {
    const Clock::time_point now = Clock::now();
    longestGap = std::max(longestGap, now - last_);
    last_ = now;
    if (QProgressDialog* dialog = progress_.dialog()) {
      auto* bar = dialog->findChild<QProgressBar*>();
      Seen s{dialog->labelText(), bar ? bar->value() : -1,
             bar ? bar->maximum() : -1, bar ? bar->accessibleName() : QString(),
             now - start_};
      if (seen.empty() || seen.back().text != s.text ||
          seen.back().value != s.value) {
        seen.push_back(s);
      }
      EXPECT_TRUE(dialog->isVisible());
      EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    } else if (!seen.empty() && !seen.back().text.isEmpty()) {
      Seen gone;
      gone.at = now - start_;
      seen.push_back(gone);
    }
    if (onTick) onTick();
  }

  view::WorkProgress& progress_;
  QTimer timer_;
  Clock::time_point start_;
  Clock::time_point last_;
};

// The window on a card whose every call waits as set, watched.
class SlowWindow {
 public:
  void open() {
    desktop.progress = &work.progress();
    work.progress().setWindow(&window);
    view::WorkProgress& progress = work.progress();
    program.watch = {
        .surveyClicked = [&progress] { progress.surveyClicked(); },
        .runClicked =
            [&progress](std::size_t moves) { progress.runClicked(moves); },
        .clickDone = [&progress] { progress.clickDone(); },
    };
    program.start();
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  void survey() {
    desktop.browseAnswers.push_back(card.mapDir());
    watch.during(
        [&] { QTest::mouseClick(window.widget("Command1"), Qt::LeftButton); });
  }

  void run() {
    watch.during(
        [&] { QTest::mouseClick(window.widget("Command2"), Qt::LeftButton); });
  }

  void expectServedThroughout() {
    EXPECT_LE(watch.longestGap, 250ms)
        << std::chrono::duration_cast<std::chrono::milliseconds>(
               watch.longestGap)
               .count()
        << " ms without the events served";
  }

  void expectEndsAsWithoutWaits(bool ran) {
    const Reference reference(ran);
    EXPECT_EQ(stateOf(program.form, card.parent()),
              stateOf(reference.program.form, reference.card.parent()));
    EXPECT_EQ(messagesOf(desktop, card.parent()),
              messagesOf(reference.desktop, reference.card.parent()));
    EXPECT_EQ(testing::listFiles(card.backupPath()),
              testing::listFiles(reference.card.backupPath()));
    EXPECT_EQ(slow.begun(), reference.fs.begun()) << "the same calls";
    EXPECT_EQ(work.progress().dialog(), nullptr);
    EXPECT_FALSE(desktop.progressUnderMessage);
  }

  InstallFixture card{sampleCard()};
  std::unique_ptr<platform::FileSystem> real = platform::makeNativeFileSystem();
  testing::WaitingFileSystem slow{*real, 0ms};
  view::CardWork work{slow};
  ProgressDesktop desktop;
  Program program{desktop, work.fileSystem()};
  view::MainWindow window{program.form};
  Watch watch{work.progress()};
};

class CardWorkTest : public ::testing::Test, public SlowWindow {
 protected:
  void SetUp() override { open(); }
};

// The texts shown in turn, as UTF-8 so that a failure shows them.
std::vector<std::string> textsOf(const std::vector<Watch::Seen>& seen) {
  std::vector<std::string> texts;
  for (const Watch::Seen& s : seen) {
    if (s.text.isEmpty()) continue;
    if (texts.empty() || texts.back() != s.text.toStdString()) {
      texts.push_back(s.text.toStdString());
    }
  }
  return texts;
}

TEST_F(CardWorkTest, QuickSurveyAndRunShowNoProgress) {
  survey();
  tickSome(program.form);
  run();
  EXPECT_EQ(watch.progressShows, 0);
  expectEndsAsWithoutWaits(true);
}

// Each call waits a little (served now and then), the walk a while: the
// progress comes half a second in, counts the files walked, and goes before
// the survey ends.
TEST_F(CardWorkTest, SlowSurveyIsServedAndCountsTheFilesWalked) {
  slow.setWait("treeSize", 1200ms);
  slow.setWaitForEvery(1ms);
  survey();
  expectServedThroughout();
  EXPECT_EQ(watch.progressShows, 1);
  ASSERT_FALSE(watch.seen.empty());
  EXPECT_GE(watch.seen.front().at, 500ms);
  // Nothing is walked while the walk's call waits; once it runs, a busy
  // machine may show a count or two on the way to all of the files.
  std::vector<int> counts;
  for (const std::string& text : textsOf(watch.seen)) {
    int files = 0;
    while (files <= sampleFiles() && surveyText(files).toStdString() != text) {
      ++files;
    }
    ASSERT_LE(files, sampleFiles()) << "not a count of files: " << text;
    counts.push_back(files);
  }
  ASSERT_GE(counts.size(), 2u);
  EXPECT_EQ(counts.front(), 0);
  EXPECT_EQ(counts.back(), sampleFiles());
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()))
      << "the count only goes up";
  for (const Watch::Seen& s : watch.seen) {
    EXPECT_EQ(s.maximum, 0) << "a walk of unknown length";
    EXPECT_EQ(s.accessibleName.toStdString(), s.text.toStdString());
  }
  expectEndsAsWithoutWaits(false);
}

// The moves wait: the progress counts them against the moves the ticks ask
// for, on a determinate bar, then says it measures what is left. Clicks,
// keys, presses through the accessibility bus and the desktop's close
// request meanwhile reach nothing.
TEST_F(CardWorkTest, SlowRunIsServedCountsItsMovesAndTakesNoInput) {
  survey();
  tickSome(program.form);
  slow.setWaitForEvery(40ms);
  slow.setWait("treeSize", 700ms);
  int pokes = 0;
  watch.onTick = [&] {
    if (++pokes % 10 != 0) return;
    // Enabled all through the run: each click would change the window.
    for (const char* name : {"Check16", "Check18", "Option1", "Command1",
                             "Command3", "Command4"}) {
      QTest::mouseClick(window.widget(name), Qt::LeftButton);
    }
    window.widget("Check10")->setFocus();
    QTest::keyClick(window.widget("Check10"), Qt::Key_Space);
    // Assistive technology's press comes past the input events.
    for (const char* name : {"Check16", "Option1", "Command3"}) {
      QAccessible::queryAccessibleInterface(window.widget(name))
          ->actionInterface()
          ->doAction(QAccessibleActionInterface::pressAction());
    }
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QApplication::instance()->notify(&window, &close);
  };
  run();
  expectServedThroughout();
  EXPECT_GT(pokes, 20);
  EXPECT_EQ(desktop.endCount, 0);
  EXPECT_EQ(desktop.busyCount, 2) << "no second survey or run";
  EXPECT_FALSE(program.help.isOpen());

  const int moves = slow.begun("move");
  ASSERT_GT(moves, 5);
  const std::vector<std::string> texts = textsOf(watch.seen);
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts.back(), kMeasuringRest.toStdString());
  int last = 0;
  for (const Watch::Seen& s : watch.seen) {
    if (s.text.isEmpty()) continue;  // gone
    if (s.text == kMeasuringRest) {
      EXPECT_EQ(s.maximum, 0);
      continue;
    }
    const int n = s.value;
    EXPECT_EQ(s.text.toStdString(), movingText(n, moves).toStdString());
    EXPECT_EQ(s.maximum, moves);
    EXPECT_GE(n, last) << "the count goes forward";
    last = n;
  }
  EXPECT_GT(last, 1);
  expectEndsAsWithoutWaits(true);
}

// One call hangs for longer than three seconds: the progress says the card
// does not answer, and no sooner; when the card answers again that goes,
// and the work goes on and ends as it would have.
TEST(CardWorkSilence, CardThatStopsAnsweringIsSaidAndWaitedFor) {
  const struct {
    const char* what;
    bool run;
    const char* call;  // the call that hangs
    // What the progress says meanwhile, less the card's silence, given the
    // moves of the run.
    std::function<QString(int moves)> doing;
  } cases[] = {
      {"the survey's walk", false, "treeSize",
       [](int) { return surveyText(0); }},
      // Before the run's busy span: there is nothing to say but that.
      {"the run's look for the surveyed directory", true, "pinDirectory",
       [](int) { return QString(); }},
      {"the run's first move", true, "move",
       [](int moves) { return movingText(1, moves); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SlowWindow w;
    w.open();
    w.slow.setWaitForEvery(3ms);
    if (c.run) {
      w.survey();
      tickSome(w.program.form);
      w.watch.seen.clear();
    }
    w.slow.holdNext(c.call, 3600ms);
    c.run ? w.run() : w.survey();
    w.expectServedThroughout();
    const auto silent = std::find_if(
        w.watch.seen.begin(), w.watch.seen.end(),
        [](const Watch::Seen& s) { return s.text.contains(kNoAnswer); });
    ASSERT_NE(silent, w.watch.seen.end());
    EXPECT_GE(silent->at, 3s);
    const QString doing = c.doing(w.slow.begun("move"));
    EXPECT_EQ(
        silent->text.toStdString(),
        (doing.isEmpty() ? kNoAnswer : doing + "\n" + kNoAnswer).toStdString());
    EXPECT_EQ(silent->accessibleName.toStdString(), silent->text.toStdString());
    EXPECT_TRUE(std::any_of(
        silent, w.watch.seen.end(),
        [](const Watch::Seen& s) { return !s.text.contains(kNoAnswer); }))
        << "the card answers again";
    w.expectEndsAsWithoutWaits(c.run);
  }
}

}  // namespace
}  // namespace quorvel
