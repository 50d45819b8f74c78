#pragma once

#include <QJsonArray>

struct HttpRequest;

// Every service request received, in order, so tests can check what a client really sent.
class RequestLog
{
public:
    void record(const HttpRequest &request);
    void clear();
    // Each entry: "method", "path" (as received), "headers" (names as received), "body" when
    // the body is UTF-8 text, otherwise "bodyBase64", and "time" in seconds since the epoch.
    QJsonArray entries() const { return m_entries; }

private:
    QJsonArray m_entries;
};
