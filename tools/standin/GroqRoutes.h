#pragma once

#include "GroqTranscription.h"
#include "HttpServer.h"

#include <QStringList>

// The routes of Groq's OpenAI-compatible API under "/openai/v1". Every route first checks the
// bearer key against the accepted ones.
class GroqRoutes
{
public:
    GroqRoutes(QStringList acceptedKeys, GroqTranscription transcription);

    void addTo(HttpServer &server);

private:
    // The route, run only for an accepted bearer key.
    HttpServer::Handler keyed(HttpServer::Handler route) const;
    HttpResponse models() const;

    QStringList m_acceptedKeys;
    GroqTranscription m_transcription;
};
