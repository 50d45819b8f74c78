#pragma once

#include <QAnyStringView>
#include <QString>
#include <QUuid>

#include <optional>

// The canonical upper-case form of a UUID, 36 characters, as the app writes ids and names.
QString uuidText(const QUuid &uuid);
// Reads the canonical 36-character form (either case); anything else gives nothing.
std::optional<QUuid> parseUuid(QAnyStringView text);
