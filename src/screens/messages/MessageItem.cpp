/*
 * Derives the strings QML reads from the held message anew at each call; the blob names keep the
 * record's order.
 */
#include "screens/messages/MessageItem.h"

#include "core/UuidText.h"

#include <QCoreApplication>

QString MessageItem::id() const { return uuidText(m_message.id); }

QStringList MessageItem::photos() const
{
    QStringList names;
    for (const StoredFile &photo : m_message.photos)
        names.append(photo.name);
    return names;
}

QStringList MessageItem::images() const
{
    QStringList names;
    for (const GeneratedImage &image : m_message.images)
        names.append(image.full.name);
    return names;
}

// A message without an error gives the general text whatever its status.
QString MessageItem::errorMessage() const
{
    if (m_message.error)
        return m_message.error->message;
    return QCoreApplication::translate("MessageView", "Something went wrong.");
}
