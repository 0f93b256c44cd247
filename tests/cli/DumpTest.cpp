/*
 * Runs the dump command on replays built in a temporary folder and reads its output back as one
 * JSON object per line, with the reasons for failure on the error stream. RunCommandLine captures
 * both streams and the exit status, and JsonLines turns the output into values to index by member.
 * The cases that could block, or that change limits of the whole process, go through RunInChild,
 * so their bodies are plain functions that take a context pointer and report by exit status.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ActionBlockBuilder.h"
#include "DumpCommand.h"
#include "Readers.h"
#include "ReplayBuilder.h"
#include "TempTree.h"

namespace {

// A line that does not parse fails the test yet still adds a value, so the size of the result is
// the number of lines and callers can index it after checking that size.
std::vector<JsonValue> JsonLines(const std::string& text)
{
    std::vector<JsonValue> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        JsonValue value;
        std::string error;
        EXPECT_TRUE(ParseJson(line, value, error)) << error << "\n" << line;
        values.push_back(std::move(value));
    }
    return values;
}

}  // namespace

TEST(DumpTest, FieldsOfABuiltReplay)
{
    TempTree tree;
    // The second player sits in slot 3 with id 1, so a mix-up of slot and player id shows; the
    // actions carry the id.
    const Bytes file =
        ReplayBuilder()
            .Frames(1234)
            .Player(0, "Bob")
            .Player(3, "\xb1\xe8", 1)
            .Computer(5, "Cpu")
            .Actions(ActionBlockBuilder().At(5).Build(0, kOrderBuild, 10, 20, 111).At(9).Select(1, {40, 41}).Bytes())
            .Build();
    tree.File("game.rep", file);
    const CliRun run = RunCommandLine({"dump", tree.Path("game.rep")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<JsonValue> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 1u);
    const JsonValue& dump = lines[0];
    EXPECT_EQ(dump["path"].text, tree.Path("game.rep"));
    EXPECT_TRUE(dump["loaded"].boolean);
    EXPECT_EQ(dump["format"].text, "legacy");
    EXPECT_EQ(dump["frameCount"].number, 1234);
    EXPECT_EQ(dump["playerCount"].number, 3);

    const JsonValue& slots = dump["slots"];
    ASSERT_EQ(slots.items.size(), 12u);
    EXPECT_EQ(slots[0]["slot"].number, 0);
    EXPECT_EQ(slots[0]["playerId"].number, 0);
    EXPECT_EQ(slots[0]["type"].number, 2);
    EXPECT_EQ(slots[0]["name"].text, "Bob");
    EXPECT_EQ(slots[0]["nameHex"].text, "426f62");
    // A legacy name is shown decoded (CP949) and kept as its bytes.
    EXPECT_EQ(slots[3]["playerId"].number, 1);
    EXPECT_EQ(slots[3]["name"].text, "\xea\xb9\x80");
    EXPECT_EQ(slots[3]["nameHex"].text, "b1e8");
    EXPECT_EQ(slots[5]["type"].number, 1);
    EXPECT_EQ(slots[5]["playerId"].number, -1);
    EXPECT_EQ(slots[1]["type"].number, 0);
    EXPECT_EQ(slots[1]["name"].text, "");

    const JsonValue& actions = dump["actions"];
    ASSERT_EQ(actions.items.size(), 2u);
    EXPECT_EQ(actions[0]["frame"].number, 5);
    EXPECT_EQ(actions[0]["player"].number, 0);
    EXPECT_EQ(actions[0]["code"].number, 0x0C);
    EXPECT_EQ(actions[0]["name"].text, "Build");
    // The parameters without player and code: the order byte 1e, then 10, 20 and 111 as two-byte
    // little-endian numbers 0a00, 1400 and 6f00.
    EXPECT_EQ(actions[0]["params"].text, "1e0a0014006f00");
    EXPECT_EQ(actions[1]["frame"].number, 9);
    EXPECT_EQ(actions[1]["player"].number, 1);
    EXPECT_EQ(actions[1]["code"].number, 0x09);
    EXPECT_EQ(actions[1]["name"].text, "Select");
    // The count 02, then the units 40 and 41 as 2800 and 2900.
    EXPECT_EQ(actions[1]["params"].text, "0228002900");
    for (const JsonValue& action : actions.items)
        EXPECT_EQ(action["text"].kind, JsonValue::Kind::kString);
}

TEST(DumpTest, FileThatDoesNotLoadHasItsLineAndReason)
{
    TempTree tree;
    tree.File("junk.rep", std::string_view("junk"));
    // Neither failure ends the run: both files get a line, and the status 1 tells that something
    // did not load.
    const CliRun run = RunCommandLine({"dump", tree.Path("junk.rep"), tree.Path("missing.rep")});
    EXPECT_EQ(run.status, 1);
    const std::vector<JsonValue> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(lines[0]["loaded"].boolean);
    EXPECT_FALSE(lines[0].Has("slots"));
    EXPECT_EQ(lines[1]["path"].text, tree.Path("missing.rep"));
    EXPECT_NE(run.err.find("junk.rep: not a replay this reader can load\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("missing.rep: cannot be opened: No such file or directory\n"), std::string::npos) << run.err;
}

// What a load leaves out of a file it still takes is printed after the
// file's line; the file counts as loaded.
TEST(DumpTest, WhatALoadLeftOutIsPrinted)
{
    TempTree tree;
    // The last block gives frame 6 and a length of 9, but only one byte follows its five-byte
    // head, so these 6 bytes are dropped and the Build before them stays.
    const Bytes cutTail =
        ActionBlockBuilder().At(5).Build(0, kOrderBuild, 10, 20, 111).Verbatim("06 00 00 00 09 00").Bytes();
    tree.File("game.rep", ReplayBuilder().Frames(1234).Player(0, "Bob").Actions(cutTail).Build());
    const CliRun run = RunCommandLine({"dump", tree.Path("game.rep")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(JsonLines(run.out).size(), 1u);
    EXPECT_EQ(run.err,
        "varnsight-cli: " + tree.Path("game.rep") + ": action data: a cut block of 6 bytes at its end dropped\n");
}

// Why a file was not read reads the same in dump and in scan -v.
TEST(DumpTest, ScanGivesTheSameCauseAsDump)
{
    TempTree tree;
    // A link whose target does not exist is listed in the folder but fails to open with ENOENT, so
    // scan comes upon it by itself.
    tree.Link("x.rep", tree.Path("nothing-here")).File("settings.ini", std::string_view("[Main]\n"));
    const CliRun dump = RunCommandLine({"dump", tree.Path("x.rep")});
    const CliRun scan = RunCommandLine({"scan", "-v", "-c", tree.Path("settings.ini"), tree.Path()});
    const std::string cause = "cannot be opened: " + std::string(std::strerror(ENOENT));
    EXPECT_NE(dump.err.find("x.rep: " + cause + "\n"), std::string::npos) << dump.err;
    EXPECT_NE(scan.err.find("x.rep: unreadable (" + cause + ")\n"), std::string::npos) << scan.err;
}

namespace {

int DumpFifo(void* context)
{
    const auto* tree = static_cast<const TempTree*>(context);
    const CliRun run = RunCommandLine({"dump", tree->Path("pipe.rep")});
    // 0 stands for the expected refusal and 10 for anything else; RunInChild itself gives -1 when
    // the child is stuck.
    return run.status == 1 && run.err.find("pipe.rep: not a regular file\n") != std::string::npos ? 0 : 10;
}

struct LimitedDump {
    std::string output;
    std::vector<std::string> files;
};

// Dumps into a file that may not grow past 2000 bytes.
int DumpWithSizeLimit(void* context)
{
    auto* dump = static_cast<LimitedDump*>(context);
    // Writing past the limit raises SIGXFSZ, which ends the process by default; ignored, the write
    // fails with EFBIG and RunDump gets to handle it.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{2000, 2000};
    // 20 and 21 mark a failed setup, apart from the status 3 the test waits for.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 20;
    std::FILE* out = std::fopen(dump->output.c_str(), "w");
    if (out == nullptr)
        return 21;
    // The pointers lead into dump->files, which must stay unchanged until RunDump returns; there
    // is no command name in front.
    std::vector<char*> argv;
    for (std::string& file : dump->files)
        argv.push_back(file.data());
    std::FILE* err = std::fopen("/dev/null", "w");
    return RunDump(static_cast<int>(argv.size()), argv.data(), out, err);
}

}  // namespace

// A named pipe is refused with the reason, and nothing waits for a writer.
TEST(DumpTest, PipeIsRefusedWithoutBlocking)
{
    TempTree tree;
    ASSERT_EQ(mkfifo(tree.Path("pipe.rep").c_str(), 0600), 0);
    // Opening a pipe for reading can wait until a writer comes, so a dump that did so would hang;
    // the child is killed after 10 seconds instead.
    EXPECT_EQ(RunInChild(10, DumpFifo, &tree), 0);
}

// When the output fills up part way, the lines already written stay whole and
// the line that did not fit leaves nothing behind.
TEST(DumpTest, EachLineWholeOrNotAtAll)
{
    TempTree tree;
    ActionBlockBuilder actions;
    // 39 actions with at least six members each take well over 2000 bytes as JSON, while the small
    // replay's line fits.
    for (uint32_t frame = 1; frame < 40; ++frame)
        actions.At(frame).Select(0, {40});
    tree.File("small.rep", ReplayBuilder().Player(0, "Bob").Build())
        .File("large.rep", ReplayBuilder().Player(0, "Bob").Actions(actions.Bytes()).Build());
    LimitedDump dump{tree.Path("out.jsonl"), {tree.Path("small.rep"), tree.Path("large.rep")}};
    EXPECT_EQ(RunInChild(10, DumpWithSizeLimit, &dump), 3);

    std::ifstream written(dump.output, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    // Had part of the second line stayed, the file would have reached the limit of 2000 bytes.
    ASSERT_LT(text.size(), 2000u);
    EXPECT_EQ(text.back(), '\n');
    const std::vector<JsonValue> lines = JsonLines(text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["path"].text, tree.Path("small.rep"));
}
