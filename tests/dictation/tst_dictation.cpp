#include "StandIn.h"
#include "TestEnvironment.h"
#include "dictation/Dictation.h"
#include "dictation/MicrophoneError.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QUuid>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A microphone that records nothing: each recording is a small file in the temp folder, and
// everything done to it is counted.
class FakeMicrophone : public QObject, public Microphone
{
    Q_OBJECT
public:
    // While true, start() stays suspended until release() is called, so a test can act in the
    // middle of opening.
    bool holdOpening = false;
    // When set, start() throws a copy of it and creates no recording and no file.
    std::optional<MicrophoneError> failure;
    // Read by a recording at each averagePower() call, so a change also reaches a recording
    // already under way. The default is the value the meter test treats as silence.
    double power = -160.0;
    // The counters live here and not in the recording, because start() gives the recording away
    // and it may be gone by the time a test looks.
    int stops = 0;
    int deletions = 0;
    int endedSessions = 0;
    // Paths in order of creation. They stay listed after the files are removed, so a test can
    // check that a file is gone.
    QStringList files;

    QCoro::Task<std::unique_ptr<Recording>> start() override
    {
        // The wait comes before the failure check and before the file is made, so a held start has
        // nothing on disk until it is released.
        if (holdOpening)
            co_await qCoro(this, &FakeMicrophone::released);
        if (failure)
            throw *failure;
        co_return std::make_unique<FakeRecording>(this);
    }

    void endSession() override { ++endedSessions; }
    void release() { emit released(); }

signals:
    void released();

private:
    class FakeRecording : public Recording
    {
    public:
        explicit FakeRecording(FakeMicrophone *microphone)
            : m_microphone(microphone),
              m_url(QDir(TestEnvironment::current().tempPath())
                        .filePath(u"dictation-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u".m4a"_s))
        {
            QFile file(m_url);
            // The text is ten bytes long, so another count means a failed or short write. It need
            // not be real audio, since the server is told its transcript beforehand.
            if (!file.open(QIODevice::WriteOnly) || file.write("fake audio") != 10)
                qFatal("cannot write the fake recording");
            m_microphone->files.append(m_url);
        }
        QString url() const override { return m_url; }
        double averagePower() override { return m_microphone->power; }
        void stop() override { ++m_microphone->stops; }
        void deleteRecording() override
        {
            // Counted apart from the file's absence. After a finished dictation the file is gone
            // but this count is still 0, while a cancelled recording raises it to 1, which tells
            // the two ways of removal apart.
            ++m_microphone->deletions;
            QFile::remove(m_url);
        }

    private:
        // Not owned. The recording reads and counts through this pointer, so the microphone has to
        // outlive it.
        FakeMicrophone *m_microphone;
        QString m_url;
    };
};

} // namespace

class DictationTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<StandIn> m_standIn;
    // Handed to the Dictation in init and kept here as well, so that a test can steer the
    // microphone and read its counters during an attempt.
    std::shared_ptr<FakeMicrophone> m_microphone;
    std::unique_ptr<Dictation> m_dictation;
    // The time the Dictation sees. After init it stands still until a test adds to it.
    std::chrono::steady_clock::time_point m_now;
    // An attempt that runs to its end adds one entry to one of these two spies; a cancelled
    // attempt adds none to either.
    std::unique_ptr<QSignalSpy> m_heard;
    std::unique_ptr<QSignalSpy> m_problems;

    QList<QJsonObject> transcriptionRequests() const
    {
        return m_standIn->requests(u"POST"_s, u"/openai/v1/audio/transcriptions"_s);
    }

    // Starts an attempt and waits until it records.
    void startRecording()
    {
        m_dictation->start();
        // Opening the microphone is asynchronous, so the phase passes through Starting first and
        // has to be waited for.
        QTRY_COMPARE(m_dictation->phase(), Dictation::Phase::Recording);
    }

    // Records for the given time on the test's clock, then stops and waits for the outcome.
    void dictate(std::chrono::milliseconds length)
    {
        startRecording();
        // The clock moves before finish(), because the length of the recording at that moment
        // decides whether it is sent.
        m_now += length;
        m_dictation->finish();
        // Either signal ends the wait, so the helper serves dictations that succeed and those that
        // fail.
        QTRY_COMPARE(m_heard->size() + m_problems->size(), 1);
    }

    // Gives an empty string when nothing was reported, so a failed comparison shows the missing
    // text and first() is not called on an empty list.
    QString problem() const { return m_problems->isEmpty() ? QString() : m_problems->first().first().toString(); }

private slots:
    void init()
    {
        m_standIn = std::make_unique<StandIn>(QStringList{u"--transcript"_s, u"Call the plumber."_s});
        m_standIn->exportBaseUrls();
        m_microphone = std::make_shared<FakeMicrophone>();
        m_dictation = std::make_unique<Dictation>(m_microphone);
        m_now = std::chrono::steady_clock::now();
        m_dictation->setClockForTesting([this] { return m_now; });
        m_dictation->setGroqKey(u"gsk_standin"_s);
        m_heard = std::make_unique<QSignalSpy>(m_dictation.get(), &Dictation::heard);
        m_problems = std::make_unique<QSignalSpy>(m_dictation.get(), &Dictation::problem);
        // The language sent follows the default locale, which is shared by the whole process.
        // Setting it here undoes what the language test's rows leave behind.
        QLocale::setDefault(QLocale(u"en_US"_s));
    }

    void cleanup()
    {
        // The spies go before the Dictation they watch, and the Dictation before its microphone
        // and server, which stay until the next init replaces them.
        m_heard.reset();
        m_problems.reset();
        m_dictation.reset();
    }

    void aDictationIsHeardAfterPhaseReturnsToIdle()
    {
        QList<Dictation::Phase> phases;
        // phase() is read inside the handler, so each entry is the phase at the moment of that
        // signal.
        connect(m_dictation.get(), &Dictation::phaseChanged, this, [&] { phases.append(m_dictation->phase()); });
        // Starts with a phase other than the expected Idle, so the check also fails if the handler
        // does not run.
        Dictation::Phase phaseWhenHeard = Dictation::Phase::Recording;
        connect(m_dictation.get(), &Dictation::heard, this, [&] { phaseWhenHeard = m_dictation->phase(); });

        dictate(2500ms);

        QCOMPARE(m_heard->size(), 1);
        QCOMPARE(m_heard->first().first().toString(), u"Call the plumber."_s);
        QCOMPARE(phaseWhenHeard, Dictation::Phase::Idle);
        QCOMPARE(phases, (QList{Dictation::Phase::Starting, Dictation::Phase::Recording, Dictation::Phase::Transcribing, Dictation::Phase::Idle}));
        QCOMPARE(transcriptionRequests().size(), 1);
        QCOMPARE(m_microphone->stops, 1);
        QCOMPARE(m_microphone->deletions, 0);
        QCOMPARE(m_microphone->endedSessions, 1);
        QVERIFY(!QFile::exists(m_microphone->files.first()));
    }

    void aStopAfterHalfASecondSendsNothing()
    {
        // Half a second is too short to be sent, while the one-second dictations of other slots do
        // reach the server.
        dictate(500ms);
        QCOMPARE(problem(), u"Nothing was heard."_s);
        QCOMPARE(m_heard->size(), 0);
        QCOMPARE(m_dictation->phase(), Dictation::Phase::Idle);
        QVERIFY(transcriptionRequests().isEmpty());
        QVERIFY(!QFile::exists(m_microphone->files.first()));
    }

    void anEmptyTranscriptIsNothingHeard()
    {
        // The answer has text, but its one segment has a log probability of -1.3, below -1.0, and
        // a no-speech probability of 0.8, above 0.6. GroqClient drops such a segment, so the
        // transcript is empty in spite of the text.
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{QJsonObject{{"route"_L1, "groq-transcriptions"_L1}, {"status"_L1, 200}, {"body"_L1, R"({"text":" Thank you.","segments":[{"text":" Thank you.","avg_logprob":-1.3,"no_speech_prob":0.8}]})"_L1}}}}});
        dictate(1s);
        QCOMPARE(problem(), u"Nothing was heard."_s);
        QCOMPARE(m_heard->size(), 0);
    }

    // Each row pairs a fault and a key with the text the user gets. An empty fault leaves the
    // server as it is, which the rejected key needs: there the key itself brings the refusal.
    void failuresAreToldInTheUsersWords_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        const auto answer = [](int status, const char *body) {
            return QJsonObject{{"route"_L1, "groq-transcriptions"_L1}, {"status"_L1, status}, {"body"_L1, QLatin1StringView(body)}};
        };
        QTest::newRow("413") << answer(413, R"({"error":{"message":"Request Entity Too Large"}})") << u"gsk_standin"_s
                             << u"The recording is too long."_s;
        QTest::newRow("500 with the service's message")
            << answer(500, R"({"error":{"message":"Whisper is overloaded right now.","type":"internal_server_error"}})")
            << u"gsk_standin"_s << u"Whisper is overloaded right now."_s;
        // The body is not JSON and holds no message to pass on, so the status code and its name
        // are told instead.
        QTest::newRow("500 without a message") << answer(500, "oops") << u"gsk_standin"_s << u"500 Internal Server Error"_s;
        QTest::newRow("429") << answer(429, R"({"error":{"message":"Rate limit reached"}})") << u"gsk_standin"_s
                             << u"Groq asks you to wait: your API key has reached its usage limit for now."_s;
        QTest::newRow("rejected key") << QJsonObject() << u"gsk_not_this_one"_s
                                      << u"Groq rejected the API key. Change it in Settings."_s;
        QTest::newRow("dropped connection")
            << QJsonObject{{"route"_L1, "groq-transcriptions"_L1}, {"drop"_L1, true}, {"count"_L1, 2}} << u"gsk_standin"_s
            << u"Couldn't reach Groq. Check your connection and try again."_s;
        // GroqClient reports this and a dropped connection both with status 0, and both get the
        // same words.
        QTest::newRow("undecodable answer") << answer(200, "not json") << u"gsk_standin"_s
                                            << u"Couldn't reach Groq. Check your connection and try again."_s;
    }

    void failuresAreToldInTheUsersWords()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, key);
        QFETCH(QString, text);
        if (!fault.isEmpty())
            m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{fault}}});
        m_dictation->setGroqKey(key);
        dictate(1s);
        QCOMPARE(problem(), text);
        QCOMPARE(m_heard->size(), 0);
        // Shows that the problem came from the attempt to send, and not from a recording too short
        // to be sent.
        QVERIFY(!transcriptionRequests().isEmpty());
        QVERIFY(!QFile::exists(m_microphone->files.first()));
    }

    void aMicrophoneThatFailsIsReported_data()
    {
        QTest::addColumn<MicrophoneError::Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("denied") << MicrophoneError::Kind::Denied
                                << u"No permission to use the microphone. Allow it in Settings."_s;
        QTest::newRow("failed") << MicrophoneError::Kind::Failed << u"Couldn't open the microphone."_s;
    }

    void aMicrophoneThatFailsIsReported()
    {
        QFETCH(MicrophoneError::Kind, kind);
        QFETCH(QString, text);
        m_microphone->failure = MicrophoneError(kind);
        // dictate() cannot be used here: it waits for the Recording phase, which a failing
        // microphone does not reach.
        m_dictation->start();
        QTRY_COMPARE(m_problems->size(), 1);
        QCOMPARE(problem(), text);
        QCOMPARE(m_dictation->phase(), Dictation::Phase::Idle);
    }

    void cancellingWhileOpeningReleasesTheLateRecorder()
    {
        m_microphone->holdOpening = true;
        m_dictation->start();
        // Checked without waiting, so start() must have set the phase by the time it returns.
        QCOMPARE(m_dictation->phase(), Dictation::Phase::Starting);
        m_dictation->cancel();
        QCOMPARE(m_dictation->phase(), Dictation::Phase::Idle);

        // The microphone now delivers a recording to an attempt that was already cancelled. The
        // recording must still be stopped and deleted and the session ended, or the file and the
        // open microphone would be left behind.
        m_microphone->release();
        // The checks that follow do not wait, so the stop and the end of the session must have
        // happened by the time the deletion is seen.
        QTRY_COMPARE(m_microphone->deletions, 1);
        QCOMPARE(m_microphone->stops, 1);
        QCOMPARE(m_microphone->endedSessions, 1);
        QVERIFY(!QFile::exists(m_microphone->files.first()));
        QCOMPARE(m_dictation->phase(), Dictation::Phase::Idle);
        QCOMPARE(m_heard->size() + m_problems->size(), 0);
    }

    void cancellingDuringTranscriptionDropsTheLateAnswer()
    {
        // The delay of 1.5 seconds leaves room to cancel between the arrival of the request and
        // its answer.
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{QJsonObject{{"route"_L1, "groq-transcriptions"_L1}, {"delayMs"_L1, 1500}}}}});
        startRecording();
        m_now += 2s;
        m_dictation->finish();
        QCOMPARE(m_dictation->phase(), Dictation::Phase::Transcribing);
        // Cancelling before the request is logged would test an attempt with nothing sent, and no
        // late answer could follow.
        QTRY_COMPARE(transcriptionRequests().size(), 1);

        m_dictation->cancel();
        QCOMPARE(m_dictation->phase(), Dictation::Phase::Idle);
        // The abandoned task removes the file as its last step before it would report.
        QTRY_VERIFY(!QFile::exists(m_microphone->files.first()));
        QCOMPARE(m_heard->size() + m_problems->size(), 0);
        QCOMPARE(m_dictation->phase(), Dictation::Phase::Idle);
    }

    void cancellingWhileRecordingDeletesTheRecording()
    {
        startRecording();
        // The checks below do not wait, so cancel() has to stop and delete the recording and end
        // the session before it returns.
        m_dictation->cancel();
        QCOMPARE(m_dictation->phase(), Dictation::Phase::Idle);
        QCOMPARE(m_microphone->stops, 1);
        QCOMPARE(m_microphone->deletions, 1);
        QCOMPARE(m_microphone->endedSessions, 1);
        QVERIFY(!QFile::exists(m_microphone->files.first()));
        QVERIFY(transcriptionRequests().isEmpty());
        QCOMPARE(m_heard->size() + m_problems->size(), 0);
    }

    void threeMinutesEndTheRecordingByThemselves()
    {
        startRecording();
        // One second short of the limit: the count follows the clock and recording goes on. The
        // next second makes 180, and the recording is then sent without a call to finish().
        m_now += 179s;
        QTRY_COMPARE(m_dictation->seconds(), 179);
        QCOMPARE(m_dictation->phase(), Dictation::Phase::Recording);
        m_now += 1s;
        QTRY_COMPARE(m_heard->size(), 1);
        QCOMPARE(transcriptionRequests().size(), 1);
    }

    void theMeterPushesTheLevelOfTheInput_data()
    {
        QTest::addColumn<double>("power");
        QTest::addColumn<double>("level");
        // The level is 4 × 10^(dB/20), capped at 1. -20 gives 4 × 0.1 = 0.4; -6 gives about 4 ×
        // 0.5 = 2, shown as 1; -160 gives 4 × 1e-8, which is tiny but not zero.
        QTest::newRow("-20 dBFS is a tenth, shown four times as high") << -20.0 << 0.4;
        QTest::newRow("loud input is capped") << -6.0 << 1.0;
        QTest::newRow("silence") << -160.0 << 4e-8;
    }

    void theMeterPushesTheLevelOfTheInput()
    {
        QFETCH(double, power);
        QFETCH(double, level);
        m_microphone->power = power;
        startRecording();
        // The list has its full length from the start, filled with zeros, and keeps that length
        // with each push.
        QCOMPARE(m_dictation->levels(), QList<double>(Dictation::levelCount, 0.0));
        for (int push = 1; push <= 3; ++push) {
            // A new spy for each push, made before the clock moves, so that the signal of an
            // earlier push cannot end this wait.
            QSignalSpy pushed(m_dictation.get(), &Dictation::levelsChanged);
            m_now += 100ms;
            QVERIFY(pushed.wait());
            const QList<double> levels = m_dictation->levels();
            QCOMPARE(levels.size(), Dictation::levelCount);
            // New levels enter at the end. After the second push the last two entries hold the
            // level and those before them are still 0.
            for (int i = 0; i < Dictation::levelCount; ++i)
                QCOMPARE(levels[i], i >= Dictation::levelCount - push ? level : 0.0);
        }
    }

    void theLanguageFollowsThePreferredLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("language");
        QTest::newRow("Mexican Spanish") << u"es_MX"_s << QByteArray("es");
        QTest::newRow("Spanish") << u"es_ES"_s << QByteArray("es");
        // A language other than Spanish is sent as English, whatever the user's own is.
        QTest::newRow("French") << u"fr_FR"_s << QByteArray("en");
        QTest::newRow("English") << u"en_GB"_s << QByteArray("en");
    }

    void theLanguageFollowsThePreferredLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, language);
        // The Dictation already exists at this point, so the language must be looked up for the
        // attempt and not kept from construction.
        QLocale::setDefault(QLocale(locale));
        dictate(1s);
        const QList<QJsonObject> sent = transcriptionRequests();
        QCOMPARE(sent.size(), 1);
        // The log has the form as plain text here, because the fake recording is ASCII. That lets
        // the language field be searched for directly, with its blank line and the line end that
        // closes the value.
        QVERIFY(sent[0].value("bodyBase64"_L1).isUndefined());
        QVERIFY(sent[0].value("body"_L1).toString().toUtf8().contains(
            "name=\"language\"\r\n\r\n" + language + "\r\n"));
    }

    void anEmptyPreferenceListMeansEnglish()
    {
        QCOMPARE(Dictation::transcriptionLanguage({}), u"en"_s);
        // The first entry decides and its region is ignored: es-419 before en gives es, and en-US
        // before es gives en.
        QCOMPARE(Dictation::transcriptionLanguage({u"es-419"_s, u"en"_s}), u"es"_s);
        QCOMPARE(Dictation::transcriptionLanguage({u"en-US"_s, u"es"_s}), u"en"_s);
    }
};

TOVANIR_TEST_MAIN(DictationTest)
#include "tst_dictation.moc"
