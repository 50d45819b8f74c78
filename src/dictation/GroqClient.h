#pragma once

#include "core/Task.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <stdexcept>

// The recording could not be read; raised before anything is sent.
class RecordingReadError : public std::runtime_error
{
public:
    explicit RecordingReadError(const QString &reason) : std::runtime_error(reason.toStdString()) {}
};

// Turns one recorded audio file into text through Groq's Whisper transcription endpoint.
// Made for one transcription with the user's Groq key; keeps no state between calls.
class GroqClient
{
public:
    explicit GroqClient(QString apiKey) : m_apiKey(std::move(apiKey)) {}

    QString apiKey() const { return m_apiKey; }

    // Sends the file (AAC in MPEG-4) with the ISO 639-1 language code and returns the
    // transcript without the segments the model marks as likely silence, trimmed; it may be
    // empty. Throws RecordingReadError before any traffic when the file cannot be read, the
    // APIError of a failed exchange (status 0 also for an answer that does not decode), or
    // Cancelled. The file is left in place.
    QCoro::Task<QString> transcribe(QString fileURL, QString language, CancelToken token = {}) const;

    // The Groq API's address: GROQ_BASE_URL when set, else "https://api.groq.com".
    static QString baseURL();

    // The multipart/form-data body for one file and language, delimited by the boundary.
    static QByteArray multipartBody(const QByteArray &boundary, const QByteArray &audio,
                                    const QString &language);
    // The transcript in a verbose_json answer; throws APIError "Invalid response" when the
    // answer does not decode.
    static QString transcriptFromAnswer(const QByteArray &answer);

private:
    QString m_apiKey;
};
