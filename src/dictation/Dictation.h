#pragma once

#include "core/Task.h"
#include "dictation/Microphone.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

// Runs one dictation at a time for the composer: opens the microphone, keeps a clock and a
// level meter while the user speaks, stops on request or after three minutes, has Groq
// transcribe the recording and reports the text (heard) or a one-line problem text (problem).
// Exactly one of the two signals ends every attempt that was not cancelled, after phase has
// returned to Idle. Lives on the main thread; every task it starts runs there too.
class Dictation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(int seconds READ seconds NOTIFY secondsChanged)
    Q_PROPERTY(QDateTime transcribingSince READ transcribingSince NOTIFY transcribingSinceChanged)
    Q_PROPERTY(QList<double> levels READ levels NOTIFY levelsChanged)

public:
    enum class Phase {
        Idle,
        Starting,
        Recording,
        Transcribing
    };
    Q_ENUM(Phase)

    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr int levelCount = 60;
    static constexpr std::chrono::seconds longestRecording{180};

    explicit Dictation(std::shared_ptr<Microphone> microphone, QObject *parent = nullptr);
    // Abandons whatever is going on, as cancel() does.
    ~Dictation() override;

    Phase phase() const { return m_phase; }
    int seconds() const { return m_seconds; }
    QDateTime transcribingSince() const { return m_transcribingSince; }
    QList<double> levels() const { return m_levels; }

    // The Groq key for the next attempt; the owner sets a non-empty one before start().
    void setGroqKey(const QString &key) { m_groqKey = key; }

    // Begins a new attempt; the owner offers it only in Idle.
    Q_INVOKABLE void start();
    // Stops recording and transcribes; does nothing unless recording.
    Q_INVOKABLE void finish();
    // Abandons the attempt in any phase and returns to Idle without a signal.
    Q_INVOKABLE void cancel();

    // "es" when the user's first preferred language is Spanish, else "en".
    static QString transcriptionLanguage(const QStringList &preferredLanguages);
    // What the user is told when an attempt failed with this error.
    static QString problemText(std::exception_ptr error);

    // Tests drive the clock that measures recordings; the app uses the monotonic clock.
    void setClockForTesting(Clock clock) { m_clock = std::move(clock); }

signals:
    void phaseChanged();
    void secondsChanged();
    void transcribingSinceChanged();
    void levelsChanged();
    void heard(const QString &transcript);
    void problem(const QString &text);

private:
    QCoro::Task<> open(qint64 attempt, std::shared_ptr<Microphone> microphone, CancelToken token);
    QCoro::Task<> tick(CancelToken token);
    QCoro::Task<> transcribe(qint64 attempt, double duration, QString key, QString url, CancelToken token);

    void setPhase(Phase phase);
    void setSeconds(int seconds);
    void setLevels(QList<double> levels);
    double secondsSince(std::chrono::steady_clock::time_point start) const;

    std::shared_ptr<Microphone> m_microphone;
    Clock m_clock = [] { return std::chrono::steady_clock::now(); };
    Phase m_phase = Phase::Idle;
    int m_seconds = 0;
    QDateTime m_transcribingSince = QDateTime::currentDateTimeUtc();
    QList<double> m_levels = QList<double>(levelCount, 0.0);
    std::unique_ptr<Recording> m_recorder;
    TaskHandle m_work;
    TaskHandle m_ticker;
    std::chrono::steady_clock::time_point m_openedAt = m_clock();
    qint64 m_generation = 0;
    QString m_groqKey;
};
