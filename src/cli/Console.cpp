/*
 * Keeps result output on one stream and messages and progress on the other. Any write first ends a
 * running progress display so its line is not mixed with text: Err always does, while Out and
 * OutBytes do so only on a terminal, where the bar has no line end yet. BeginProgress, Progress
 * and EndProgress share label_, percent_ and inProgress_, and Draw renders them as a redrawn bar
 * or as a plain line per tenth.
 */
#include "Console.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
constexpr int kBarWidth = 30;
} // namespace

Console::Console(std::FILE* out, std::FILE* err, bool errIsTerminal)
    : out_(out), err_(err), terminal_(errIsTerminal)
{
}

void Console::Write(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    // Flushed at once so that progress and messages appear in the order they are written.
    std::fflush(stream);
}

void Console::Out(const QString& line)
{
    if (inProgress_ && terminal_)
        EndProgress();
    Write(out_, line + QLatin1Char('\n'));
}

void Console::Err(const QString& text)
{
    if (inProgress_)
        EndProgress();
    Write(err_, text + QLatin1Char('\n'));
}

bool Console::OutBytes(const QByteArray& bytes, QString& reason)
{
    if (inProgress_ && terminal_)
        EndProgress();
    // Cleared so that a stale errno from earlier calls is not reported; when the failure leaves
    // errno at 0, EIO's text is given instead.
    errno = 0;
    const size_t written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out_);
    if (std::fflush(out_) == 0 && written == static_cast<size_t>(bytes.size()))
        return true;
    reason = QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : EIO));
    return false;
}

int Console::Percent(long long done, long long total)
{
    // A zero or negative total counts as finished, which also avoids dividing by zero.
    if (total <= 0)
        return 100;
    // For example, 3 done of 8 gives 300 / 8 = 37; a done beyond total is clamped to 100.
    return static_cast<int>(std::clamp<long long>(done * 100 / total, 0, 100));
}

void Console::BeginProgress(const QString& label)
{
    // Starting again while a display runs finishes the old one first, so two labels never share a
    // line.
    if (inProgress_)
        EndProgress();
    inProgress_ = true;
    label_ = label;
    percent_ = 0;
    Draw();
}

void Console::Progress(int percent)
{
    // Ignored after EndProgress, including the implicit end caused by Err on a non-terminal.
    if (!inProgress_)
        return;
    percent = std::clamp(percent, 0, 100);
    if (terminal_) {
        // The same percentage does not redraw the terminal bar.
        if (percent == percent_)
            return;
        percent_ = percent;
        Draw();
        return;
    }
    // One line for each tenth reached; a jump over several prints the last.
    if (percent / 10 == percent_ / 10)
        return;
    percent_ = percent;
    Draw();
}

void Console::Draw()
{
    if (!terminal_) {
        // The percentage is rounded down to its tenth, so 47 prints as 40.
        Write(err_, QStringLiteral("%1 %2%\n").arg(label_).arg(percent_ / 10 * 10));
        return;
    }
    // For example, 47 % fills 47 * 30 / 100 = 14 of the 30 cells.
    const int filled = percent_ * kBarWidth / 100;
    const QString bar = QString(filled, QLatin1Char('#')) + QString(kBarWidth - filled, QLatin1Char(' '));
    // Carriage return and erase to the end of the line: the bar redraws itself.
    Write(err_, QStringLiteral("\r\x1b[K%1 [%2] %3%").arg(label_, bar).arg(percent_, 3));
}

void Console::EndProgress()
{
    if (!inProgress_)
        return;
    inProgress_ = false;
    // Only the terminal bar lacks a line end; plain progress lines already end with one.
    if (terminal_)
        Write(err_, QStringLiteral("\n"));
}
