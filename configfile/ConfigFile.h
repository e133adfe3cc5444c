// Export of the record to an XML configuration file and import back, both driven by the
// field table (model/FieldTable.h), which says which element carries which field and how.
//
// File layout (attributes in the table's order):
//   <Quorvel version MadeBy e-mail tel web>
//     <Product name paraID ver/>
//     <Config>
//       <Ethernet unicast unicastip unicycle> <Device0 dhcp ip submask gateway dlyT phyconf/>
//       <Serial> <Device0..3 bps data parity stop dlyT/>
//       <Gate> <Gate0..3 enable ethport timeout socktype multiconn fetmode fetdatasize
//                        fettimewait fetenddata0..fetenddata3/>
//       <Etc telnet telnetpw description/>
//
// Texts in the record are 8-bit text in the device code page; the file holds UTF-8 when this
// tool writes it, and the reader takes what the file declares (UTF-8, UTF-16 with a byte-order
// mark, ISO-8859-1, windows-1252).
// Neither operation shows anything: the results say what happened, and the front ends
// turn them into the operator's messages (app/OperatorTexts.h).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "configfile/ConfigFileSource.h"
#include "model/ConfigField.h"
#include "model/ProductDataStruct.h"
#include "model/ToolSettings.h"

namespace tunewise {

enum class ConfigSaveStatus : int {
    Saved = 0,
    UnsupportedModel = -1,  // nothing written
    WriteFailed = -2,       // the file could not be written; one that was there is as it was
};

struct ConfigSaveResult {
    ConfigSaveStatus status = ConfigSaveStatus::Saved;
    std::string detail;  // the system's reason for a failed write
    bool Ok() const { return status == ConfigSaveStatus::Saved; }
};

enum class ConfigLoadStatus : int {
    Loaded = 0,
    UnsupportedModel = -1,  // the connected model is not supported; nothing was read
    NoList = 0x8001,        // the XML component failed
    Broken = 0x8002,        // a Product element with fewer than 3 attributes
    WrongModel = 0x8003,    // the file is for another model
    NoProduct = 0x8101,     // no Quorvel element: an empty, unreadable or foreign file
    EmptyRoot = 0x8102,     // a Quorvel element without children
    // A text the device cannot hold exactly as the file gives it; `fault` says why and
    // `faultSubject` names the field. Nothing of the file was taken.
    TextRefused = 0x8201,
};

// Why a file the reader could not take counts as a file without a Quorvel element (status
// NoProduct), beyond a missing element.
enum class ConfigDocumentFault : int {
    None = 0,
    FileRefused,       // the file was not read at all; ConfigLoadResult::file says why
    NotXml,            // the parser could not read the document; `detail` holds its account
    UnknownEncoding,   // the declared encoding is not one the reader reads; `faultSubject`
    DocumentType,      // the document declares a document type (DTD)
    UndeclaredEntity,  // a reference to an entity other than XML's five; `faultSubject`
    // Status TextRefused, `faultSubject` the field's key:
    TextNotInEncoding,  // bytes that are no text in the encoding the file is read in
    TextNotHeld,        // a character the device's code page has no byte for
    NulCharacter,       // a reference to character 0 (&#0;), which would end the text there
};

// A value the record did not store as the file gave it: cut, clamped, or a text too long
// for its field (which then keeps its old value).
struct FileValueNote {
    FieldRef ref;
    std::string fileText;  // the attribute as the file holds it (UTF-8)
};

struct ConfigLoadResult {
    ConfigLoadStatus status = ConfigLoadStatus::Loaded;
    // The file names one of the related models whose files this tool also takes; its
    // settings were applied (when the status is Loaded) after the operator is warned.
    bool compatibilityMode = false;
    std::string detail;  // the XML parser's account of an unreadable file
    ConfigDocumentFault fault = ConfigDocumentFault::None;
    std::string faultSubject;  // the encoding name or the entity reference, as the file has it
    std::string encoding;      // the encoding the file was read in ("UTF-8" when it names none)
    ConfigFileRead file;       // the file's name, and why it was refused (never its bytes)
    std::vector<FileValueNote> notes;
    std::vector<FieldRef> given;  // every field the file gave a value for, in document order
    bool Ok() const { return status == ConfigLoadStatus::Loaded; }
};

// Writes the record to `path`; an unsupported model writes nothing.
ConfigSaveResult SaveConfigFile(const ProductDataStruct& record, const std::filesystem::path& path,
                                std::string_view deviceCodePage = settings::kDefaultDeviceCodePage);

// The document SaveConfigFile writes, as UTF-8 text (empty for an unsupported model).
std::string ConfigFileText(const ProductDataStruct& record,
                           std::string_view deviceCodePage = settings::kDefaultDeviceCodePage);

// Applies the settings of the file at `path` to the record. The file is read with
// ReadConfigFileBytes (configfile/ConfigFileSource.h): a file that is not a regular file or
// is too large is refused unread. The record changes only when the status is Loaded; on any
// other status it is as it was.
ConfigLoadResult LoadConfigFile(ProductDataStruct& record, const std::filesystem::path& path,
                                std::string_view deviceCodePage = settings::kDefaultDeviceCodePage);

// The same for a file already read (or refused) by ReadConfigFileBytes, for a caller that
// checks the file before it connects to the device.
ConfigLoadResult LoadConfigFile(ProductDataStruct& record, const ConfigFileRead& file,
                                std::string_view deviceCodePage = settings::kDefaultDeviceCodePage);

// The same for a document's bytes, whatever they came from.
ConfigLoadResult LoadConfigDocument(
    ProductDataStruct& record, std::string_view bytes,
    std::string_view deviceCodePage = settings::kDefaultDeviceCodePage);

// The model name the file's Product element gives, in UTF-8 (empty when the file cannot be
// read or names none).
std::string ConfigFileModelName(const std::filesystem::path& path);
std::string ConfigDocumentModelName(std::string_view bytes);

}  // namespace tunewise
