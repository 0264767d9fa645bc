/*
 * Shows a progress dialog while work on the card keeps the window waiting, and tells the user when
 * the card stays silent. A click names the kind of work, busyBegins() and busyEnds() enclose its
 * busy span, and waitBegins() and waitEnds() enclose a wait for the card. Between them a timer
 * watches the card's count of walked files, opens the dialog when it is due and refreshes its text
 * and bar. The dialog closes with the busy span, or with the wait where there is no such span.
 */
#include "view/work_progress.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <algorithm>
#include <climits>

#include "ui/program_name.h"
#include "view/input_hold.h"

namespace quorvel::view {
namespace {

using namespace std::chrono_literals;

constexpr auto kShowAfter = 500ms;
// Counted from the card's last answer: the end of a wait, or a change in the count of walked
// files.
constexpr auto kSilentAfter = 3s;
constexpr auto kTick = 50ms;

QString surveyText(std::uint64_t files) {
  return QStringLiteral("正在测量凯立德安装目录… 已查看%1个文件").arg(files);
}

QString movingText(std::size_t n, std::size_t of) {
  return QStringLiteral("正在移动第%1个文件，共%2个").arg(n).arg(of);
}

const QString kMeasuringRest = QStringLiteral("正在测量剩余的大小…");
const QString kNoAnswer = QStringLiteral("存储卡没有响应，请检查它的连接…");

}  // namespace

WorkProgress::WorkProgress(const platform::FileSystem& card) : card_(card) {
  timer_.setInterval(kTick);
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { tick(); });
}

WorkProgress::~WorkProgress() { close(); }

void WorkProgress::surveyClicked() {
  work_ = Work::Survey;
  moves_ = movesBegun_ = 0;
  measuring_ = false;
}

void WorkProgress::runClicked(std::size_t moves) {
  work_ = Work::Run;
  moves_ = moves;
  movesBegun_ = 0;
  measuring_ = false;
}

void WorkProgress::clickDone() { work_ = Work::None; }

void WorkProgress::busyBegins() {
  busy_ = true;
  since_ = lastAnswer_ = Clock::now();
  // The card's count need not start at 0, so the survey shows the difference: 1200 at the start
  // and 1350 now reads as 150 files.
  walkedAtStart_ = walkedSeen_ = card_.filesWalked();
  heldInput_ = false;
}

void WorkProgress::busyEnds() {
  busy_ = false;
  timer_.stop();
  close();
  // No wait since the span began means that no input was held back, and the event queue is left
  // alone.
  if (!heldInput_) return;
  // Input that came while the handler ran between two calls waits in the
  // queue: it is dropped too, before the handler goes on.
  InputHold hold;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  heldInput_ = false;
}

void WorkProgress::waitBegins() {
  heldInput_ = true;
  if (!busy_) since_ = lastAnswer_ = Clock::now();
  // It runs on through the busy span: a wait of its own would restart it
  // with every call.
  if (!timer_.isActive()) timer_.start();
}

void WorkProgress::waitEnds() {
  lastAnswer_ = Clock::now();
  if (!busy_) {
    timer_.stop();
    close();
  } else if (dialog_ && saidSilent_) {
    update(false);  // the card answers again: say so at once
  }
}

void WorkProgress::tick() {
  const Clock::time_point now = Clock::now();
  const std::uint64_t walked = card_.filesWalked();
  // A single long walk returns nothing until its end; its moving count shows that the card still
  // works.
  if (walked != walkedSeen_) {
    walkedSeen_ = walked;
    lastAnswer_ = now;
  }
  const bool silent = now - lastAnswer_ >= kSilentAfter;
  if (!dialog_) {
    // Named work opens the dialog after 500 ms of its busy span; silence opens it for any wait,
    // named or not.
    const bool longWork =
        busy_ && work_ != Work::None && now - since_ >= kShowAfter;
    if (!longWork && !silent) return;
    show();
  }
  update(silent);
}

QString WorkProgress::text(bool silent) const {
  QString line;
  if (busy_) {
    switch (work_) {
      case Work::Survey:
        line = surveyText(walkedSeen_ - walkedAtStart_);
        break;
      case Work::Run:
        // Before the first move begins the count is 0, and the clamp shows it as 1: "1 of 5", not
        // "0 of 5". The test for moves_ > 0 must stay, as std::clamp is undefined when its upper
        // bound is below its lower one.
        line = moves_ > 0 && !measuring_
                   ? movingText(std::clamp<std::size_t>(movesBegun_, 1, moves_),
                                moves_)
                   : kMeasuringRest;
        break;
      case Work::None:
        break;
    }
  }
  if (!silent) return line;
  return line.isEmpty() ? kNoAnswer : line + QLatin1Char('\n') + kNoAnswer;
}

void WorkProgress::show() {
  // No close button: the work cannot be stopped midway.
  auto* dialog = new QProgressDialog(
      window_, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  dialog->setWindowTitle(QStringLiteral(QUORVEL_PROGRAM_NAME));
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setCancelButton(nullptr);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  // The bar is set directly: QProgressDialog::setValue would run the event
  // loop itself.
  bar_ = new QProgressBar(dialog);
  dialog->setBar(bar_);
  dialog->setMinimumWidth(360);
  dialog_ = dialog;
  // update() uses both dialog_ and bar_, so they are set first; the text is in place before the
  // dialog appears.
  update(false);
  dialog->show();
}

void WorkProgress::update(bool silent) {
  saidSilent_ = silent;
  const QString now = text(silent);
  if (now != dialog_->labelText()) {
    dialog_->setLabelText(now);
    bar_->setAccessibleName(now);
  }
  const bool determinate =
      work_ == Work::Run && busy_ && moves_ > 0 && !measuring_;
  // A range of 0 to 0 turns the bar into Qt's moving busy indicator, used where no number of moves
  // is known.
  const int most =
      determinate ? int(std::min<std::size_t>(moves_, INT_MAX)) : 0;
  if (bar_->maximum() != most) bar_->setRange(0, most);
  if (determinate) bar_->setValue(int(std::min(movesBegun_, moves_)));
}

// The bar is a child of the dialog and is deleted with it, so its pointer is cleared too.
void WorkProgress::close() {
  delete dialog_.data();
  bar_ = nullptr;
}

}  // namespace quorvel::view
