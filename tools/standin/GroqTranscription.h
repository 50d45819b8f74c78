#pragma once

#include "HttpServer.h"

#include <QString>
#include <QStringList>

// Groq's Whisper transcription route, POST /openai/v1/audio/transcriptions. It reads the
// multipart form as Groq does and answers in Groq's shapes. With a list of expected sentences it
// really listens to the audio (offline, with pocketsphinx against a grammar of those sentences);
// without one it answers the configured transcript whatever the audio holds.
class GroqTranscription
{
public:
    // sentences: the sentences the audio may hold, one a line; empty for the fixed transcript.
    GroqTranscription(QString transcript, QStringList sentences);

    // The answer to a request whose key has been checked.
    HttpResponse answer(const HttpRequest &request) const;

    // Reads a sentence list, one sentence a line, blank lines skipped; false when unreadable.
    static bool readSentences(const QString &path, QStringList *sentences, QString *error);

private:
    // The words heard in the audio, or an error answer (status 400 or 500) in *failure.
    QString recognise(const QByteArray &audio, const QString &fileName, HttpResponse *failure) const;

    QString m_transcript;
    QStringList m_sentences;
};
