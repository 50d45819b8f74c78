/*
 * Two commands that turn speech into text on standard output, one from an audio file and one from
 * the microphone. The file command is a single awaited request. The microphone command is driven
 * by signals: handlers record the outcome in locals of the coroutine and start a zero-length
 * timer, and the coroutine sleeps until that timer fires. Both need a Groq key and throw
 * CommandError for bad arguments or a missing key, while failures of the work itself are printed
 * here and become the exit status.
 */
#include "app/TovanirChatApp.h"
#include "cli/Command.h"
#include "cli/Terminal.h"
#include "dictation/Dictation.h"
#include "dictation/GroqClient.h"
#include "dictation/SystemMicrophone.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QFileInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTimer>

#include <cstring>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString text(const char *english) { return QCoreApplication::translate("DictationCommands", english); }

// Reads the key from the settings, which main has filled from the key store and the environment
// before the command body runs.
QString requireGroqKey(const CommandContext &context)
{
    const QString key = context.app.settings()->groqKey();
    if (key.isEmpty())
        throw CommandError(text("No Groq API key is set. Run \u201ctovanir groq-key set\u201d, or set GROQ_API_KEY."));
    return key;
}

// Minutes are not padded and seconds are padded to two digits, so 65 gives 1:05 and 600 gives
// 10:00.
QString clock(int seconds) { return u"%1:%2"_s.arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0')); }

// The newest levels as a bar of block characters, as wide as the terminal allows.
QString meter(const QList<double> &levels, int width)
{
    // Nine steps, from a space for silence to a full block. A level of 0.5 becomes index 4 (0.5 *
    // 8), and levels outside 0 to 1 are clamped to the ends.
    static const QString blocks = u" \u2581\u2582\u2583\u2584\u2585\u2586\u2587\u2588"_s;
    QString bar;
    // With 100 levels and a width of 40 the bar starts at level 60; with fewer levels than the
    // width it is simply shorter.
    for (const double level : levels.mid(std::max<qsizetype>(0, levels.size() - width)))
        bar += blocks.at(std::clamp(int(std::lround(level * (blocks.size() - 1))), 0, int(blocks.size() - 1)));
    return bar;
}

QCoro::Task<int> transcribe(CommandContext &context, QStringList arguments)
{
    if (arguments.size() != 1)
        throw CommandError(text("transcribe takes one audio file."));
    const QString key = requireGroqKey(context);
    const QString file = arguments.first();
    // Checked before the request so that a wrong path is reported as a user error and not as a
    // failed transcription.
    if (!QFileInfo(file).isFile())
        throw CommandError(text("Can't open the audio file %1.").arg(file));
    try {
        const QString transcript = co_await GroqClient(key).transcribe(
            file, Dictation::transcriptionLanguage(QLocale().uiLanguages()));
        // An empty transcript counts as a failure, and standard output stays empty so a script can
        // tell it from real text.
        if (transcript.isEmpty()) {
            context.terminal.printError(QCoreApplication::translate("Dictation", "Nothing was heard."));
            co_return ExitStatus::failed;
        }
        context.terminal.print(transcript);
        co_return ExitStatus::done;
    } catch (...) {
        // Dictation turns whatever was thrown into the message, so the command words failures
        // through the same function as the dictation code.
        context.terminal.printError(Dictation::problemText(std::current_exception()));
    }
    co_return ExitStatus::failed;
}

QCoro::Task<int> dictate(CommandContext &context, QStringList arguments)
{
    if (!arguments.isEmpty())
        throw CommandError(text("dictate takes no arguments."));
    Terminal &terminal = context.terminal;
    // Declared before the timer and the notifier, so it is destroyed after them. The handlers
    // below use the timer as their context object and are disconnected before dictation goes away.
    Dictation dictation(std::make_shared<SystemMicrophone>());
    dictation.setGroqKey(requireGroqKey(context));

    // Fired once the attempt has ended one way or the other.
    QTimer ended;
    // The timer is started with 0 instead of resuming the coroutine directly. It can only fire
    // from the event loop, so an outcome reported already during start() is still caught by the
    // co_await further down.
    ended.setSingleShot(true);
    QString transcript;
    QString problem;
    bool cancelled = false;
    QObject::connect(&dictation, &Dictation::heard, &ended, [&](const QString &heard) {
        transcript = heard;
        ended.start(0);
    });
    QObject::connect(&dictation, &Dictation::problem, &ended, [&](const QString &text) {
        problem = text;
        ended.start(0);
    });
    // Ctrl-C now cancels the recording instead of ending the process, which lets the status line
    // be cleared and exit status 130 be returned.
    terminal.catchInterrupts();
    QObject::connect(&terminal, &Terminal::interrupted, &ended, [&] {
        cancelled = true;
        dictation.cancel();
        ended.start(0);
    });

    // A line on standard input, or its end, finishes the recording.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &dictation, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // Input is read in pieces of up to 256 bytes and thrown away until a line feed turns up.
        // Zero means end of input and a negative result an error; both finish the recording too,
        // and are tested first so the cast to size_t never sees a negative number.
        if (got <= 0 || std::memchr(buffer, '\n', size_t(got))) {
            // At end of input the descriptor stays readable, so an enabled notifier would keep
            // firing.
            input.setEnabled(false);
            dictation.finish();
        }
    });
    // Off until the Recording phase, so Enter pressed while the microphone is opening does not
    // finish a recording that has not begun.
    input.setEnabled(false);

    const auto showStatus = [&] {
        switch (dictation.phase()) {
        case Dictation::Phase::Starting:
            terminal.setStatus(text("Opening the microphone\u2026"));
            break;
        case Dictation::Phase::Recording:
            // Without a live status line, whoever drives us learns once that we listen.
            if (!input.isEnabled() && !terminal.errorIsTerminal())
                terminal.printError(text("Recording. Press Enter to finish."));
            // Enabling the notifier also marks that recording was announced, which keeps the
            // message above from repeating at each update of the seconds or levels.
            input.setEnabled(true);
            terminal.setStatus(u"\u25cf "_s + clock(dictation.seconds()) + u' '
                               + meter(dictation.levels(), std::clamp(terminal.width() - 40, 10, 60))
                               + u"  "_s + text("Enter finishes, Ctrl-C cancels"));
            break;
        case Dictation::Phase::Transcribing:
            terminal.setStatus(text("Transcribing\u2026"));
            break;
        case Dictation::Phase::Idle:
            terminal.clearStatus();
            break;
        }
    };
    QObject::connect(&dictation, &Dictation::phaseChanged, &ended, showStatus);
    QObject::connect(&dictation, &Dictation::secondsChanged, &ended, showStatus);
    QObject::connect(&dictation, &Dictation::levelsChanged, &ended, showStatus);

    // Comes after all the connections, so no signal of the attempt is missed.
    dictation.start();
    co_await qCoro(&ended, &QTimer::timeout);
    terminal.clearStatus();
    // Tested before the problem text, so a cancelled attempt exits with 130 even if a problem was
    // reported as well.
    if (cancelled)
        co_return ExitStatus::stopped;
    if (!problem.isEmpty()) {
        terminal.printError(problem);
        co_return ExitStatus::failed;
    }
    terminal.print(transcript);
    co_return ExitStatus::done;
}

} // namespace

QList<Command> dictationCommands()
{
    return {
        {{u"transcribe"_s}, u"transcribe FILE                 transcribe an audio file with Groq"_s, transcribe, KeyUse::Needed},
        {{u"dictate"_s}, u"dictate                         record the microphone and print what was said"_s, dictate, KeyUse::Needed},
    };
}
