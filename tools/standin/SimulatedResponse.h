#pragma once

#include "ReplyText.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// One response of the simulated Responses API from creation to its end. Its documents have
// the full shape the real service answers with, so clients meet every key they would meet
// for real, and its life moves on only when a client polls it.
class SimulatedResponse
{
public:
    // request is a create body that has a "model" and an "input"; after pollsUntilDone polls
    // the response reaches its final state, with the ending's keys merged over it.
    SimulatedResponse(const QJsonObject &request, int pollsUntilDone, QJsonObject ending);

    QString id() const { return m_id; }
    // The document as it stands: queued, in progress, final or cancelled.
    QJsonObject document() const { return m_document; }
    bool isFinal() const { return m_stage == Stage::Final; }

    // Counts one poll, moves the response on and returns its document.
    QJsonObject poll();
    // Moves straight to the final state, as a response created without background mode does.
    void finish();
    // Stops a response that is still running; false, and nothing changes, once it is final.
    bool cancel();

private:
    enum class Stage {
        Queued,
        InProgress,
        Final
    };

    QJsonObject shell(const QString &status) const;
    QJsonObject reasoningItem() const;
    // The image call while generating (no picture yet) or finished.
    QJsonObject imageItem(const std::optional<QByteArray> &png) const;
    QJsonObject messageItem(const QString &text) const;

    QString m_id;
    qint64 m_createdAt;
    QJsonObject m_request;
    UserTurn m_turn;
    bool m_drawsPicture;
    int m_polls = 0;
    int m_pollsUntilDone;
    QJsonObject m_ending;
    QString m_reasoningId;
    QString m_imageCallId;
    QString m_messageId;
    Stage m_stage = Stage::Queued;
    QJsonObject m_document;
};
