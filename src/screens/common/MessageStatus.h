#pragma once

#include "storage/Message.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// A message's status as the message views compare it (MessageStatus.Pending …), with the
// record's values.
namespace MessageStatus {
Q_NAMESPACE
QML_ELEMENT

enum Status {
    Pending = int(Message::Status::Pending),
    Done = int(Message::Status::Done),
    Failed = int(Message::Status::Failed),
    Cancelled = int(Message::Status::Cancelled)
};
Q_ENUM_NS(Status)

inline Status of(Message::Status status) { return Status(status); }
} // namespace MessageStatus
