#pragma once

#include "screens/common/MessageStatus.h"
#include "storage/Message.h"

#include <QDateTime>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// One message as the message views read it: the record's fields in the forms QML shows. Made
// from a Message by whoever lists messages (the chat's list, a mini-app run's result).
class MessageItem
{
    Q_GADGET
    QML_VALUE_TYPE(messageItem)
    QML_UNCREATABLE("Made from a message record by the lists.")
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(bool fromUser READ fromUser CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QStringList photos READ photos CONSTANT)
    Q_PROPERTY(QStringList images READ images CONSTANT)
    Q_PROPERTY(MessageStatus::Status status READ status CONSTANT)
    Q_PROPERTY(QDateTime startedAt READ startedAt CONSTANT)
    Q_PROPERTY(bool creatingImage READ creatingImage CONSTANT)
    Q_PROPERTY(QString notice READ notice CONSTANT)
    Q_PROPERTY(QString errorMessage READ errorMessage CONSTANT)
    Q_PROPERTY(bool authError READ authError CONSTANT)

public:
    MessageItem() = default;
    explicit MessageItem(const Message &message) : m_message(message) {}

    QString id() const;
    bool fromUser() const { return m_message.role == Message::Role::User; }
    QString text() const { return m_message.text; }
    // Blob names of the attached photos.
    QStringList photos() const;
    // Blob names of the generated images' full files.
    QStringList images() const;
    MessageStatus::Status status() const { return MessageStatus::of(m_message.status); }
    QDateTime startedAt() const { return m_message.startedAt.toDateTime(); }
    bool creatingImage() const { return m_message.phase == Message::Phase::Image; }
    QString notice() const { return m_message.notice.value_or(QString()); }
    // The failure's text, or "Something went wrong." for a failed message without one.
    QString errorMessage() const;
    bool authError() const { return m_message.error && m_message.error->auth; }

    friend bool operator==(const MessageItem &, const MessageItem &) = default;

private:
    Message m_message;
};
