#pragma once

#include "openai/ResponseRequest.h"
#include "storage/Message.h"

#include <QCoroTask>

// The chat's system prompt, with the current date.
QString chatSystemPrompt();

// The whole conversation as one request: the system prompt, every user turn with its photos
// and the images generated just before it, and every finished reply's text. Unreadable
// attachments are left out; it never fails. Reads blobs, so call it off the main thread.
ResponseRequest assembleChatRequest(const QList<Message> &history, const QString &textModel,
                                    const QString &imageModel);

// assembleChatRequest on a worker thread, encoded as the request body.
QCoro::Task<QByteArray> buildChatRequestBody(QList<Message> history, QString textModel, QString imageModel);
