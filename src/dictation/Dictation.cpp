/*
 * Takes speech from the microphone to text through the phases Starting, Recording, Transcribing
 * and back to Idle. start() launches open(), which hands the live recorder to tick(); tick()
 * updates the seconds and the meter and calls finish() at the longest length, and finish()
 * launches transcribe(), which ends in heard or problem. m_generation ties each asynchronous step
 * to its attempt: cancel() raises it, so a step that resumes late disposes of its own recording
 * and leaves the controller alone.
 */
#include "dictation/Dictation.h"

#include "dictation/GroqClient.h"
#include "dictation/MicrophoneError.h"
#include "openai/APIError.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
constexpr std::chrono::milliseconds tickInterval{33};
// The meter is redrawn about ten times a second, however often it is sampled.
constexpr double levelPushInterval = 0.1;
// Shorter recordings are taps, not speech; they are not worth a request.
constexpr double shortestRecording = 0.6;

// Turns decibels into a meter level: the amplitude ratio times four, capped at 1. For example -20
// dB gives 0.1 * 4 = 0.4, and anything above about -12 dB shows as full.
double meterLevel(double averagePower)
{
    return std::min(1.0, std::pow(10.0, averagePower / 20.0) * 4.0);
}
} // namespace

Dictation::Dictation(std::shared_ptr<Microphone> microphone, QObject *parent)
    : QObject(parent), m_microphone(std::move(microphone))
{
}

Dictation::~Dictation() { cancel(); }

void Dictation::start()
{
    const qint64 attempt = ++m_generation;
    // Set before launching, because open() runs up to its first suspension inside launch() and may
    // already move the phase on.
    setPhase(Phase::Starting);
    m_work = TaskHandle::launch([this, attempt, microphone = m_microphone](CancelToken token) {
        return open(attempt, microphone, token);
    });
}

QCoro::Task<> Dictation::open(qint64 attempt, std::shared_ptr<Microphone> microphone, CancelToken token)
{
    std::unique_ptr<Recording> recording;
    try {
        recording = co_await microphone->start();
    } catch (...) {
        // The token comes first: once it is cancelled, m_generation may belong to a destroyed
        // controller and must not be read.
        if (token.isCancelled() || m_generation != attempt)
            co_return;
        setPhase(Phase::Idle);
        emit problem(problemText(std::current_exception()));
        co_return;
    }
    // A cancelled attempt may have taken its controller with it: only the locals are safe here.
    if (token.isCancelled() || m_generation != attempt) {
        recording->stop();
        recording->deleteRecording();
        microphone->endSession();
        co_return;
    }
    m_recorder = std::move(recording);
    setSeconds(0);
    // A full row of zeros lets tick() drop the oldest level for each new one, keeping the count
    // fixed.
    setLevels(QList<double>(levelCount, 0.0));
    m_openedAt = m_clock();
    setPhase(Phase::Recording);
    m_ticker.cancel();
    m_ticker = TaskHandle::launch([this](CancelToken tickerToken) { return tick(tickerToken); });
}

QCoro::Task<> Dictation::tick(CancelToken token)
{
    double peak = 0.0;
    auto lastPush = m_clock();
    while (!token.isCancelled() && m_phase == Phase::Recording && m_recorder) {
        const double elapsed = secondsSince(m_openedAt);
        setSeconds(int(elapsed));
        // Keeps the loudest sample since the last push, so a short sound between redraws still
        // shows.
        peak = std::max({peak, meterLevel(m_recorder->averagePower()), 0.0});
        if (secondsSince(lastPush) >= levelPushInterval) {
            QList<double> levels = m_levels;
            levels.removeFirst();
            levels.append(peak);
            setLevels(std::move(levels));
            lastPush = m_clock();
            peak = 0.0;
        }
        if (elapsed >= double(longestRecording.count())) {
            finish();
            co_return;
        }
        // Cancelling throws out of this wait, so the loop condition is not evaluated again on a
        // controller that may be gone.
        co_await sleepFor(tickInterval, token);
    }
}

void Dictation::finish()
{
    if (m_phase != Phase::Recording || !m_recorder)
        return;
    const qint64 attempt = m_generation;
    const double duration = secondsSince(m_openedAt);
    m_ticker.cancel();
    // Taking the recorder out leaves cancel() nothing to delete; from here transcribe() removes
    // the file.
    const std::unique_ptr<Recording> recording = std::move(m_recorder);
    m_transcribingSince = QDateTime::currentDateTimeUtc();
    emit transcribingSinceChanged();
    setPhase(Phase::Transcribing);
    recording->stop();
    m_microphone->endSession();
    m_work = TaskHandle::launch([this, attempt, duration, key = m_groqKey, url = recording->url()](CancelToken token) {
        return transcribe(attempt, duration, key, url, token);
    });
}

QCoro::Task<> Dictation::transcribe(qint64 attempt, double duration, QString key, QString url, CancelToken token)
{
    QString transcript;
    QString problemText;
    if (duration < shortestRecording) {
        problemText = tr("Nothing was heard.");
    } else {
        try {
            const GroqClient client(key);
            transcript = co_await client.transcribe(url, transcriptionLanguage(QLocale().uiLanguages()), token);
            if (transcript.isEmpty())
                problemText = tr("Nothing was heard.");
        } catch (...) {
            // A cancellation lands here too; its text is dropped by the check that follows the
            // file removal.
            problemText = Dictation::problemText(std::current_exception());
        }
    }
    QFile::remove(url);
    // Cancelling may have destroyed the controller; nothing of it is touched then.
    if (token.isCancelled() || m_generation != attempt)
        co_return;
    // Idle comes before the result, so a receiver of either signal finds the controller ready for
    // a new start().
    setPhase(Phase::Idle);
    if (problemText.isEmpty())
        emit heard(transcript);
    else
        emit problem(problemText);
}

void Dictation::cancel()
{
    // Raised before the tokens are cancelled, so a step that this wakes already finds itself
    // stale.
    ++m_generation;
    m_work.cancel();
    m_ticker.cancel();
    if (const std::unique_ptr<Recording> recording = std::move(m_recorder)) {
        recording->stop();
        recording->deleteRecording();
        m_microphone->endSession();
    }
    setPhase(Phase::Idle);
}

// Only the first preference counts: es-MX then en gives es, en-US then es gives en, and an empty
// list gives en.
QString Dictation::transcriptionLanguage(const QStringList &preferredLanguages)
{
    return !preferredLanguages.isEmpty() && preferredLanguages.first().startsWith("es"_L1) ? u"es"_s : u"en"_s;
}

QString Dictation::problemText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MicrophoneError &microphoneError) {
        return microphoneError.description();
    } catch (const APIError &apiError) {
        switch (apiError.status) {
        case 0: return tr("Couldn't reach Groq. Check your connection and try again.");
        case 401: return tr("Groq rejected the API key. Change it in Settings.");
        case 413: return tr("The recording is too long.");
        case 429: return tr("Groq asks you to wait: your API key has reached its usage limit for now.");
        default: return apiError.message;
        }
    } catch (...) {
        return tr("Something went wrong.");
    }
}

void Dictation::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void Dictation::setSeconds(int seconds)
{
    // tick() passes the same whole second many times over, so this test leaves one signal per
    // change.
    if (seconds == m_seconds)
        return;
    m_seconds = seconds;
    emit secondsChanged();
}

void Dictation::setLevels(QList<double> levels)
{
    m_levels = std::move(levels);
    emit levelsChanged();
}

double Dictation::secondsSince(std::chrono::steady_clock::time_point start) const
{
    return std::chrono::duration<double>(m_clock() - start).count();
}
