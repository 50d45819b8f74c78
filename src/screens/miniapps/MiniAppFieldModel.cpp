/*
 * Exposes a list of fields to QML as a flat list model whose values are read by named role. Views
 * pull rows through rowCount() and data(), while update() is the one writer of m_fields. It
 * compares the incoming list with the stored one and announces either a full reset or single
 * changed rows.
 */
#include "screens/miniapps/MiniAppFieldModel.h"

#include <algorithm>

int MiniAppFieldModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant MiniAppFieldModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Field &field = m_fields.at(index.row());
    switch (role) {
    case FieldIdRole: return field.id;
    case KindRole: return field.kind;
    case HeaderRole: return field.header;
    case ReadingRole: return field.reading;
    case FilesRole: return field.files;
    }
    return {};
}

QHash<int, QByteArray> MiniAppFieldModel::roleNames() const
{
    return {
        {FieldIdRole, "fieldId"},
        {KindRole, "kind"},
        {HeaderRole, "header"},
        {ReadingRole, "reading"},
        {FilesRole, "files"},
    };
}

void MiniAppFieldModel::update(const QList<Field> &fields)
{
    const auto sameId = [](const Field &a, const Field &b) { return a.id == b.id; };
    // Another set or order of fields (the mini app was edited) lays the sections out anew.
    if (!std::equal(fields.cbegin(), fields.cend(), m_fields.cbegin(), m_fields.cend(), sameId)) {
        beginResetModel();
        m_fields = fields;
        endResetModel();
        return;
    }
    // Both lists now have the same length and ids, as std::equal with two end iterators also fails
    // on differing sizes, so one row indexes both.
    for (qsizetype row = 0; row < fields.size(); ++row) {
        if (fields[row] == m_fields[row])
            continue;
        // Views take an empty roles list to mean that everything changed. It can't stay empty
        // here: the ids match, so another member differs.
        QList<int> roles;
        if (fields[row].kind != m_fields[row].kind)
            roles.append(KindRole);
        if (fields[row].header != m_fields[row].header)
            roles.append(HeaderRole);
        if (fields[row].reading != m_fields[row].reading)
            roles.append(ReadingRole);
        if (fields[row].files != m_fields[row].files)
            roles.append(FilesRole);
        // Stored before the signal, because views may call data() while handling it.
        m_fields[row] = fields[row];
        emit dataChanged(index(int(row)), index(int(row)), roles);
    }
}
