#pragma once

#include <QFontMetricsF>
#include <QString>

#include "view/model_widgets.h"

namespace quorvel::view {

// path as it fits in width on one line: whole where it fits, else with its
// middle given up for "…", keeping its start and its last level (the
// separator before it included). A last level too long for that keeps what
// it can of both ends.
QString shortenedPath(const QString& path, const QFontMetricsF& metrics,
                      qreal width);

// A label that shows a path on one line, shortened in the middle where it
// does not fit. Shortened, its tooltip and accessible name give the whole
// path; whole, the tooltip is the control's own.
class PathLabel : public ClickableLabel {
  Q_OBJECT
 public:
  explicit PathLabel(QWidget* parent);
  void setPath(const QString& path);
  void setOwnToolTip(const QString& toolTip);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void fit();

  QString path_;
  QString ownToolTip_;
};

}  // namespace quorvel::view
