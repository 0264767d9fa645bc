// Writes the program's window icon as a Windows .ico file, so that
// Quorvel.exe's file icon is the icon its window shows. Runs on the build
// machine: write_icon_file OUT.ico
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>

#include "view/app_icons.h"

namespace {

void putLe16(QByteArray& out, quint16 v) {
  v = qToLittleEndian(v);
  out.append(reinterpret_cast<const char*>(&v), 2);
}
void putLe32(QByteArray& out, quint32 v) {
  v = qToLittleEndian(v);
  out.append(reinterpret_cast<const char*>(&v), 4);
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  if (argc != 2) return 2;
  const int sizes[] = {16, 24, 32, 48, 64, 256};
  const QIcon icon = quorvel::view::mainWindowIcon();
  // Each size as a PNG image: every Windows since Vista reads them.
  QList<QByteArray> images;
  for (int size : sizes) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.pixmap(size, size).toImage().scaled(size, size).save(&buffer, "PNG");
    images.push_back(png);
  }
  QByteArray out;
  putLe16(out, 0);  // reserved
  putLe16(out, 1);  // icon
  putLe16(out, static_cast<quint16>(images.size()));
  quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
  for (qsizetype i = 0; i < images.size(); ++i) {
    const int size = sizes[i];
    out.append(static_cast<char>(size >= 256 ? 0 : size));  // 0 means 256
    out.append(static_cast<char>(size >= 256 ? 0 : size));
    out.append('\0');  // no palette
    out.append('\0');
    putLe16(out, 1);   // colour planes
    putLe16(out, 32);  // bits per pixel
    putLe32(out, static_cast<quint32>(images[i].size()));
    putLe32(out, offset);
    offset += static_cast<quint32>(images[i].size());
  }
  for (const QByteArray& png : images) out.append(png);
  QFile file(QString::fromLocal8Bit(argv[1]));
  return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() ? 0
                                                                          : 1;
}
