#include "StandIn.h"

#include <QJsonDocument>
#include <QTcpSocket>
#include <QUrl>

StandIn::StandIn(const QStringList &arguments)
{
    m_process.setProgram(program());
    // Port 0 lets the system choose a free port, so several servers can run side by side. The real
    // port is known only from the printed URL.
    m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setReadChannel(QProcess::StandardOutput);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        qFatal("tovanir-standin did not start: %s", qPrintable(m_process.errorString()));
    // Output can arrive in pieces, so this waits until a whole line is buffered.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000))
            qFatal("tovanir-standin printed no base URL: %s",
                   m_process.readAllStandardError().constData());
    }
    m_baseUrl = QString::fromUtf8(m_process.readLine()).trimmed();
    m_port = static_cast<quint16>(QUrl(m_baseUrl).port());
    if (m_port == 0)
        qFatal("tovanir-standin printed no usable base URL: %s", qPrintable(m_baseUrl));
}

StandIn::~StandIn()
{
    m_process.kill();
    // Waits for the killed process to be gone before QProcess is destroyed.
    m_process.waitForFinished(5000);
}

QString StandIn::program() { return QStringLiteral(TOVANIR_STANDIN_PATH); }

void StandIn::exportBaseUrls() const
{
    qputenv("OPENAI_BASE_URL", openAIBaseUrl().toUtf8());
    qputenv("GROQ_BASE_URL", baseUrl().toUtf8());
}

void StandIn::script(const QJsonObject &document) const
{
    control("POST", "/__standin/script", QJsonDocument(document).toJson(QJsonDocument::Compact));
}

void StandIn::reset() const { control("POST", "/__standin/reset"); }

QJsonArray StandIn::log() const
{
    return QJsonDocument::fromJson(control("GET", "/__standin/log")).array();
}

QList<QJsonObject> StandIn::requests(const QString &method, const QString &pathPrefix) const
{
    QList<QJsonObject> matching;
    // The log is fetched anew on each call, so the result reflects the requests up to now.
    for (const QJsonValue &entry : log()) {
        const QJsonObject request = entry.toObject();
        if (request.value(QStringLiteral("method")).toString() == method
            && request.value(QStringLiteral("path")).toString().startsWith(pathPrefix))
            matching.append(request);
    }
    return matching;
}

QByteArray StandIn::control(const QByteArray &method, const QByteArray &path,
                            const QByteArray &body) const
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), m_port);
    if (!socket.waitForConnected(5000))
        qFatal("cannot reach tovanir-standin: %s", qPrintable(socket.errorString()));
    socket.write(method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                 + "Content-Type: application/json\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket.waitForBytesWritten(5000);
    QByteArray answer;
    // The request asks for the connection to be closed, so the answer is complete when the server
    // disconnects.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000))
        answer += socket.readAll();
    // Picks up bytes that arrived together with the disconnect, after which the loop no longer
    // runs.
    answer += socket.readAll();
    const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
    if (!answer.startsWith("HTTP/1.1 200") || headerEnd < 0)
        qFatal("tovanir-standin control call %s %s failed: %s", method.constData(), path.constData(),
               answer.left(200).constData());
    return answer.mid(headerEnd + 4);
}

namespace StandInFaults {
QJsonObject fault(const char *route, const QJsonObject &answer, int count)
{
    QJsonObject object = answer;
    // Inserted after the copy, so the arguments win over a "route" or "count" already in the
    // answer.
    object.insert(QLatin1StringView("route"), QLatin1StringView(route));
    object.insert(QLatin1StringView("count"), count);
    return object;
}

// 600000 ms is ten minutes, far longer than the two minutes runCli() waits.
const QJsonObject hang{{QLatin1StringView("delayMs"), 600000}};
const QJsonObject noUsableAnswer{{QLatin1StringView("status"), 200},
                                 {QLatin1StringView("body"), QLatin1StringView("not a response")}};
} // namespace StandInFaults
