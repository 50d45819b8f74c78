/*
 * Presents the chat's messages as rows, where a long reply can span several consecutive rows that
 * share its message index. m_messages is the model's own copy of the store's list, and m_rows is
 * derived from it in the same order. On each messagesChanged, follow() compares that copy, which
 * still holds the previous state, with the store and turns the difference into row changes:
 * through replaceMessage() for edits, directly for appended or dropped messages.
 */
#include "screens/chat/MessageListModel.h"

#include "chat/ChatStore.h"
#include "screens/common/StoreSingletons.h"
#include "screens/markdown/MarkdownBlocks.h"
#include "screens/markdown/MarkdownParts.h"
#include "screens/messages/MessageItem.h"

#include <QQmlEngine>

#include <algorithm>

MessageListModel::MessageListModel(QObject *parent)
    : MessageListModel(StoreSingletons::app()->chat(), parent)
{
}

MessageListModel::MessageListModel(ChatStore *chat, QObject *parent)
    : QAbstractListModel(parent), m_chat(chat), m_messages(chat->messages())
{
    for (qsizetype message = 0; message < m_messages.size(); ++message)
        m_rows << rowsOf(message);
    connect(m_chat, &ChatStore::messagesChanged, this, &MessageListModel::follow);
}

int MessageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MessageListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case MessageRole: return QVariant::fromValue(MessageItem(m_messages[row.message]));
    case BlocksRole: return QVariant::fromValue(static_cast<QObject *>(row.blocks));
    case HeadRole: return row.head;
    case FootRole: return row.foot;
    case SpacingAfterRole: return row.spacingAfter;
    }
    return {};
}

QHash<int, QByteArray> MessageListModel::roleNames() const
{
    return {{MessageRole, "message"},
            {BlocksRole, "blocks"},
            {HeadRole, "head"},
            {FootRole, "foot"},
            {SpacingAfterRole, "spacingAfter"}};
}

// Status and phase of the last message as one text, which follow() compares before and after a
// change; without a phase nothing follows the slash.
QString MessageListModel::lastState() const
{
    if (m_messages.isEmpty())
        return {};
    const Message &last = m_messages.last();
    return statusText(last.status) + u'/' + (last.phase ? phaseText(*last.phase) : QString());
}

// A user's message and a short reply are one row; a long reply's text is parsed here once and
// each of its parts gets a row with its own blocks.
QList<MessageListModel::Row> MessageListModel::rowsOf(qsizetype message)
{
    // Reads the model's own copy, so callers store the message in m_messages before asking for its
    // rows.
    const Message &record = m_messages[message];
    if (record.role == Message::Role::User || !MarkdownParts::isLong(record.text))
        return {Row{message}};
    const QList<MarkdownParts::Part> parts = MarkdownParts::split(record.text);
    QList<Row> rows;
    rows.reserve(parts.size());
    for (qsizetype index = 0; index < parts.size(); ++index) {
        auto *blocks = new MarkdownBlocks(this);
        blocks->showRows(parts[index].rows);
        // Keeps the QML garbage collector from deleting blocks that m_rows still points to;
        // release() disposes of them.
        QQmlEngine::setObjectOwnership(blocks, QQmlEngine::CppOwnership);
        // With three parts, head is true for the first row only and foot for the last only; a
        // single part is both.
        rows << Row{message, blocks, index == 0, index == parts.size() - 1, parts[index].spacingAfter};
    }
    return rows;
}

qsizetype MessageListModel::firstRowOf(qsizetype message) const
{
    // The binary search relies on rows being sorted by message. If messages 0, 1 and 2 have 1, 3
    // and 1 rows, message 2 starts at row 4; an index past the last message gives the row count.
    return std::lower_bound(m_rows.cbegin(), m_rows.cend(), message,
                            [](const Row &row, qsizetype wanted) { return row.message < wanted; })
        - m_rows.cbegin();
}

// Delegates may still hold the blocks while the list removes them.
void MessageListModel::release(const QList<Row> &rows)
{
    for (const Row &row : rows) {
        if (row.blocks)
            row.blocks->deleteLater();
    }
}

// A message whose text is unchanged keeps its rows; otherwise its rows are changed in place
// when it keeps their number, or made again.
void MessageListModel::replaceMessage(qsizetype message, const Message &next)
{
    const bool sameText = m_messages[message].text == next.text;
    m_messages[message] = next;
    const qsizetype first = firstRowOf(message);
    qsizetype count = 1;
    while (first + count < m_rows.size() && m_rows[first + count].message == message)
        ++count;
    // Only MessageRole is announced, so the parsed blocks survive a change of status.
    if (sameText) {
        emit dataChanged(index(int(first)), index(int(first + count - 1)), {MessageRole});
        return;
    }
    const QList<Row> rows = rowsOf(message);
    // Only one row staying one row is changed in place. A one-row reply at row 4 that grows to
    // three parts has row 4 removed and rows 4 to 6 inserted; later rows need no renumbering, as
    // they store message indexes.
    if (rows.size() == 1 && count == 1) {
        release({m_rows[first]});
        m_rows[first] = rows.first();
        emit dataChanged(index(int(first)), index(int(first)));
        return;
    }
    beginRemoveRows({}, int(first), int(first + count - 1));
    release(m_rows.mid(first, count));
    m_rows.remove(first, count);
    endRemoveRows();
    beginInsertRows({}, int(first), int(first + rows.size() - 1));
    for (qsizetype offset = 0; offset < rows.size(); ++offset)
        m_rows.insert(first + offset, rows[offset]);
    endInsertRows();
}

// The store only ever appends messages, changes them in place, drops the last reply (retry)
// or empties the list; anything else is taken as a new list.
void MessageListModel::follow()
{
    const QList<Message> &next = m_chat->messages();
    const QString previousState = lastState();
    const qsizetype previousCount = m_rows.size();
    const qsizetype kept = std::min(m_messages.size(), next.size());
    qsizetype common = 0;
    while (common < kept && m_messages[common].id == next[common].id)
        ++common;
    // An id mismatch within the shared length means another list: with ids a, b, c against a, b,
    // d, common is 2 and kept is 3. An emptied list gives 0 for both and takes the removal path
    // below.
    if (common < kept) {
        beginResetModel();
        release(m_rows);
        m_rows.clear();
        m_messages = next;
        for (qsizetype message = 0; message < m_messages.size(); ++message)
            m_rows << rowsOf(message);
        endResetModel();
    } else {
        for (qsizetype message = 0; message < common; ++message) {
            if (m_messages[message] != next[message])
                replaceMessage(message, next[message]);
        }
        if (next.size() < m_messages.size()) {
            const qsizetype first = firstRowOf(next.size());
            beginRemoveRows({}, int(first), int(m_rows.size() - 1));
            release(m_rows.mid(first));
            m_rows.resize(first);
            m_messages.resize(next.size());
            endRemoveRows();
        } else if (next.size() > m_messages.size()) {
            // Rows are built first because beginInsertRows() needs their number, which can exceed
            // the number of new messages.
            QList<Row> rows;
            for (qsizetype message = m_messages.size(); message < next.size(); ++message) {
                m_messages << next[message];
                rows << rowsOf(message);
            }
            beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
            m_rows << rows;
            endInsertRows();
        }
    }
    // Rows are counted, not messages, so a reply splitting into parts changes the count too.
    if (m_rows.size() != previousCount)
        emit countChanged();
    if (lastState() != previousState)
        emit lastStateChanged();
}
