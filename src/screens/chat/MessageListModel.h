#pragma once

#include "storage/Message.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class ChatStore;

// The conversation's messages for a ListView, one row per message with the role "message"
// (a MessageItem). Follows the chat store with row insertions and changes rather than resets,
// so the list keeps its delegates and scroll position while a reply comes in.
class MessageListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // The last message's status and phase, as one text that changes whenever either does.
    Q_PROPERTY(QString lastState READ lastState NOTIFY lastStateChanged)

public:
    enum Roles {
        MessageRole = Qt::UserRole + 1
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
    void follow();

    ChatStore *m_chat;
    QList<Message> m_messages;
};
