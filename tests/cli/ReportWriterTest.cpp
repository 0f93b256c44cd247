#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Readers.h"
#include "ScanReport.h"

namespace {

std::string Written(bool (*write)(std::FILE*, const ScanReport&), const ScanReport& report)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
    EXPECT_TRUE(write(out.get(), report));
    return ReadAll(out.get());
}

ScanReport OneRow(std::string name, std::string path)
{
    ScanReport report;
    report.replaysFound = 1;
    report.players.push_back({std::move(name), 1, 2, Level::kGreen, {std::move(path)}});
    report.counts.checked = 1;
    return report;
}

}  // namespace

// The exact form: lone bytes of a path as \udcXX, control characters as JSON
// escapes, UTF-8 as it is.
TEST(ReportWriterTest, JsonEscapesExactly)
{
    ScanReport report = OneRow("n\"\\\x01", "/r/\xe9\xc3\xa9\x1b\n\xff\xed\xa0\x80.rep");
    report.skipped.push_back({"/r/\x80x.rep", ReplayCheck::kUnreadable, "damaged header"});
    report.skipped.push_back({"/r/s.rep", ReplayCheck::kTooShort, "too short"});
    report.counts = {1, 1, 1};
    report.replaysFound = 3;
    EXPECT_EQ(Written(WriteScanJson, report),
        "{\"replaysFound\": 3, \"players\": [{\"name\": \"n\\\"\\\\\\u0001\", \"suspicious\": 1, \"games\": 2, "
        "\"text\": \"1 from 2 replays\", \"level\": \"green\", \"suspiciousReplays\": "
        "[\"/r/\\udce9\xc3\xa9\\u001b\\n\\udcff\\udced\\udca0\\udc80.rep\"]}], "
        "\"skipped\": [{\"path\": \"/r/\\udc80x.rep\", \"reason\": \"unreadable\", \"detail\": \"damaged header\"}, "
        "{\"path\": \"/r/s.rep\", \"reason\": \"too short\"}], "
        "\"summary\": {\"found\": 3, \"checked\": 1, \"unreadable\": 1, \"tooShort\": 1}}\n");
}

// Paths that differ only in their encoding stay different, and each reads
// back as its own bytes.
TEST(ReportWriterTest, PathsThatAreNotUtf8StayApart)
{
    for (const std::string& path : {std::string("lat\xe9.rep"), std::string("lat\xc3\xa9.rep"),
             std::string("\xc3\xe9\xa9"), std::string("\xf0\x9f\x98"), std::string("\xf4\x90\x80\x80")}) {
        JsonValue document;
        std::string error;
        ASSERT_TRUE(ParseJson(Written(WriteScanJson, OneRow("Bob", path)), document, error)) << error;
        EXPECT_EQ(document["players"][0]["suspiciousReplays"][0].text, path);
    }
}

TEST(ReportWriterTest, CsvQuotesAndGuardsCells)
{
    struct Case {
        std::string name;
        std::string written;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"q\"q", "\"q\"\"q\""},
        {"l\nf", "\"l\nf\""},
        {"c\rr", "\"c\rr\""},
        {"=cmd", "'=cmd"},
        {"+1", "'+1"},
        {"-1", "'-1"},
        {"@a", "'@a"},
        {"\tt", "'\tt"},
        {"\rr", "\"'\rr\""},
        {"=a,b", "\"'=a,b\""},
        {"a=b", "a=b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written(WriteScanCsv, OneRow(c.name, "p")),
            "name,suspicious,games,text,level\r\n" + c.written + ",1,2,1 from 2 replays,green\r\n")
            << c.name;
    }
}
