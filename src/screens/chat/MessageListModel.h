#pragma once

#include "storage/Message.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class ChatStore;
class MarkdownBlocks;

// The conversation's messages for a ListView. A message is one row, except a long reply, which
// is one row per part of its text (MarkdownParts), so that the list makes the blocks in view
// and no others, and scrolls through a long reply as through short messages. Roles: "message"
// (a MessageItem); "blocks", the part's blocks (a MarkdownBlocks), or null for a message shown
// whole; "head" and "foot", whether the row shows what comes before and after the text (the
// images, the status); "spacingAfter", the room to leave below a row that is not the message's
// last. Follows the chat store with row insertions and changes rather than resets, so the list
// keeps its delegates and scroll position while a reply comes in.
class MessageListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The rows.
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // The last message's status and phase, as one text that changes whenever either does.
    Q_PROPERTY(QString lastState READ lastState NOTIFY lastStateChanged)

public:
    enum Roles {
        MessageRole = Qt::UserRole + 1,
        BlocksRole,
        HeadRole,
        FootRole,
        SpacingAfterRole,
    };

    // Follows the app's chat store.
    explicit MessageListModel(QObject *parent = nullptr);
    MessageListModel(ChatStore *chat, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString lastState() const;

signals:
    void countChanged();
    void lastStateChanged();

private:
    struct Row
    {
        qsizetype message = 0;
        MarkdownBlocks *blocks = nullptr;
        bool head = true;
        bool foot = true;
        int spacingAfter = 0;
    };

    void follow();
    void replaceMessage(qsizetype message, const Message &next);
    QList<Row> rowsOf(qsizetype message);
    qsizetype firstRowOf(qsizetype message) const;
    static void release(const QList<Row> &rows);

    ChatStore *m_chat;
    QList<Message> m_messages;
    QList<Row> m_rows;
};
