/*
 * Keeps an ordered list of ids, each with an optional stored file, behind the Qt list-model
 * interface. append() creates rows without a file, setFile() fills one in later, and remove() or
 * takeAll() ends them. Rows are found by id because positions shift as others leave. Changes to
 * the list are announced through the model's own calls and signals, so attached views stay in
 * step.
 */
#include "screens/chat/AttachmentList.h"

#include "core/UuidText.h"

qsizetype AttachmentList::indexOf(const QUuid &id) const
{
    const auto it = std::find_if(m_attachments.cbegin(), m_attachments.cend(),
                                 [&id](const Attachment &attachment) { return attachment.id == id; });
    return it == m_attachments.cend() ? -1 : it - m_attachments.cbegin();
}

QString AttachmentList::fileName(int index) const
{
    // The range check also covers the -1 of a failed indexOf(), which gives an empty name.
    if (index < 0 || index >= m_attachments.size() || !m_attachments[index].file)
        return QString();
    return m_attachments[index].file->name;
}

void AttachmentList::append(const QList<QUuid> &ids)
{
    // An empty append has no last row: with 3 rows the range would be 3 to 2, which
    // beginInsertRows() does not accept.
    if (ids.isEmpty())
        return;
    beginInsertRows({}, int(m_attachments.size()), int(m_attachments.size() + ids.size() - 1));
    for (const QUuid &id : ids)
        m_attachments.append({id, std::nullopt});
    endInsertRows();
    emit countChanged();
}

void AttachmentList::setFile(const QUuid &id, const StoredFile &file)
{
    const qsizetype row = indexOf(id);
    if (row < 0)
        return;
    // The file is stored before the signal goes out, because views read data() again while
    // handling it.
    m_attachments[row].file = file;
    const QModelIndex changed = index(int(row));
    emit dataChanged(changed, changed, {FileNameRole});
}

void AttachmentList::remove(const QUuid &id)
{
    const qsizetype row = indexOf(id);
    if (row < 0)
        return;
    beginRemoveRows({}, int(row), int(row));
    m_attachments.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

QList<AttachmentList::Attachment> AttachmentList::takeAll()
{
    if (m_attachments.isEmpty())
        return {};
    beginResetModel();
    const QList<Attachment> taken = std::exchange(m_attachments, {});
    endResetModel();
    emit countChanged();
    return taken;
}

int AttachmentList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_attachments.size());
}

QVariant AttachmentList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Attachment &attachment = m_attachments.at(index.row());
    switch (role) {
    case AttachmentIdRole:
        return uuidText(attachment.id);
    case FileNameRole:
        return attachment.file ? attachment.file->name : QString();
    }
    return {};
}

QHash<int, QByteArray> AttachmentList::roleNames() const
{
    return {{AttachmentIdRole, "attachmentId"}, {FileNameRole, "fileName"}};
}
