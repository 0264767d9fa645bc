/*
 * Walks the document once with Qt's stream reader and records each element when it opens, so a
 * parent comes before its children in the result. A stack of positions in that result tells which
 * elements are still open: new paths and text build on its top, and an end tag pops it. A parse
 * error ends the loop and is thrown after it.
 */
#include "manifest_xml.h"

#include <QXmlStreamReader>
#include <stdexcept>

namespace quorvel::exe_file {
namespace {

std::string qualified(QStringView ns, QStringView name) {
  const QString bare = name.toString();
  if (ns.isEmpty()) return bare.toStdString();
  return ("{" + ns.toString() + "}" + bare).toStdString();
}

}  // namespace

std::vector<XmlElement> readXmlElements(const std::string& document) {
  QXmlStreamReader xml(QByteArray::fromStdString(document));
  std::vector<XmlElement> out;
  // Indexes stay valid when out grows and moves its elements; pointers would not.
  std::vector<std::size_t> open;  // indexes into out
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::StartElement: {
        XmlElement e;
        e.path = (open.empty() ? "" : out[open.back()].path + "/") +
                 qualified(xml.namespaceUri(), xml.name());
        for (const QXmlStreamAttribute& a : xml.attributes()) {
          e.attributes[qualified(a.namespaceUri(), a.name())] =
              a.value().toString().toStdString();
        }
        open.push_back(out.size());
        out.push_back(std::move(e));
        break;
      }
      case QXmlStreamReader::Characters:
        if (!open.empty()) {
          // Each run of text is trimmed before it is appended, so "a <b/> c" gives its element the
          // text "ac".
          out[open.back()].text +=
              xml.text().toString().trimmed().toStdString();
        }
        break;
      case QXmlStreamReader::EndElement:
        open.pop_back();
        break;
      default:
        break;
    }
  }
  if (xml.hasError()) {
    throw std::runtime_error(
        "not well-formed XML: " + xml.errorString().toStdString() +
        " at line " + std::to_string(xml.lineNumber()));
  }
  return out;
}

}  // namespace quorvel::exe_file
