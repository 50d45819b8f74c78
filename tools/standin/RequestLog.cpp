/*
 * Turns each request handed to record() into a JSON object and appends it to an array that grows
 * until clear().
 */
#include "RequestLog.h"

#include "HttpServer.h"

#include <QStringDecoder>

void RequestLog::record(const HttpRequest &request)
{
    QJsonObject headers;
    for (const auto &[name, value] : request.headers) {
        const QString key = QString::fromLatin1(name);
        // header() joins repeated headers, so a repeat overwrites the key with the same joined
        // value and loses nothing.
        headers.insert(key, QString::fromLatin1(request.header(name)));
    }

    QJsonObject entry{
        {QStringLiteral("method"), QString::fromLatin1(request.method)},
        {QStringLiteral("path"), QString::fromLatin1(request.target)},
        {QStringLiteral("headers"), headers},
        {QStringLiteral("time"), request.receivedAt.toMSecsSinceEpoch() / 1000.0},
    };
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // decode() does its work when its result becomes a QString, so hasError() has to be read after
    // this. A cut-off final sequence counts as an error because the decoder is stateless.
    const QString text = utf8.decode(request.body);
    if (utf8.hasError())
        entry.insert(QStringLiteral("bodyBase64"), QString::fromLatin1(request.body.toBase64()));
    else
        entry.insert(QStringLiteral("body"), text);
    m_entries.append(entry);
}

void RequestLog::clear() { m_entries = QJsonArray(); }
