/*
 * Shows the progress of a reply until it is finished, then prints the result and picks the exit
 * status. The two steps are separate calls: the flag that followReply returns is handed to
 * printReply, which needs it to tell a stop by the user from another cancellation.
 */
#include "cli/ReplyFollower.h"

#include "cli/Command.h"
#include "cli/Terminal.h"
#include "markdown/TerminalMarkdown.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>

namespace {
QString text(const char *english) { return QCoreApplication::translate("ReplyFollower", english); }

QString workingLine(const Message &reply)
{
    // Whole seconds, rounded down, so 12.9 shows as 12s. The lower bound of 0 covers a start time
    // that lies ahead of the clock.
    const double elapsed = TimePoint::now().secondsSince2001 - reply.startedAt.secondsSince2001;
    const QString title = reply.phase == Message::Phase::Image ? text("Creating image") : text("Thinking");
    return title + u' ' + QString::number(std::max<qint64>(0, qint64(std::trunc(elapsed)))) + u's';
}
} // namespace

QCoro::Task<bool> followReply(Terminal &terminalParameter, std::function<std::optional<Message>()> currentParameter,
                              std::function<void()> stopParameter, std::function<QCoro::Task<>()> waitUntilIdle)
{
    // The lambdas capture locals only: GCC 12 binds a by-reference capture of a coroutine
    // parameter to the caller's copy, which is gone after the first suspension.
    Terminal &terminal = terminalParameter;
    const auto current = std::move(currentParameter);
    const auto stop = std::move(stopParameter);
    bool stoppedByUser = false;
    QTimer ticker;
    const auto show = [&] {
        // When there is no reply, or it is no longer pending, the last status line is left as it
        // is until the end of the wait clears it.
        if (const std::optional<Message> reply = current(); reply && reply->isPendingReply())
            terminal.setStatus(workingLine(*reply));
    };
    QObject::connect(&ticker, &QTimer::timeout, show);
    ticker.start(250);
    // The ticker first fires after 250 ms, so the line is drawn once by hand.
    show();
    terminal.catchInterrupts();
    const QMetaObject::Connection interrupt = QObject::connect(&terminal, &Terminal::interrupted, [&] {
        stoppedByUser = true;
        // Only asks for the stop. The coroutine still waits until the host is idle, so the caller
        // sees the reply in its final state.
        stop();
    });
    co_await waitUntilIdle();
    // This connection has no context object to end it, and the lambda refers to locals of this
    // coroutine, so it must be gone before they are.
    QObject::disconnect(interrupt);
    terminal.clearStatus();
    co_return stoppedByUser;
}

int printReply(Terminal &terminal, const Message &reply, bool stoppedByUser)
{
    // Scripts get the text exactly; a terminal never gets the model's control characters.
    if (!reply.text.isEmpty())
        terminal.print(terminal.outputIsTerminal() ? terminalSafeText(reply.text) : reply.text);
    for (const GeneratedImage &image : reply.images)
        terminal.print(image.full.path());
    switch (reply.status) {
    case Message::Status::Done:
        if (reply.notice)
            terminal.printError(*reply.notice);
        return ExitStatus::done;
    case Message::Status::Failed:
        terminal.printError(reply.error ? terminalSafeText(reply.error->message) : text("Something went wrong."));
        return ExitStatus::failed;
    case Message::Status::Cancelled:
        terminal.printError(text("Stopped."));
        // 130 is kept for Ctrl-C in this process; a reply cancelled in another way counts as a
        // failure.
        return stoppedByUser ? ExitStatus::stopped : ExitStatus::failed;
    case Message::Status::Pending:
        break;
    }
    terminal.printError(text("The reply is still being written."));
    return ExitStatus::failed;
}
