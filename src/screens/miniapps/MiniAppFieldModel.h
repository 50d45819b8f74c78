#pragma once

#include <QAbstractListModel>
#include <QQmlEngine>
#include <QVariantList>

// The fields of the run screen, one row per field, keyed by the field's id. Updating it with
// the same fields changes only the rows whose content changed, so the screen's sections (and
// the focus and scroll inside them) stay as they are while files come and go.
class MiniAppFieldModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by MiniAppRunner.")

public:
    enum Role {
        FieldIdRole = Qt::UserRole + 1,
        KindRole,
        HeaderRole,
        ReadingRole,
        FilesRole
    };

    struct Field
    {
        QString id;
        // "image" or "file".
        QString kind;
        QString header;
        // How many files are still being read into the field.
        int reading = 0;
        // Each: id, name, fileName (the blob), mimeType, isImage.
        QVariantList files;

        friend bool operator==(const Field &, const Field &) = default;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void update(const QList<Field> &fields);

private:
    QList<Field> m_fields;
};
