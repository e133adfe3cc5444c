// What the operator reads about a configuration file that could not be taken: the reader's own
// message, then why, naming the file.
#include <gtest/gtest.h>

#include <cerrno>

#include "app/OperatorTexts.h"

namespace tunewise {
namespace {

// Every result built here fails with NoProduct and carries the path /in/hall.xml, so each expected
// reason below starts with that path; the subject defaults to empty for faults that name nothing.
ConfigLoadResult Unreadable(ConfigDocumentFault fault, std::string subject = {}) {
    ConfigLoadResult result;
    result.status = ConfigLoadStatus::NoProduct;
    result.fault = fault;
    result.faultSubject = std::move(subject);
    result.file.path = "/in/hall.xml";
    return result;
}

// A refused file is a FileRefused fault plus the reader's own status and errno; the limit of 1024
// * 1024 = 1048576 bytes is the number the TooLarge reason quotes.
ConfigLoadResult Refused(ConfigFileReadStatus status, int error = 0) {
    ConfigLoadResult result = Unreadable(ConfigDocumentFault::FileRefused);
    result.file.status = status;
    result.file.error = error;
    result.file.limit = 1024 * 1024;
    return result;
}

TEST(ConfigLoadMessages, SayWhyAFileWasNotTaken) {
    ConfigLoadResult parser = Unreadable(ConfigDocumentFault::NotXml);
    // The parser's detail already starts with the path, and the expected reason is that detail
    // unchanged, so the path is not put in front a second time.
    parser.detail = "/in/hall.xml: Start-end tags mismatch at offset 12";
    const struct {
        ConfigLoadResult result;
        std::string reason;
    } cases[] = {
        {Refused(ConfigFileReadStatus::CannotOpen, EACCES), "/in/hall.xml: Permission denied"},
        {Refused(ConfigFileReadStatus::CannotOpen, ENOENT),
         "/in/hall.xml: No such file or directory"},
        {Refused(ConfigFileReadStatus::ReadFailed, EIO), "/in/hall.xml: Input/output error"},
        {Refused(ConfigFileReadStatus::NotRegularFile), "/in/hall.xml: not a regular file"},
        {Refused(ConfigFileReadStatus::TooLarge), "/in/hall.xml: larger than 1048576 bytes"},
        {parser, "/in/hall.xml: Start-end tags mismatch at offset 12"},
        {Unreadable(ConfigDocumentFault::UnknownEncoding, "EBCDIC-US"),
         "/in/hall.xml: the encoding \"EBCDIC-US\" cannot be read (UTF-8, UTF-16, ISO-8859-1 "
         "and windows-1252 can)"},
        {Unreadable(ConfigDocumentFault::DocumentType),
         "/in/hall.xml: declares a document type (DTD), which a configuration file never has"},
        {Unreadable(ConfigDocumentFault::UndeclaredEntity, "&xxe;"),
         "/in/hall.xml: refers to an entity that is not declared: &xxe;"},
    };
    // Each result gives exactly one message: the headline, a newline, then the reason; the errno
    // cases expect the standard system text for EACCES, ENOENT and EIO.
    for (const auto& c : cases) {
        EXPECT_EQ(texts::ConfigLoadMessages(c.result),
                  std::vector<std::string>{"No Quorvel Product\n" + c.reason});
    }
    // A command that reads the file before it connects says the same.
    ConfigFileRead read;
    read.status = ConfigFileReadStatus::NotRegularFile;
    // The read-only form takes a bare ConfigFileRead, here a device node, and words it with the
    // same headline as a failed load.
    read.path = "/dev/zero";
    EXPECT_EQ(texts::ConfigFileReadMessages(read),
              std::vector<std::string>{"No Quorvel Product\n/dev/zero: not a regular file"});
    read.status = ConfigFileReadStatus::Read;
    // A file that was read gives no message at all: an empty vector, not an empty string.
    EXPECT_TRUE(texts::ConfigFileReadMessages(read).empty());
}

// A text the device could not hold as the file gives it: the load failed, naming the field
// and what is wrong with its text.
TEST(ConfigLoadMessages, NameTheFieldWhoseTextWasRefused) {
    const struct {
        ConfigDocumentFault fault;
        std::string subject;
        std::string reason;
    } cases[] = {
        {ConfigDocumentFault::TextNotInEncoding, "telnetpw",
         "telnetpw: the text is not valid UTF-8, the encoding the file is read in"},
        {ConfigDocumentFault::TextNotHeld, "description",
         "description: the text holds a character the device's code page does not have"},
        {ConfigDocumentFault::NulCharacter, "description",
         "description: the text holds &#0;, a NUL character, which would end it there"},
    };
    for (const auto& c : cases) {
        ConfigLoadResult result = Unreadable(c.fault, c.subject);
        // TextRefused changes the headline to a failed load and puts the field name after the
        // path; the encoding set just after is the one the TextNotInEncoding reason names.
        result.status = ConfigLoadStatus::TextRefused;
        result.encoding = "UTF-8";
        EXPECT_EQ(texts::ConfigLoadMessages(result),
                  std::vector<std::string>{"Error!!!\nConfig Data Load Failed!\n/in/hall.xml: " +
                                           c.reason});
    }
}

}  // namespace
}  // namespace tunewise
