#include "screens/chat/MessageListModel.h"

#include "chat/ChatStore.h"
#include "screens/common/StoreSingletons.h"
#include "screens/messages/MessageItem.h"

MessageListModel::MessageListModel(QObject *parent)
    : MessageListModel(StoreSingletons::app()->chat(), parent)
{
}

MessageListModel::MessageListModel(ChatStore *chat, QObject *parent)
    : QAbstractListModel(parent), m_chat(chat), m_messages(chat->messages())
{
    connect(m_chat, &ChatStore::messagesChanged, this, &MessageListModel::follow);
}

int MessageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_messages.size());
}

QVariant MessageListModel::data(const QModelIndex &index, int role) const
{
    if (role != MessageRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return QVariant::fromValue(MessageItem(m_messages[index.row()]));
}

QHash<int, QByteArray> MessageListModel::roleNames() const { return {{MessageRole, "message"}}; }

QString MessageListModel::lastState() const
{
    if (m_messages.isEmpty())
        return {};
    const Message &last = m_messages.last();
    return statusText(last.status) + u'/' + (last.phase ? phaseText(*last.phase) : QString());
}

// The store only ever appends messages, changes them in place, drops the last reply (retry)
// or empties the list; anything else is taken as a new list.
void MessageListModel::follow()
{
    const QList<Message> &next = m_chat->messages();
    const QString previousState = lastState();
    const qsizetype previousCount = m_messages.size();
    const qsizetype kept = std::min(m_messages.size(), next.size());
    qsizetype common = 0;
    while (common < kept && m_messages[common].id == next[common].id)
        ++common;
    if (common < kept) {
        beginResetModel();
        m_messages = next;
        endResetModel();
    } else {
        for (qsizetype row = 0; row < common; ++row) {
            if (m_messages[row] != next[row]) {
                m_messages[row] = next[row];
                emit dataChanged(index(int(row)), index(int(row)), {MessageRole});
            }
        }
        if (next.size() < m_messages.size()) {
            beginRemoveRows({}, int(next.size()), int(m_messages.size() - 1));
            m_messages.resize(next.size());
            endRemoveRows();
        } else if (next.size() > m_messages.size()) {
            beginInsertRows({}, int(m_messages.size()), int(next.size() - 1));
            m_messages.append(next.mid(m_messages.size()));
            endInsertRows();
        }
    }
    if (m_messages.size() != previousCount)
        emit countChanged();
    if (lastState() != previousState)
        emit lastStateChanged();
}
