// Turning a configuration file's bytes into an XML document the reader can trust: the bytes
// are read in the encoding the file declares (a byte-order mark first, then the XML
// declaration; UTF-8 when neither says), and a document that declares a document type or
// refers to an entity other than XML's own five is refused, so that no text the reader stores
// can come from anywhere but the file's own characters.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

#include "configfile/ConfigFile.h"

namespace tunewise {

struct ConfigDocumentParse {
    ConfigDocumentFault fault = ConfigDocumentFault::None;
    std::string subject;   // the encoding or entity the fault names, as the file writes it
    std::string detail;    // the parser's account of a document it could not read
    std::string encoding;  // the encoding the bytes were read in, as the file names it
    bool Ok() const { return fault == ConfigDocumentFault::None; }
};

// Parses `bytes` into `document`; on a fault the document is left empty.
ConfigDocumentParse ParseConfigDocument(std::string_view bytes, pugi::xml_document& document);

}  // namespace tunewise
