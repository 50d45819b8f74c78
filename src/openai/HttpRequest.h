#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <chrono>
#include <optional>
#include <utility>

// One HTTP request as the app's clients write it, handed to the transport (HttpTransport.h).
// It needs nothing of Qt Network, which only the network plugin loads.
struct HttpRequest
{
    QUrl url;
    QByteArray method = QByteArrayLiteral("GET");
    // Sent as they are, in this order ("Authorization", "Content-Type" with a form's boundary).
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // How long the transfer may stall before it fails; the transport's own limit when unset.
    std::optional<std::chrono::milliseconds> idleLimit;
};
