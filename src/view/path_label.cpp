/*
 * Fits a path on one line by giving up its middle, and keeps a label's text, tooltip and
 * accessible name in step with the result. The whole path and the control's own tooltip are
 * stored, and fit() runs after either is set and after a resize or a font change. It starts from
 * the stored path rather than the shown text, so a label that grows gets its lost characters back.
 */
#include "view/path_label.h"

#include <QEvent>
#include <QTextBoundaryFinder>
#include <vector>

#include "platform/path.h"

namespace quorvel::view {

QString shortenedPath(const QString& path, const QFontMetricsF& metrics,
                      qreal width) {
  if (metrics.horizontalAdvance(path) <= width) return path;
  const QChar separator = QLatin1Char(platform::kSeparator);
  const QString ellipsis(QChar(0x2026));
  qsizetype end = path.size();
  while (end > 0 && path[end - 1] == separator) --end;
  // Trailing separators are left out of the search so that the last level holds a name. With "/"
  // as separator, "/a/bc/" gives end 5 and cut 2: head "/a", last "/bc/". A cut of 0 or -1 leaves
  // no head to shorten.
  const qsizetype cut = end > 0 ? path.lastIndexOf(separator, end - 1) : -1;
  if (cut > 0) {
    const QString head = path.left(cut);
    const QString last = path.mid(cut);
    // Cut only between whole characters: a surrogate pair or a letter with
    // its accents stays together.
    std::vector<qsizetype> ends;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, head);
    for (qsizetype at = graphemes.toNextBoundary(); at > 0;
         at = graphemes.toNextBoundary()) {
      ends.push_back(at);
    }
    const auto fits = [&](std::size_t kept) {
      return metrics.horizontalAdvance(head.left(ends[kept - 1]) + ellipsis +
                                       last) <= width;
    };
    // The longest start that fits, found by halving: widths grow with it.
    std::size_t low = 0;
    std::size_t high = ends.size();
    while (low < high) {
      // Rounding up keeps mid above low, so the loop ends: rounded down, low 3 and high 4 would
      // repeat for ever. It also keeps kept - 1 in fits from wrapping below zero.
      const std::size_t mid = (low + high + 1) / 2;
      if (fits(mid)) {
        low = mid;
      } else {
        high = mid - 1;
      }
    }
    if (low > 0) return head.left(ends[low - 1]) + ellipsis + last;
  }
  return metrics.elidedText(path, Qt::ElideMiddle, width);
}

PathLabel::PathLabel(QWidget* parent) : ClickableLabel(parent) {}

void PathLabel::setPath(const QString& path) {
  path_ = path;
  fit();
}

void PathLabel::setOwnToolTip(const QString& toolTip) {
  ownToolTip_ = toolTip;
  fit();
}

void PathLabel::resizeEvent(QResizeEvent* event) {
  ClickableLabel::resizeEvent(event);
  fit();
}

void PathLabel::changeEvent(QEvent* event) {
  ClickableLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) fit();
}

void PathLabel::fit() {
  const QString shown =
      shortenedPath(path_, QFontMetricsF(font()), contentsRect().width());
  const bool whole = shown == path_;
  if (text() != shown) setText(shown);
  setToolTip(whole ? ownToolTip_ : path_);
  setAccessibleName(whole ? QString() : path_);
}

}  // namespace quorvel::view
