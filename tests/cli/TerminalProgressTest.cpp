#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Readers.h"
#include "TerminalProgress.h"
#include "TerminalText.h"

namespace {

// What the bar draws for one status text (a stream that is no terminal is 80
// columns wide).
std::string Drawn(const std::string& status)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), std::fclose);
    TerminalProgress progress(err.get());
    progress.Show();
    progress.SetStatusText(status);
    return ReadAll(err.get());
}

}  // namespace

// A folder name may hold an escape sequence that would set the terminal's
// title, or a line break that would scroll the bar: only the bar's own
// "\r" and "\033[K" reach the terminal.
TEST(TerminalProgressTest, StatusReachesTheTerminalEscaped)
{
    const std::string drawn = Drawn("Checking /r/\x1b]0;owned\x07/a\nb\r.rep");
    EXPECT_EQ(drawn, "\r" + TerminalText("Checking /r/\x1b]0;owned\x07/a\nb\r.rep") + "\033[K");
    EXPECT_EQ(drawn, "\rChecking /r/\\x1b]0;owned\\x07/a\\nb\\r.rep\033[K");
}

// A long path keeps its end, and the line never passes the last column even
// with wide characters.
TEST(TerminalProgressTest, LongPathKeepsItsEndWithinTheWidth)
{
    std::string path = "Checking /";
    for (int i = 0; i < 40; ++i)
        path += "\xed\x95\x9c";
    path += "/game.rep";
    const std::string drawn = Drawn(path);
    ASSERT_GE(drawn.size(), 4u);
    const std::string line = drawn.substr(1, drawn.size() - 4);
    EXPECT_EQ(line.rfind("...", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 9), "/game.rep");
    EXPECT_LE(DisplayWidth(line), 79u);
    EXPECT_GE(DisplayWidth(line), 78u);
}
