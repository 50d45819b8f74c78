#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class QTcpServer;
class HttpConnection;

// One HTTP/1.1 request as it arrived.
struct HttpRequest
{
    QByteArray method;
    // The request target exactly as sent, percent-escapes and query included.
    QByteArray target;
    QByteArray version;
    // In arrival order, names spelled as the client spelled them.
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QDateTime receivedAt;

    // The value of a header, matched case-insensitively; repeated headers are joined by ", ".
    QByteArray header(QByteArrayView name) const;
    // The target without its query.
    QByteArray path() const;
    // The key of an "Authorization: Bearer KEY" header; empty without one.
    QString bearerToken() const;
};

struct HttpResponse
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;

    static HttpResponse json(int status, const QJsonObject &document);
    static HttpResponse json(int status, const QJsonArray &document);
};

// What the server does with a request in place of, or before, its route's own answer.
struct Detour
{
    // Close the connection without any answer.
    bool drop = false;
    // Answer only after this wait; the server goes on serving other connections meanwhile.
    std::chrono::milliseconds delay{0};
    // This answer instead of the route's; without it the route answers (after the delay).
    std::optional<HttpResponse> answer;
};

// A small HTTP/1.1 server on 127.0.0.1, run on the event loop without threads. Each
// connection serves its requests in order (keep-alive, "Connection: close", pipelining); a
// request may be answered late or not at all, which is what the stand-in's faults need and
// what ready-made servers do not offer.
class HttpServer : public QObject
{
    Q_OBJECT
public:
    // Segments of the pattern written "*" each match one path segment; the handler receives
    // those segments percent-decoded, so an id sent as "abc%2Fdef" arrives as "abc/def".
    using Handler = std::function<HttpResponse(const HttpRequest &, const QStringList &arguments)>;
    using DetourSource = std::function<std::optional<Detour>(const QString &routeName)>;

    explicit HttpServer(QObject *parent = nullptr);
    ~HttpServer() override;

    // Binds 127.0.0.1:port; port 0 takes a free one.
    bool listen(quint16 port);
    QString errorString() const;
    // "http://127.0.0.1:PORT"
    QString baseUrl() const;

    // A route of the simulated services: its requests are reported by serviceRequestReceived
    // and may be detoured under the route's name.
    void addRoute(const QByteArray &method, const QByteArray &pattern, const QString &name,
                  Handler handler);
    // A route that drives the stand-in itself: never reported, never detoured.
    void addControlRoute(const QByteArray &method, const QByteArray &pattern, Handler handler);
    // Answers requests no route matches; they count as service requests.
    void setFallback(Handler handler);
    // Asked once for every request of a named route, when it arrives.
    void setDetourSource(DetourSource source);

    QStringList routeNames() const;

signals:
    // Emitted as a service request arrives, before any delay or drop.
    void serviceRequestReceived(const HttpRequest &request);

private:
    struct Route
    {
        QByteArray method;
        QList<QByteArray> pattern;
        QString name;
        bool control = false;
        Handler handler;
    };

    void acceptConnections();
    void dispatch(HttpConnection *connection, const HttpRequest &request);
    const Route *match(const HttpRequest &request, QStringList *arguments) const;

    QTcpServer *m_server;
    QList<Route> m_routes;
    Handler m_fallback;
    DetourSource m_detours;
};
