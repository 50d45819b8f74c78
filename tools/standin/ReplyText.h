#pragma once

#include <QJsonValue>
#include <QString>

// The last user turn of a request: its text and what came with it.
struct UserTurn
{
    QString text;
    int photos = 0;
    int files = 0;
};

// The last user item of a request's "input" (a string counts as a user turn of its own).
UserTurn lastUserTurn(const QJsonValue &input);

// Whether the text asks for a picture, the way a person trying the app offline would.
bool asksForPicture(const QString &text);

// A Markdown reply made from the turn, using the common block kinds (heading, paragraph,
// quote, list, table, fenced code) so offline replies exercise the app's rendering.
QString replyMarkdown(const UserTurn &turn, const QString &model, bool withPicture);
