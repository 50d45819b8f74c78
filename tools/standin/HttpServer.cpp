/*
 * Serves HTTP/1.x on the loopback interface and hands each complete request to a handler. A
 * connection object buffers bytes, cuts out one request and passes it to dispatch(), which finds
 * the route, announces service requests by signal, asks the detour source whether to delay, drop
 * or replace the answer, and sends the result back through the connection. The flag
 * m_awaitingAnswer holds back the next request until then, so a request handed on must end in
 * answer() or drop(), or the connection takes no further one.
 */
#include "HttpServer.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

// Generous enough for a conversation with several photos sent as data URLs.
constexpr qsizetype maxHeadSize = 64 * 1024;
constexpr qsizetype maxBodySize = 256 * 1024 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Unknown";
    }
}

// Compares whole comma-separated items without regard to case: "Keep-Alive, Close" holds close,
// "closed" does not.
bool hasToken(const QByteArray &headerValue, QByteArrayView token)
{
    for (const QByteArray &part : headerValue.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool wantsClose(const HttpRequest &request)
{
    const QByteArray connection = request.header("Connection");
    if (hasToken(connection, "close"))
        return true;
    return request.version == "HTTP/1.0" && !hasToken(connection, "keep-alive");
}

// The leading slash yields an empty first segment and a trailing slash an empty last one, so
// /v1/models/ has four segments and does not match a pattern with three.
QList<QByteArray> pathSegments(const QByteArray &path) { return path.split('/'); }

bool matchSegments(const QList<QByteArray> &pattern, const QList<QByteArray> &segments,
                   QStringList *arguments)
{
    if (pattern.size() != segments.size())
        return false;
    QStringList captured;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (pattern[i] == "*" && !segments[i].isEmpty())
            captured.append(QUrl::fromPercentEncoding(segments[i]));
        else if (pattern[i] != segments[i])
            return false;
    }
    *arguments = captured;
    return true;
}

} // namespace

// Joins repeated headers with a comma, so two Content-Length lines of 5 become "5, 5", which
// nextRequest() then refuses as not a number. A missing header and an empty one look the same to
// the caller.
QByteArray HttpRequest::header(QByteArrayView name) const
{
    QList<QByteArray> values;
    for (const auto &[headerName, value] : headers)
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    return values.join(", ");
}

QByteArray HttpRequest::path() const
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

QString HttpRequest::bearerToken() const
{
    const QByteArray authorization = header("Authorization");
    if (!authorization.startsWith("Bearer "))
        return {};
    return QString::fromUtf8(authorization.mid(7));
}

HttpResponse HttpResponse::json(int status, const QJsonObject &document)
{
    return {status, "application/json", QJsonDocument(document).toJson(QJsonDocument::Compact)};
}

HttpResponse HttpResponse::json(int status, const QJsonArray &document)
{
    return {status, "application/json", QJsonDocument(document).toJson(QJsonDocument::Compact)};
}

// One client connection. It reads one request at a time and reads the next only once the
// current one is answered, so answers go out in request order however late they come.
class HttpConnection : public QObject
{
public:
    using RequestSink = std::function<void(HttpConnection *, const HttpRequest &)>;

    HttpConnection(QTcpSocket *socket, RequestSink sink, QObject *parent)
        : QObject(parent), m_socket(socket), m_sink(std::move(sink))
    {
        // Takes the socket over from the server, so that deleting this object once the client
        // disconnects deletes the socket too.
        m_socket->setParent(this);
        connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readIncoming);
        connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    }

    void answer(const HttpResponse &response)
    {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return;
        const bool close = m_closeAfterAnswer;
        m_socket->write("HTTP/1.1 " + QByteArray::number(response.status) + ' '
                        + reasonPhrase(response.status) + "\r\nContent-Type: " + response.contentType
                        + "\r\nContent-Length: " + QByteArray::number(response.body.size())
                        + "\r\nConnection: " + (close ? "close" : "keep-alive") + "\r\n\r\n");
        m_socket->write(response.body);
        // Cleared before going on, since takeRequests() stops while it is set. An answer given
        // inside the loop there returns to that loop instead of nesting another; a late one must
        // restart it, because requests already in the buffer cause no new readyRead.
        m_awaitingAnswer = false;
        if (close)
            m_socket->disconnectFromHost();
        else if (!m_dispatching)
            takeRequests();
    }

    void drop()
    {
        // No byte of an answer is sent. The socket leaves the connected state, which also stops a
        // takeRequests() loop that is still running.
        m_awaitingAnswer = false;
        m_socket->disconnectFromHost();
    }

private:
    void readIncoming()
    {
        m_buffer += m_socket->readAll();
        takeRequests();
    }

    void takeRequests()
    {
        m_dispatching = true;
        while (!m_awaitingAnswer && m_socket->state() == QAbstractSocket::ConnectedState) {
            std::optional<HttpRequest> request = nextRequest();
            if (!request)
                break;
            // Both flags are set before the sink runs, as it may answer at once: answer() reads
            // the first and clears the second.
            m_closeAfterAnswer = wantsClose(*request);
            m_awaitingAnswer = true;
            m_sink(this, *request);
        }
        m_dispatching = false;
    }

    // The next complete request from the buffer, or nothing while it is still arriving or
    // when it could not be read (then the connection has been answered and closed).
    std::optional<HttpRequest> nextRequest()
    {
        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
        // Without a blank line the head is still arriving, and the code waits for up to 65536
        // bytes; a longer head is refused even if its end has come.
        if (headEnd < 0 || headEnd > maxHeadSize) {
            if (m_buffer.size() > maxHeadSize)
                refuse(431, "The request head is too large.");
            return std::nullopt;
        }
        QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
        for (QByteArray &line : lines)
            line.chop(line.endsWith('\r') ? 1 : 0);

        HttpRequest request;
        const QList<QByteArray> requestLine = lines.takeFirst().split(' ');
        // The split is at single spaces, so a doubled space gives four pieces and is refused.
        if (requestLine.size() != 3 || requestLine[0].isEmpty() || !requestLine[1].startsWith('/')
            || !requestLine[2].startsWith("HTTP/1.")) {
            refuse(400, "The request line is malformed.");
            return std::nullopt;
        }
        request.method = requestLine[0];
        request.target = requestLine[1];
        request.version = requestLine[2];
        for (const QByteArray &line : std::as_const(lines)) {
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                refuse(400, "A header line is malformed.");
                return std::nullopt;
            }
            request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        }

        if (!request.header("Transfer-Encoding").isEmpty()) {
            refuse(501, "Only bodies with a Content-Length are understood.");
            return std::nullopt;
        }
        const QByteArray lengthText = request.header("Content-Length");
        bool lengthOk = true;
        const qlonglong length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&lengthOk);
        if (!lengthOk || length < 0) {
            refuse(400, "The Content-Length is not a number.");
            return std::nullopt;
        }
        if (length > maxBodySize) {
            refuse(413, "The request body is too large.");
            return std::nullopt;
        }

        const qsizetype bodyStart = headEnd + 4;
        // Nothing is removed from the buffer until the body is whole, so the head is parsed anew
        // with each arrival. With the blank line at 100 and a length of 10, the request is
        // complete at 114 bytes.
        if (m_buffer.size() - bodyStart < length) {
            // curl holds back larger bodies until it hears that they are welcome.
            if (!m_continueSent && hasToken(request.header("Expect"), "100-continue")) {
                m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                // Remembers the interim reply across those repeated parses, so that it is sent
                // once per request.
                m_continueSent = true;
            }
            return std::nullopt;
        }
        request.body = m_buffer.mid(bodyStart, length);
        request.receivedAt = QDateTime::currentDateTimeUtc();
        // Bytes after the body belong to the next request and stay in the buffer.
        m_buffer.remove(0, bodyStart + length);
        m_continueSent = false;
        return request;
    }

    // Answers a request that could not be read and closes, since the rest of the stream can no
    // longer be framed.
    void refuse(int status, const char *message)
    {
        // Closing also keeps answer() from taking anything more out of the buffer.
        m_closeAfterAnswer = true;
        m_awaitingAnswer = true;
        answer(HttpResponse::json(
            status, QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("message"), QString::fromUtf8(message)}}}}));
    }

    QTcpSocket *m_socket;
    RequestSink m_sink;
    QByteArray m_buffer;
    bool m_awaitingAnswer = false;
    bool m_closeAfterAnswer = false;
    bool m_continueSent = false;
    bool m_dispatching = false;
};

HttpServer::HttpServer(QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this)),
      m_fallback([](const HttpRequest &, const QStringList &) { return HttpResponse{404, "text/plain", {}}; })
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpServer::acceptConnections);
}

HttpServer::~HttpServer() = default;

// Port 0 lets the system pick a free port, which baseUrl() reports once listening has begun.
bool HttpServer::listen(quint16 port) { return m_server->listen(QHostAddress::LocalHost, port); }

QString HttpServer::errorString() const { return m_server->errorString(); }

QString HttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort());
}

// Order counts: match() returns the first route that fits, so a specific pattern must be added
// before one with an asterisk that would also fit.
void HttpServer::addRoute(const QByteArray &method, const QByteArray &pattern, const QString &name,
                          Handler handler)
{
    m_routes.append({method, pathSegments(pattern), name, false, std::move(handler)});
}

// The control flag keeps a route out of routeNames() and makes dispatch() skip the signal and the
// detour source for it.
void HttpServer::addControlRoute(const QByteArray &method, const QByteArray &pattern, Handler handler)
{
    m_routes.append({method, pathSegments(pattern), QString(), true, std::move(handler)});
}

void HttpServer::setFallback(Handler handler) { m_fallback = std::move(handler); }

void HttpServer::setDetourSource(DetourSource source) { m_detours = std::move(source); }

QStringList HttpServer::routeNames() const
{
    QStringList names;
    for (const Route &route : m_routes)
        if (!route.control)
            names.append(route.name);
    return names;
}

void HttpServer::acceptConnections()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        new HttpConnection(
            socket, [this](HttpConnection *connection, const HttpRequest &request) {
                dispatch(connection, request);
            },
            this);
    }
}

void HttpServer::dispatch(HttpConnection *connection, const HttpRequest &request)
{
    QStringList arguments;
    const Route *route = match(request, &arguments);
    // Sent before any answer or detour, so a request that is later dropped or delayed has already
    // been announced, as has one that no route fits.
    if (!route || !route->control)
        emit serviceRequestReceived(request);
    if (!route) {
        connection->answer(m_fallback(request, {}));
        return;
    }
    const std::optional<Detour> detour =
        route->control || !m_detours ? std::nullopt : m_detours(route->name);
    if (!detour) {
        connection->answer(route->handler(request, arguments));
        return;
    }
    // Everything is copied because the request and the argument list are gone when a timer fires.
    // A drop beats a scripted answer, which beats the handler; the handler runs only after the
    // delay.
    auto finish = [connection, handler = route->handler, request, arguments, detour = *detour] {
        if (detour.drop)
            connection->drop();
        else
            connection->answer(detour.answer ? *detour.answer : handler(request, arguments));
    };
    // Timers belong to the connection: a client that hangs up meanwhile abandons its request,
    // and nothing happens on its behalf later.
    if (detour->delay.count() > 0)
        QTimer::singleShot(detour->delay, connection, finish);
    else
        finish();
}

const HttpServer::Route *HttpServer::match(const HttpRequest &request, QStringList *arguments) const
{
    // The query is cut off first. A known path with another method, or with the method in lower
    // case, counts as no match and goes to the fallback.
    const QList<QByteArray> segments = pathSegments(request.path());
    for (const Route &route : m_routes) {
        if (route.method == request.method && matchSegments(route.pattern, segments, arguments))
            return &route;
    }
    return nullptr;
}
