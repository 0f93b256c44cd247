#include "TerminalProgress.h"

#include <cstdint>

#include "Console.h"
#include "TerminalText.h"

void TerminalProgress::Hide()
{
    if (drawn)
        std::fputs("\r\033[K", err);
    std::fflush(err);
    visible = drawn = false;
}

void TerminalProgress::SetStatusText(const std::string& text)
{
    status = text;
    // While files are checked a position follows each text; draw then.
    if (range == 0)
        Draw(false);
}

void TerminalProgress::SetProgressRange(int count)
{
    range = count;
    Draw(true);
}

void TerminalProgress::SetProgressPos(int pos)
{
    position = pos;
    Draw(false);
}

void TerminalProgress::Draw(bool force)
{
    if (!visible)
        return;
    // Redraw at most 20 times a second: a terminal is slower than the run.
    auto now = std::chrono::steady_clock::now();
    if (!force && drawn && now - lastDraw < std::chrono::milliseconds(50))
        return;
    lastDraw = now;

    int columns = TerminalColumns(err);
    if (columns <= 0)
        columns = 80;
    std::string line;
    if (range > 0) {
        constexpr int kBar = 24;
        int filled = static_cast<int>(static_cast<int64_t>(position) * kBar / range);
        // Appended piece by piece: GCC 12 warns (-Wrestrict) of overlap that
        // cannot happen in a chain of "+" that starts with a literal.
        line += '[';
        line.append(static_cast<size_t>(filled), '#');
        line.append(static_cast<size_t>(kBar - filled), '.');
        line += "] ";
        line += std::to_string(position);
        line += '/';
        line += std::to_string(range);
        line += ' ';
    }
    // Keep the end of a long path: the file name is what tells files apart.
    std::string text = TerminalText(status);
    size_t room = static_cast<size_t>(columns > 1 ? columns - 1 : 1);
    room = room > line.size() ? room - line.size() : 0;
    if (DisplayWidth(text) > room) {
        // Characters are taken from the end while they fit beside the "...".
        size_t cut = text.size();
        size_t width = 0;
        while (cut > 0 && room >= 3) {
            size_t start = cut - 1;
            while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
                --start;
            const size_t characterWidth = DisplayWidth(std::string_view(text).substr(start, cut - start));
            if (width + characterWidth + 3 > room)
                break;
            width += characterWidth;
            cut = start;
        }
        text = room >= 3 ? "..." + text.substr(cut) : std::string();
    }
    line += text;
    std::fprintf(err, "\r%s\033[K", line.c_str());
    std::fflush(err);
    drawn = true;
}
