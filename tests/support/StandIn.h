#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the local stand-in service (tovanir-standin) for one test and talks to its control
// routes. The control calls block on a plain socket, without an event loop, so they never
// resume a test's coroutines behind its back.
class StandIn
{
public:
    // Starts the stand-in on a free loopback port with the given extra arguments and waits
    // for its base URL. Fails the calling test (QFAIL-style, via qFatal) when it cannot start.
    explicit StandIn(const QStringList &arguments = {});
    ~StandIn();
    StandIn(const StandIn &) = delete;
    StandIn &operator=(const StandIn &) = delete;

    // "http://127.0.0.1:PORT"
    QString baseUrl() const { return m_baseUrl; }
    // The OpenAI base URL: baseUrl() + "/v1".
    QString openAIBaseUrl() const { return m_baseUrl + QStringLiteral("/v1"); }

    // Sets OPENAI_BASE_URL and GROQ_BASE_URL of this process to the stand-in.
    void exportBaseUrls() const;

    // POST /__standin/script with the document.
    void script(const QJsonObject &document) const;
    // POST /__standin/reset: forgets scripts, responses and the log.
    void reset() const;
    // GET /__standin/log: every request received so far.
    QJsonArray log() const;
    // The logged requests with this method whose path starts with the prefix.
    QList<QJsonObject> requests(const QString &method, const QString &pathPrefix) const;

    // The path of the stand-in program, for tests that start it themselves.
    static QString program();

private:
    QByteArray control(const QByteArray &method, const QByteArray &path,
                       const QByteArray &body = {}) const;

    QProcess m_process;
    QString m_baseUrl;
    quint16 m_port = 0;
};

// Building blocks of the stand-in's scripted faults.
namespace StandInFaults {
// The answer (status and body, a drop or a delay) for the next `count` requests of the route.
QJsonObject fault(const char *route, const QJsonObject &answer, int count = 1);
// An answer later than any test waits for.
extern const QJsonObject hang;
// A success answer that is not a response: no usable answer, exactly once per request (unlike
// a dropped connection, which Qt sends again once).
extern const QJsonObject noUsableAnswer;
} // namespace StandInFaults
