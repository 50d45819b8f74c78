#pragma once

#include "core/Plugins.h"
#include "openai/HttpRequest.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

// What came back for a request: the HTTP status and the body, or no status when no complete
// answer came (no connection, a proxy failure, a broken or stalled transfer, an abort).
struct HttpAnswer
{
    std::optional<int> status;
    QByteArray body;
};

// One request under way in the network plugin.
class HttpExchange
{
public:
    virtual ~HttpExchange() = default;

    // Ends the transfer at once; its answer then has no status.
    virtual void abort() = 0;
    // Resumes when the transfer has ended, however it ended. Awaited once.
    virtual QCoro::Task<HttpAnswer> answer() = 0;
};

// The network plugin's root object: HTTP over Qt Network, loaded with the first request (see
// core/Plugins.h). The app calls perform() in HttpTransport.h, which goes through it.
class NetworkPlugin
{
public:
    virtual ~NetworkPlugin() = default;

    // Starts sending the request on the shared connection pool. Main thread only.
    virtual std::unique_ptr<HttpExchange> start(HttpRequest request) = 0;
};

Q_DECLARE_INTERFACE(NetworkPlugin, "app.tovanir.chat.NetworkPlugin/1")

// The network plugin, loaded on first use; nothing when it is missing.
inline NetworkPlugin *networkPlugin()
{
    static NetworkPlugin *const plugin = loadPlugin<NetworkPlugin>(QLatin1StringView("tovanir-network"));
    return plugin;
}
