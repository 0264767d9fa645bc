// Writes the main window's icon as the files of an icon theme, for the
// desktop's menu: the same drawing the window shows, as SVG and as PNGs.
//
//   quorvel-render-icons OUTPUT-DIR NAME SIZE...
//
// makes OUTPUT-DIR/scalable/apps/NAME.svg and OUTPUT-DIR/SxS/apps/NAME.png
// for each SIZE.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>
#include <vector>

#include "view/app_icons.h"

namespace {

// mkpath also makes missing parents and succeeds on a directory already there, so a second run
// into the same tree works.
bool makeDir(const QString& path) { return QDir().mkpath(path); }

bool writeSvg(const QString& dir, const QString& name) {
  if (!makeDir(dir)) return false;
  QSvgGenerator svg;
  svg.setFileName(dir + '/' + name + ".svg");
  svg.setSize(QSize(quorvel::view::kIconGrid, quorvel::view::kIconGrid));
  // With the view box equal to the size, one unit of the drawing is one SVG unit, so no scaling is
  // needed here.
  svg.setViewBox(
      QRect(0, 0, quorvel::view::kIconGrid, quorvel::view::kIconGrid));
  svg.setTitle(QStringLiteral("Quorvel"));
  QPainter painter;
  if (!painter.begin(&svg)) return false;
  quorvel::view::paintMainIcon(painter);
  return painter.end();
}

bool writePng(const QString& dir, const QString& name, int size) {
  if (!makeDir(dir)) return false;
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels; without this, whatever the drawing leaves uncovered
  // would be noise.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Maps the drawing's grid onto the image; the division is in double because an integer one would
  // give 0 for sizes below the grid.
  painter.scale(size / double(quorvel::view::kIconGrid),
                size / double(quorvel::view::kIconGrid));
  quorvel::view::paintMainIcon(painter);
  painter.end();
  return image.save(dir + '/' + name + ".png");
}

}  // namespace

int main(int argc, char* argv[]) {
  bool valid = argc >= 4;
  std::vector<int> sizes;
  for (int i = 3; i < argc; ++i) {
    bool number = false;
    // Text that is no number clears the flag, and one bad size refuses the whole run before
    // anything is written.
    sizes.push_back(QByteArray(argv[i]).toInt(&number));
    valid = valid && number && sizes.back() > 0;
  }
  if (!valid) {
    std::fprintf(stderr, "usage: %s OUTPUT-DIR NAME SIZE...\n", argv[0]);
    return 2;
  }
  // Drawing needs no screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt sees only the program name, so it cannot take OUTPUT-DIR or NAME for one of its own
  // options.
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  bool ok = writeSvg(out + "/scalable/apps", name);
  for (int size : sizes) {
    // writePng stands left of && so that each size is still tried after a failure; 48 goes to
    // 48x48/apps.
    ok = writePng(QStringLiteral("%1/%2x%2/apps").arg(out).arg(size), name,
                  size) &&
         ok;
  }
  if (!ok) std::fprintf(stderr, "could not write the icons to %s\n", argv[1]);
  return ok ? 0 : 1;
}
