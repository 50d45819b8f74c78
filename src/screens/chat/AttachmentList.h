#pragma once

#include "storage/StoredFile.h"

#include <QAbstractListModel>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The photos attached to the message being written, in the order added, as a list model: a
// photo added, prepared or removed changes its own row only, so the thumbnails of the others
// stay as they are. Roles: attachmentId (UUID text) and fileName (the blob's name, or "" while
// the photo is still being prepared). The composer owns it and is the only one to change it.
class AttachmentList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The composer's attachments")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        AttachmentIdRole = Qt::UserRole + 1,
        FileNameRole,
    };

    struct Attachment
    {
        QUuid id;
        std::optional<StoredFile> file;
    };

    using QAbstractListModel::QAbstractListModel;

    int count() const { return int(m_attachments.size()); }
    const QList<Attachment> &attachments() const { return m_attachments; }
    // The attachment's position; -1 when there is none with the id.
    qsizetype indexOf(const QUuid &id) const;
    // The blob's name of the attachment at the position; "" while it is being prepared.
    Q_INVOKABLE QString fileName(int index) const;

    void append(const QList<QUuid> &ids);
    void setFile(const QUuid &id, const StoredFile &file);
    // Drops the attachment from the list; its blob is the caller's.
    void remove(const QUuid &id);
    // Empties the list and hands over every attachment.
    QList<Attachment> takeAll();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<Attachment> m_attachments;
};
