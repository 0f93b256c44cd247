/*
 * Checks the bytes that the report writers put out as JSON, CSV and text, and the message for lost
 * output. Most tests build a one-player report with OneRow, pass it through a writer into a
 * temporary stream with Written, and compare what ReadAll gives back with a literal or parse it
 * again. The last two tests cover writing to a named file and the line and exit status that follow
 * a failed write.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "ExitStatus.h"
#include "Readers.h"
#include "ScanReport.h"
#include "TempTree.h"

namespace {

// Nothing here rewinds the stream after the write, so ReadAll has to return what lies before the
// current position.
std::string Written(bool (*write)(std::FILE*, const ScanReport&), const ScanReport& report)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
    EXPECT_TRUE(write(out.get(), report));
    return ReadAll(out.get());
}

// The row's own 1 and 2 give the text "1 from 2 replays"; the report's totals do not enter into
// it.
ScanReport OneRow(std::string name, std::string path)
{
    ScanReport report;
    report.replaysFound = 1;
    report.players.push_back({std::move(name), 1, 2, Level::kGreen, {std::move(path)}, {}, {}});
    report.counts.checked = 1;
    return report;
}

}  // namespace

// The exact form: lone bytes of a path as \udcXX, control characters as JSON
// escapes, UTF-8 as it is.
TEST(ReportWriterTest, JsonEscapesExactly)
{
    // In the path, e9 is followed by no continuation byte and is escaped alone, while c3 a9 is
    // valid and stays. ed a0 80 would encode a surrogate, which UTF-8 forbids, so its three bytes
    // are escaped one by one.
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
    // After the Latin-1 and UTF-8 spellings come a lead byte without its continuation, a four-byte
    // sequence cut after three, and a code point above U+10FFFF.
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
    // The guard comes before the quoting: "\rr" first gets its apostrophe and is then quoted
    // because of the CR, while "\tt" needs no quotes. An = further inside a cell is left alone.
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

TEST(ReportWriterTest, EveryFormatWritesToAFileAsToAStream)
{
    TempTree tree;
    const ScanReport report = OneRow("Bob", "/r/a.rep");
    // Each round writes to the same path, so a file that was appended to instead of replaced would
    // differ from the stream.
    for (ReportFormat format : {ReportFormat::kText, ReportFormat::kJson, ReportFormat::kCsv}) {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::tmpfile(), std::fclose);
        // Starts at -1 so that the 0 expected below must have been set by the call.
        int error = -1;
        ASSERT_TRUE(WriteScanReport(stream.get(), report, format, error));
        EXPECT_EQ(error, 0);
        int fileError = -1;
        ASSERT_TRUE(WriteScanReportFile(tree.Path("report"), report, format, fileError));
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
            std::fopen(tree.Path("report").c_str(), "rb"), std::fclose);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(ReadAll(file.get()), ReadAll(stream.get()));
    }
    int error = 0;
    EXPECT_FALSE(WriteScanReportFile(tree.Path("no/such/folder/report"), report, ReportFormat::kCsv, error));
    EXPECT_EQ(error, ENOENT);
}

TEST(ReportWriterTest, LostOutputIsSaidInOneLineWithItsCause)
{
    struct Case {
        int error;
        const char* said;
    };
    // With error 0 there is no system text to quote, so the line falls back to "write error".
    const Case cases[] = {
        {0, "tool: the results could not be written: write error\n"},
        {ENOSPC, "tool: the results could not be written: No space left on device\n"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), std::fclose);
        EXPECT_EQ(OutputLost(err.get(), "tool", "results", c.error), kExitOutput);
        EXPECT_EQ(ReadAll(err.get()), c.said);
    }
}
