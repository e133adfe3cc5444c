// The JSON documents of tunewise-cli are a contract (docs/json.md): each command's document is
// run against simulated devices, reduced to its shape (every member's path and type), and
// compared with the shapes checked in for the format version the documents carry. A shape that
// changes without the version being raised fails here; a raised version wants its shapes
// written to tests/cli/json-shapes/format-N.txt (the failure prints them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CliTestSupport.h"
#include "app/JsonText.h"
#include "configfile/ConfigFile.h"
#include "model/ProductDataStruct.h"
#include "sim/SimBootLoader.h"
#include "sim/SimFleet.h"

namespace tunewise {
namespace {

using clitest::CliRun;
using clitest::Slurp;

// A JSON value as far as its shape goes: its type, its members or items, a number's text.
struct JsonValue {
    std::string type;  // object, array, string, number, boolean, null
    std::vector<std::pair<std::string, JsonValue>> members;
    std::vector<JsonValue> items;
    std::string number;
};

// A strict reader of one JSON document (RFC 8259, no extensions), enough to find shapes.
class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    // The document, or nothing when it is not exactly one JSON value (blank around it).
    std::optional<JsonValue> Document() {
        std::optional<JsonValue> value = Value();
        Blank();
        if (!value || pos_ != text_.size())
            return std::nullopt;
        return value;
    }

  private:
    void Blank() {
        while (pos_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[pos_]) != std::string_view::npos)
            ++pos_;
    }
    bool Take(char c) {
        Blank();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool Word(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word)
            return false;
        pos_ += word.size();
        return true;
    }
    std::optional<std::string> String() {
        if (!Take('"'))
            return std::nullopt;
        std::string out;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            const char c = text_[pos_++];
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size())
                return std::nullopt;
            const char escaped = text_[pos_++];
            if (escaped == 'u') {
                if (pos_ + 4 > text_.size())
                    return std::nullopt;
                for (int k = 0; k < 4; ++k) {
                    if (!std::isxdigit(static_cast<unsigned char>(text_[pos_ + k])))
                        return std::nullopt;
                }
                pos_ += 4;
                out += '?';  // the character itself does not matter to a shape
            } else if (std::string_view("\"\\/bfnrt").find(escaped) != std::string_view::npos) {
                out += escaped;
            } else {
                return std::nullopt;
            }
        }
        if (!Take('"'))
            return std::nullopt;
        return out;
    }
    std::optional<JsonValue> Value() {
        Blank();
        if (pos_ >= text_.size())
            return std::nullopt;
        JsonValue value;
        const char c = text_[pos_];
        if (c == '{') {
            value.type = "object";
            ++pos_;
            if (Take('}'))
                return value;
            do {
                std::optional<std::string> name = String();
                if (!name || !Take(':'))
                    return std::nullopt;
                std::optional<JsonValue> member = Value();
                if (!member)
                    return std::nullopt;
                value.members.emplace_back(std::move(*name), std::move(*member));
            } while (Take(','));
            return Take('}') ? std::optional(value) : std::nullopt;
        }
        if (c == '[') {
            value.type = "array";
            ++pos_;
            if (Take(']'))
                return value;
            do {
                std::optional<JsonValue> item = Value();
                if (!item)
                    return std::nullopt;
                value.items.push_back(std::move(*item));
            } while (Take(','));
            return Take(']') ? std::optional(value) : std::nullopt;
        }
        if (c == '"') {
            if (!String())
                return std::nullopt;
            value.type = "string";
            return value;
        }
        if (Word("true") || Word("false")) {
            value.type = "boolean";
            return value;
        }
        if (Word("null")) {
            value.type = "null";
            return value;
        }
        const std::size_t start = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-')
            ++pos_;
        while (pos_ < text_.size() &&
               (std::isdigit(static_cast<unsigned char>(text_[pos_])) ||
                std::string_view(".eE+-").find(text_[pos_]) != std::string_view::npos))
            ++pos_;
        if (pos_ == start)
            return std::nullopt;
        value.type = "number";
        value.number = std::string(text_.substr(start, pos_ - start));
        return value;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Every path below `value` with its type: "key", "key.inner", "list[]" for the items of an
// array (all items together). A member that only some items of an array have is marked "?"
// after its type; a path whose type differs between items shows each type once, with "|".
void Flatten(const JsonValue& value, const std::string& path,
             std::map<std::string, std::vector<std::string>>& types,
             std::map<std::string, int>& seen) {
    for (const auto& [name, member] : value.members) {
        const std::string inner = path.empty() ? name : path + "." + name;
        auto& list = types[inner];
        if (std::find(list.begin(), list.end(), member.type) == list.end())
            list.push_back(member.type);
        ++seen[inner];
        Flatten(member, inner, types, seen);
    }
    if (value.type == "array") {
        const std::string inner = path + "[]";
        std::map<std::string, int> itemSeen;
        for (const JsonValue& item : value.items) {
            auto& list = types[inner];
            if (std::find(list.begin(), list.end(), item.type) == list.end())
                list.push_back(item.type);
            std::map<std::string, int> once;
            Flatten(item, inner, types, once);
            for (const auto& [key, count] : once)
                itemSeen[key] += count > 0 ? 1 : 0;
        }
        for (const auto& [key, count] : itemSeen) {
            // Seen in fewer items than there are: optional.
            seen[key] = count == static_cast<int>(value.items.size()) ? 1 : -1;
        }
        auto& list = types[inner];
        if (value.items.empty() && list.empty())
            list.push_back("(never seen)");
    }
}

// The text of the first string member `name` in `document`, or "" when there is none.
std::string Member(const std::string& document, const std::string& name) {
    const std::string start = "\"" + name + "\": \"";
    const std::size_t at = document.find(start);
    if (at == std::string::npos)
        return "";
    const std::size_t from = at + start.size();
    const std::size_t end = document.find('"', from);
    return end == std::string::npos ? "" : document.substr(from, end - from);
}

std::string Shape(const std::string& command, const JsonValue& document) {
    std::map<std::string, std::vector<std::string>> types;
    std::map<std::string, int> seen;
    Flatten(document, "", types, seen);
    std::string out;
    for (const auto& [path, list] : types) {
        std::string joined;
        for (const std::string& type : list)
            joined += (joined.empty() ? "" : "|") + type;
        out += command + " " + path + " " + joined + (seen[path] < 0 ? "?" : "") + "\n";
    }
    return out;
}

class JsonShape : public clitest::CliTestFolder {
  protected:
    void SetUp() override {
        CliTestFolder::SetUp();
        sim::SimFleet::Options options;
        options.devices = 1;
        options.firstAddress = {127, 0, 42, 1};
        options.rebootMs = -1;
        options.discoveryPort = 0;
        fleet_ = std::make_unique<sim::SimFleet>(options);
        ASSERT_EQ(fleet_->Start(), "");
        std::ofstream(folder_ / "password") << "9417\n";
    }
    void TearDown() override {
        if (bootLoader_)
            bootLoader_->Stop();
        if (fleet_)
            fleet_->Stop();
        CliTestFolder::TearDown();
    }

    std::vector<std::string> Device() const {
        return {"--ip",
                "127.0.42.1",
                "--tcp-port",
                std::to_string(fleet_->TcpPort()),
                "--password-file",
                (folder_ / "password").string()};
    }

    // Runs `args` with --json; adds the document's shape under `name`, and its format version
    // to those seen. `status` is the exit status the run must end with.
    void Document(const std::string& name, std::vector<std::string> args, int status = 0) {
        args.insert(args.begin(), "--json");
        const CliRun run = Run(args);
        ASSERT_EQ(run.status, status) << name << ": " << run.out << run.err;
        ASSERT_TRUE(run.out.ends_with("}\n")) << name << ": " << run.out;
        const std::optional<JsonValue> document = JsonReader(run.out).Document();
        ASSERT_TRUE(document.has_value()) << name << ": not one JSON document: " << run.out;
        ASSERT_EQ(document->type, "object") << name;
        ASSERT_FALSE(document->members.empty()) << name;
        EXPECT_EQ(document->members.front().first, "format") << name << ": " << run.out;
        EXPECT_EQ(document->members.front().second.type, "number") << name;
        formats_.push_back(document->members.front().second.number);
        shapes_ += Shape(name, *document);
    }

    std::string WriteFile(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
        return (folder_ / name).string();
    }

    std::unique_ptr<sim::SimFleet> fleet_;
    std::unique_ptr<sim::SimBootLoader> bootLoader_;
    std::vector<std::string> formats_;
    std::string shapes_;
};

TEST_F(JsonShape, EveryDocumentHasTheShapesOfItsFormatVersion) {
    const std::vector<std::string> device = Device();
    const auto with = [&device](std::vector<std::string> args) {
        args.insert(args.begin(), device.begin(), device.end());
        return args;
    };
    // Every array below holds at least one item, so that its items' shape is seen.
    Document("ports", {"--serial", (folder_ / "port").string(), "ports"});
    Document("search", {"--discovery-address", "127.255.255.255", "--discovery-port",
                        std::to_string(fleet_->DiscoveryPort()), "search", "--seconds", "1"});
    Document("show", with({"show"}));
    const std::string exported = (folder_ / "device.xml").string();
    Document("export", with({"export", exported}));

    // A file that changes a field and the password (a change without values); for import
    // and diff also a value the device's record cuts (a change with a note), which apply
    // refuses.
    std::string xml = Slurp(exported);
    const auto replace = [&xml](const std::string& from, const std::string& to) {
        const std::size_t at = xml.find(from);
        ASSERT_NE(at, std::string::npos) << from << " in " << xml;
        xml.replace(at, from.size(), to);
    };
    replace("telnetpw=\"9417\"", "telnetpw=\"0ther\"");
    replace("\"Simulated device 1\"", "\"Changed\"");
    const std::string applied = WriteFile("applied.xml", xml);
    replace("\"4001\"", "\"70000\"");
    const std::string changed = WriteFile("changed.xml", xml);
    Document("set", with({"set", "--dry-run", "description=X"}));
    Document("import", with({"import", changed, "--dry-run"}));
    Document("diff", with({"diff", "device", changed}), 1);
    const std::string targets = WriteFile("targets.csv", "address\n127.0.42.1\n");
    Document("apply", {"--tcp-port", std::to_string(fleet_->TcpPort()), "--password-file",
                       (folder_ / "password").string(), "apply", applied, "--targets", targets,
                       "--dry-run"});
    Document("error", {"show"}, 2);

    sim::BootLoaderOptions loader;
    loader.baudRate = 0;
    bootLoader_ = std::make_unique<sim::SimBootLoader>(loader);
    std::string error;
    ASSERT_TRUE(bootLoader_->Start(error)) << error;
    const std::string firmware = WriteFile("fw.bin", std::string(1000, '\x5A'));
    Document("firmware", {"--serial", bootLoader_->PortPath(), "firmware", "--file", firmware});

    // The history's documents: a save records the device before and after (the older version
    // has no change list, the newer one has), so that both kinds of version are seen.
    ASSERT_EQ(Run(with({"set", "description=Recorded"})).status, 0);
    const CliRun devices = Run({"--json", "history"});
    const std::string mac = Member(devices.out, "mac");
    ASSERT_FALSE(mac.empty()) << devices.out << devices.err;
    const CliRun log = Run({"--json", "history", "--device", mac});
    const std::string newer = Member(log.out, "version");
    const std::string older = Member(log.out.substr(log.out.find(newer) + newer.size()), "version");
    ASSERT_FALSE(older.empty()) << log.out << log.err;
    Document("history", {"history"});
    Document("history-versions", {"history", "--device", mac});
    Document("history-show", {"history", "show", older});
    Document("history-diff", {"history", "diff", older, newer}, 1);
    Document("restore", with({"restore", older, "--dry-run"}));
    // A change the history does not hear of, so that the backup records a version.
    ASSERT_EQ(Run(with({"--no-history", "set", "description=Unrecorded"})).status, 0);
    Document("backup", {"--tcp-port", std::to_string(fleet_->TcpPort()), "--password-file",
                        (folder_ / "password").string(), "backup", "--targets", targets});

    for (const std::string& format : formats_)
        EXPECT_EQ(format, std::to_string(kJsonFormat)) << "every document carries one version";
    const auto file = std::filesystem::path(TUNEWISE_JSON_SHAPES) /
                      ("format-" + std::to_string(kJsonFormat) + ".txt");
    ASSERT_TRUE(std::filesystem::exists(file))
        << "no shapes checked in for format " << kJsonFormat << ": write " << file.string()
        << " with these lines (and describe them in docs/json.md):\n"
        << shapes_;
    EXPECT_EQ(Slurp(file), shapes_)
        << "the JSON documents' shapes changed without a new format: raise kJsonFormat in "
           "app/JsonText.h, describe the change in docs/json.md and write the new shapes to "
           "tests/cli/json-shapes/format-N.txt:\n"
        << shapes_;
}

// The reader and the shapes themselves, on documents made up to show each rule.
TEST(JsonShapeOf, MembersArraysAndOptionalItemMembers) {
    const struct {
        const char* document;
        const char* shape;
    } cases[] = {
        {R"({"a": 1, "b": "x", "c": true, "d": null})",
         "t a number\nt b string\nt c boolean\nt d null\n"},
        {R"({"list": [{"k": 1, "note": "n"}, {"k": 2}]})",
         "t list array\nt list[] object\nt list[].k number\nt list[].note string?\n"},
        {R"({"list": []})", "t list array\nt list[] (never seen)\n"},
        {R"({"o": {"in": [1, "x"]}})", "t o object\nt o.in array\nt o.in[] number|string\n"},
    };
    for (const auto& c : cases) {
        const std::optional<JsonValue> value = JsonReader(c.document).Document();
        ASSERT_TRUE(value.has_value()) << c.document;
        EXPECT_EQ(Shape("t", *value), c.shape) << c.document;
    }
    for (const char* bad : {"", "{", R"({"a": 1} x)", R"({"a" 1})", "[1,]", "{\"a\": \"\x01\"}"})
        EXPECT_FALSE(JsonReader(bad).Document().has_value()) << bad;
}

}  // namespace
}  // namespace tunewise
