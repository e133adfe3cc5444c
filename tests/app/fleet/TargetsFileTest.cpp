// The targets file of `apply`: cells as RFC 4180 quotes them, every problem found before any
// device is touched and named by line and column, rows that would clash on their new address.
#include <gtest/gtest.h>

#include "app/fleet/TargetsFile.h"
#include "model/ValueText.h"

namespace tunewise {
namespace {

const DeviceText kText("CP1252");

std::string ProblemTexts(const std::vector<TargetProblem>& problems) {
    std::string all;
    for (const TargetProblem& problem : problems)
        all += problem.Text() + "\n";
    return all;
}

TEST(TargetsFile, ReadsQuotedCellsAndAppliesOnlyTheFilledOnes) {
    // CRLF lines, a quoted comma, a doubled quote, a line break inside quotes, a byte-order
    // mark, an empty cell that keeps the file's value and a last line without its break.
    const std::string text =
        "\xEF\xBB\xBF"
        "address,description,ethport[1],model,mac\r\n"
        "10.0.0.1,\"Hall, \"\"A\"\"\",6001,QVL-VKT-A2704,00:1b:51:27:04:01\r\n"
        "\r\n"
        "10.0.0.2,two,,\"QVL\nX\",\r\n"
        "10.0.0.3,,,,";
    const TargetsFile file = TargetsFile::Parse(text, kText);
    ASSERT_TRUE(file.Ok()) << ProblemTexts(file.Problems());
    ASSERT_EQ(file.Rows().size(), 3u);

    const TargetRow& first = file.Rows()[0];
    EXPECT_EQ(first.line, 2u);
    EXPECT_EQ(first.addressText, "10.0.0.1");
    EXPECT_EQ(first.model, "QVL-VKT-A2704");
    EXPECT_EQ(first.mac, (Mac{0x00, 0x1B, 0x51, 0x27, 0x04, 0x01}));
    ProductDataStruct record;
    record.SetEthPort(1, 4002);
    first.values.ApplyTo(record);
    EXPECT_EQ(record.GetDescription(), "Hall, \"A\"");
    EXPECT_EQ(record.GetEthPort(1), 6001);

    // The quoted line break: the next row starts two lines further on.
    EXPECT_EQ(file.Rows()[1].line, 4u);
    EXPECT_EQ(file.Rows()[1].model, "QVL\nX");
    ASSERT_EQ(file.Rows()[1].values.Values().size(), 1u);
    EXPECT_EQ(file.Rows()[2].line, 6u);
    EXPECT_TRUE(file.Rows()[2].values.Values().empty()) << "empty cells keep the file's values";
}

TEST(TargetsFile, EveryProblemIsListedAtItsLineAndColumn) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> problems;  // each problem's text starts so, in this order
    };
    const std::vector<Case> cases = {
        {"no address column", "ip\n10.0.0.1\n", {"line 1: no column `address`"}},
        {"unknown and read-only columns",
         "address,bogus,telnetpw,stop[0],ethport[9]\n10.0.0.1,,,,\n",
         {"line 1, column 2: \"bogus\" is neither",
          "line 1, column 3: telnetpw: this field is only",
          "line 1, column 4: stop[0]: this field is only",
          "line 1, column 5: \"ethport[9]\" is neither"}},
        {"a column twice",
         "address,ip,ip\n10.0.0.1,,\n",
         {"line 1, column 3: ip: the same column"}},
        {"out of range and malformed cells",
         "address,ethport[1],ip,mac\n10.0.0.1,0,10.0.0.300,00:11\n",
         {"line 2, column 2: ethport[1]: \"0\" is out of range; allowed: 1-65000",
          "line 2, column 3: ip: \"10.0.0.300\"", "line 2, column 4: mac: \"00:11\""}},
        {"bad and duplicate addresses",
         "address\n10.0.0.1\nnot-an-address\n10.0.0.1\n",
         {"line 3, column 1: address: \"not-an-address\"",
          "line 4, column 1: address: 10.0.0.1 is already on line 2"}},
        {"cells missing or in excess",
         "address,ip\n10.0.0.1\n10.0.0.2,10.0.0.9,x\n",
         {"line 2: 1 cells; the header has 2", "line 3: 3 cells; the header has 2"}},
        {"quotes out of place",
         "address,description\n10.0.0.1,ab\"c\n10.0.0.2,\"x\"y\n",
         {"line 2, column 2: a quote inside", "line 3, column 2: text after the closing quote"}},
        {"a quote left open",
         "address,description\n10.0.0.1,\"open\n",
         {"line 2, column 2: a quoted",
          "line 2, column 2: description: \"open\\x0a\" holds a control"}},
        {"not UTF-8 (a spreadsheet's Windows-1252)",
         "address,description\n10.0.0.1,Halle\n10.0.0.2,Gr\xFC\xDF\n",
         {"line 3: the file is not UTF-8 text"}},
        {"only a header", "address,ip\n", {"line 1: no devices"}},
        {"nothing at all", "", {"line 1: no header line"}},
    };
    for (const Case& c : cases) {
        const TargetsFile file = TargetsFile::Parse(c.text, kText);
        EXPECT_FALSE(file.Ok()) << c.name;
        const auto& problems = file.Problems();
        ASSERT_EQ(problems.size(), c.problems.size()) << c.name << "\n" << ProblemTexts(problems);
        for (std::size_t n = 0; n < problems.size(); ++n)
            EXPECT_TRUE(problems[n].Text().starts_with(c.problems[n]))
                << c.name << ": " << problems[n].Text();
    }
}

TEST(TargetsFile, NewAddressesMustNotClash) {
    const Ipv4 fileIp{10, 0, 0, 50};
    // Two rows that keep the file's ip clash with each other; a row's own ip may clash with
    // another row's or with the file's.
    const TargetsFile file = TargetsFile::Parse(
        "address,ip\n10.0.0.1,10.0.1.1\n10.0.0.2,\n10.0.0.3,\n10.0.0.4,10.0.1.1\n10.0.0.5,10.0.0."
        "50\n",
        kText);
    ASSERT_TRUE(file.Ok()) << ProblemTexts(file.Problems());
    const std::vector<TargetProblem> clashes = file.NewAddressClashes(fileIp, false);
    ASSERT_EQ(clashes.size(), 3u) << ProblemTexts(clashes);
    EXPECT_TRUE(
        clashes[0].Text().starts_with("line 4: ip: 10.0.0.50 would be the new address of "
                                      "the device on line 3 too"))
        << clashes[0].Text();
    EXPECT_TRUE(clashes[1].Text().starts_with("line 5, column 2: ip: 10.0.1.1"))
        << clashes[1].Text();
    EXPECT_TRUE(clashes[2].Text().starts_with("line 6, column 2: ip: 10.0.0.50"))
        << clashes[2].Text();

    const TargetsFile distinct =
        TargetsFile::Parse("address,ip\n10.0.0.1,10.0.1.1\n10.0.0.2,\n", kText);
    EXPECT_TRUE(distinct.NewAddressClashes(fileIp, false).empty());
}

TEST(TargetsFile, DevicesOnDhcpClashWithNobody) {
    const Ipv4 fileIp{10, 0, 0, 50};
    // A device on DHCP does not use its `ip`; whether it is on DHCP is its row's `dhcp` cell,
    // else the file's.
    const struct {
        const char* text;
        bool fileDhcp;
        std::size_t clashes;
    } cases[] = {
        {"address\n10.0.0.1\n10.0.0.2\n", false, 1},
        {"address\n10.0.0.1\n10.0.0.2\n", true, 0},
        {"address,dhcp\n10.0.0.1,\n10.0.0.2,\n", true, 0},
        {"address,dhcp\n10.0.0.1,1\n10.0.0.2,1\n", false, 0},
        {"address,dhcp\n10.0.0.1,0\n10.0.0.2,1\n10.0.0.3,0\n", false, 1},
        {"address,dhcp\n10.0.0.1,0\n10.0.0.2,0\n", true, 1},
        {"address,ip,dhcp\n10.0.0.1,10.0.1.1,1\n10.0.0.2,10.0.1.1,0\n", false, 0},
    };
    for (const auto& c : cases) {
        const TargetsFile file = TargetsFile::Parse(c.text, kText);
        ASSERT_TRUE(file.Ok()) << c.text << ProblemTexts(file.Problems());
        EXPECT_EQ(file.NewAddressClashes(fileIp, c.fileDhcp).size(), c.clashes)
            << c.text << "file dhcp " << c.fileDhcp;
    }
}

TEST(TargetsFile, MacForms) {
    EXPECT_EQ(ParseMac("00-1B-51-27-04-0a"), (Mac{0x00, 0x1B, 0x51, 0x27, 0x04, 0x0A}));
    for (const char* bad : {"", "00:1B:51:27:04", "00:1B:51:27:04:0G", "00:1B-51:27:04:01",
                            "001B:51:27:04:01:", "00:1B:51:27:04:01:"})
        EXPECT_FALSE(ParseMac(bad)) << bad;
}

}  // namespace
}  // namespace tunewise
