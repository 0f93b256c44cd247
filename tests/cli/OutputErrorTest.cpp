/*
 * Checks that output which cannot be written ends in status 3 and exactly one message. Each case
 * pairs a failing stream with a command line; the test writes three replays, puts real paths in
 * place of the placeholders, calls RunCli on the stream and reads the messages back from a
 * temporary file.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Cli.h"
#include "Games.h"
#include "Readers.h"
#include "TempTree.h"

namespace {

enum class Sink {
    kFull,  // a device that is always full
    kClosedPipe  // a pipe whose reader is gone
};

struct OutputCase {
    Sink sink;
    std::vector<std::string> arguments;  // "@" stands for the folder of games, "%" for one game
};

class OutputErrorTest : public ::testing::TestWithParam<OutputCase> {
protected:
    // By default, writing to a pipe without a reader kills the process, here the whole test run.
    // With the signal ignored the write fails with EPIPE instead.
    static void SetUpTestSuite() { signal(SIGPIPE, SIG_IGN); }
};

std::FILE* OpenSink(Sink sink)
{
    if (sink == Sink::kFull)
        return std::fopen("/dev/full", "w");
    int ends[2];
    if (pipe(ends) != 0)
        return nullptr;
    // With the only read end closed before anything is written, every write to the other end
    // fails.
    close(ends[0]);
    return fdopen(ends[1], "w");
}

void PrintTo(const OutputCase& c, std::ostream* os)
{
    *os << (c.sink == Sink::kFull ? "full:" : "closed:");
    for (const std::string& argument : c.arguments)
        *os << ' ' << argument;
}

const OutputCase kOutputCases[] = {
    {Sink::kFull, {"scan", "@"}},
    {Sink::kFull, {"scan", "-f", "json", "@"}},
    {Sink::kFull, {"scan", "-f", "csv", "@"}},
    {Sink::kFull, {"scan", "--help"}},
    {Sink::kFull, {"dump", "%"}},
    {Sink::kFull, {"dump", "%", "%", "%"}},
    {Sink::kFull, {"dump", "--help"}},
    {Sink::kFull, {"--version"}},
    {Sink::kFull, {"help", "scan"}},
    {Sink::kClosedPipe, {"scan", "@"}},
    {Sink::kClosedPipe, {"scan", "-f", "json", "@"}},
    {Sink::kClosedPipe, {"scan", "-f", "csv", "@"}},
    {Sink::kClosedPipe, {"dump", "%"}},
};

}  // namespace

TEST_P(OutputErrorTest, LostOutputGivesStatus3AndOneLine)
{
    TempTree tree;
    // Enough rows that the JSON writer hands over more than one buffer.
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i)
        names.push_back("Player" + std::to_string(i));
    for (int game = 0; game < 3; ++game)
        tree.File("games/g" + std::to_string(game) + ".rep", SuspiciousGame(names));

    std::vector<std::string> words = {"varnsight-cli"};
    for (const std::string& argument : GetParam().arguments)
        words.push_back(argument == "@" ? tree.Path("games") : argument == "%" ? tree.Path("games/g0.rep") : argument);
    // These pointers lead into the strings of words, so words must not grow or change from here
    // until RunCli returns.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());

    std::FILE* out = OpenSink(GetParam().sink);
    ASSERT_NE(out, nullptr);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), std::fclose);
    const int status = RunCli(static_cast<int>(argv.size()), argv.data(), out, err.get());
    // Short output can sit in the stream's buffer until it is flushed. The status was taken before
    // this close, so RunCli must have met the error itself for the test to pass.
    std::fclose(out);
    const std::string messages = ReadAll(err.get());
    EXPECT_EQ(status, 3) << messages;
    EXPECT_NE(messages.find("could not be written"), std::string::npos) << messages;
    size_t lines = 0;
    // Counts occurrences of the message, so a dump of three files that complained once per file
    // would fail.
    for (size_t at = messages.find("could not be written"); at != std::string::npos;
         at = messages.find("could not be written", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << messages;
}

INSTANTIATE_TEST_SUITE_P(Sinks, OutputErrorTest, ::testing::ValuesIn(kOutputCases));
