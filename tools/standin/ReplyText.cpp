/*
 * Reads the last user turn out of a request's input and writes a Markdown reply about it.
 * lastUserTurn() finds the turn and reduces it to text and attachment counts, asksForPicture()
 * looks for drawing words in a text, and replyMarkdown() puts the blocks together from the turn
 * and the caller's picture flag. Nothing is kept between calls except compiled regular
 * expressions, so equal arguments give equal text.
 */
#include "ReplyText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace {

UserTurn readUserContent(const QJsonValue &content)
{
    UserTurn turn;
    if (content.isString()) {
        turn.text = content.toString();
        return turn;
    }
    QStringList texts;
    // Parts of other types are skipped without an error, and content that is neither a string nor
    // an array yields an empty turn.
    for (const QJsonValue &part : content.toArray()) {
        const QString type = part.toObject().value(QStringLiteral("type")).toString();
        if (type == QLatin1String("input_text"))
            texts.append(part.toObject().value(QStringLiteral("text")).toString());
        else if (type == QLatin1String("input_image"))
            ++turn.photos;
        else if (type == QLatin1String("input_file"))
            ++turn.files;
    }
    turn.text = texts.join(QLatin1Char('\n'));
    return turn;
}

QString counted(int count, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

QString attachmentsSentence(const UserTurn &turn)
{
    if (turn.photos == 0 && turn.files == 0)
        return QStringLiteral("No photos or files came with it.");
    QStringList parts;
    if (turn.photos > 0)
        parts.append(counted(turn.photos, QStringLiteral("photo"), QStringLiteral("photos")));
    if (turn.files > 0)
        parts.append(counted(turn.files, QStringLiteral("file"), QStringLiteral("files")));
    return QStringLiteral("It came with %1.").arg(parts.join(QStringLiteral(" and ")));
}

QString quoteBlock(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("> *(no text)*");
    QStringList lines = text.split(QLatin1Char('\n'));
    // Empty lines get the marker too, which keeps the quote in one block.
    for (QString &line : lines)
        line.prepend(QStringLiteral("> "));
    return lines.join(QLatin1Char('\n'));
}

// A fence longer than any run of backticks in the text, so the text cannot close it early.
QString codeBlock(const QString &text)
{
    // Without backticks the fence has 3, with a longest run of 3 it has 4, and with 5 it has 6.
    qsizetype longestRun = 0;
    static const QRegularExpression backticks(QStringLiteral("`+"));
    for (const QRegularExpressionMatch &run : backticks.globalMatch(text))
        longestRun = std::max(longestRun, run.capturedLength());
    const QString fence(std::max<qsizetype>(3, longestRun + 1), QLatin1Char('`'));
    return fence + QStringLiteral("text\n") + text + QLatin1Char('\n') + fence;
}

} // namespace

UserTurn lastUserTurn(const QJsonValue &input)
{
    if (input.isString())
        return UserTurn{input.toString()};
    const QJsonArray items = input.toArray();
    // Searching from the end finds the latest user item; items that are not objects read as having
    // an empty role and are passed over.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QJsonObject object = items[i].toObject();
        if (object.value(QStringLiteral("role")).toString() == QLatin1String("user"))
            return readUserContent(object.value(QStringLiteral("content")));
    }
    return {};
}

bool asksForPicture(const QString &text)
{
    // Matches inside words as well, so "withdraw" counts as a request.
    static const QRegularExpression request(QStringLiteral("draw|image|picture"),
                                            QRegularExpression::CaseInsensitiveOption);
    return request.match(text).hasMatch();
}

QString replyMarkdown(const UserTurn &turn, const QString &model, bool withPicture)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const qsizetype words = turn.text.split(space, Qt::SkipEmptyParts).size();
    // Counts line breaks plus one: "a\nb" gives 2, and so does "a\n".
    const qsizetype lines = turn.text.isEmpty() ? 0 : turn.text.count(QLatin1Char('\n')) + 1;

    QStringList blocks;
    // toUcs4() counts code points, so an emoji stored as a surrogate pair is one character, where
    // size() would give 2.
    blocks << QStringLiteral("## Stand-in reply")
           << QStringLiteral("You wrote to **%1**:").arg(model)
           << quoteBlock(turn.text)
           << attachmentsSentence(turn)
           << QStringLiteral("- Words: %1\n- Characters: %2\n- Picture: %3")
                  .arg(words)
                  .arg(turn.text.toUcs4().size())
                  .arg(withPicture ? QStringLiteral("drawn from your words")
                                   : QStringLiteral("none asked for"))
           << QStringLiteral("| Part | Count |\n|---|---|\n| Lines | %1 |\n| Photos | %2 |\n| Files | %3 |")
                  .arg(lines)
                  .arg(turn.photos)
                  .arg(turn.files)
           << codeBlock(turn.text)
           << QStringLiteral("*This reply comes from the local stand-in service, not from OpenAI.*");
    // The blank line between blocks keeps sentences, list and table from running into one another.
    return blocks.join(QStringLiteral("\n\n"));
}
