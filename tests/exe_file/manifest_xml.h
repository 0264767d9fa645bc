#pragma once

#include <map>
#include <string>
#include <vector>

namespace quorvel::exe_file {

// One element of an XML document with its place in it: the path of
// namespaced names from the root, "{namespace}name/{namespace}name", its
// attributes (unqualified ones by their bare name) and its own text,
// trimmed.
struct XmlElement {
  std::string path;
  std::map<std::string, std::string> attributes;
  std::string text;
};

// Every element of a document, in document order. Throws std::runtime_error
// with the parser's message when the document is not well-formed.
std::vector<XmlElement> readXmlElements(const std::string& document);

}  // namespace quorvel::exe_file
