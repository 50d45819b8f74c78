/*
 * Keeps ordinary output, errors and one rewritable status line from getting mixed up on the same
 * screen. Each print first erases the status line, and a flag remembers whether there is one to
 * erase. Ctrl-C travels from the signal handler through a pipe to a notifier on the event loop,
 * which emits it as a Qt signal.
 */
#include "cli/Terminal.h"

#include "core/Utf8.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
int interruptPipe[2] = {-1, -1};

// Runs as a signal handler, where very little may be called; write() is allowed, while Qt calls
// and memory allocation are not.
void onInterrupt(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(interruptPipe[1], &byte, 1);
}

// Writes the text, then the ending. `show` prints megabytes: its line feed goes into the
// encoded bytes, which have room for it, instead of into a copy of the text.
void writeTo(FILE *stream, QStringView text, QByteArrayView ending = {})
{
    QByteArray bytes;
    appendUtf8(bytes, text);
    bytes += ending;
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // Flushed at once, so that stdout and stderr appear in the order they were written and a
    // status without a line feed shows up.
    std::fflush(stream);
}
} // namespace

Terminal::Terminal(QObject *parent)
    : QObject(parent), m_stdoutTty(::isatty(STDOUT_FILENO)), m_stderrTty(::isatty(STDERR_FILENO))
{
}

Terminal::~Terminal() { clearStatus(); }

int Terminal::width() const
{
    winsize size{};
    // Falls back to 80 when stdout is not a terminal, the query fails or the terminal reports 0
    // columns.
    if (m_stdoutTty && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

void Terminal::print(const QString &text)
{
    clearStatus();
    writeTo(stdout, text, "\n");
}

void Terminal::printError(const QString &text)
{
    clearStatus();
    writeTo(stderr, text, "\n");
}

void Terminal::setStatus(const QString &text)
{
    if (!m_stderrTty)
        return;
    // Returns to the first column and erases to the end of the line, so a shorter text leaves no
    // remains of a longer one.
    writeTo(stderr, QStringLiteral("\r\033[K") + text);
    m_statusShown = true;
}

void Terminal::clearStatus()
{
    // The flag is set only when stderr is a terminal, so these control characters never end up in
    // a redirected stderr.
    if (!m_statusShown)
        return;
    writeTo(stderr, QStringLiteral("\r\033[K"));
    m_statusShown = false;
}

QString Terminal::readSecret(const QString &prompt)
{
    const bool inputTty = ::isatty(STDIN_FILENO);
    termios saved{};
    if (inputTty) {
        writeTo(stderr, prompt);
        ::tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (inputTty) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The user's Enter was not echoed, so the line is ended here.
        writeTo(stderr, QStringLiteral("\n"));
    }
    return QString::fromStdString(line);
}

void Terminal::catchInterrupts()
{
    // Commands may call this more than once; the pipe and the handler are set up a single time.
    if (m_interruptNotifier)
        return;
    if (::pipe(interruptPipe) != 0)
        return;
    // The pipe and its reader exist before the handler is installed, so the handler has a valid
    // descriptor to write to. If the pipe can't be made, Ctrl-C keeps ending the process.
    m_interruptNotifier = new QSocketNotifier(interruptPipe[0], QSocketNotifier::Read, this);
    connect(m_interruptNotifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        [[maybe_unused]] const auto read = ::read(interruptPipe[0], &byte, 1);
        emit interrupted();
    });
    struct sigaction action
    {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // Lets system calls such as a blocking read resume after Ctrl-C where the system supports it,
    // instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
}
