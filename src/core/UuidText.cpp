#include "core/UuidText.h"

QString uuidText(const QUuid &uuid) { return uuid.toString(QUuid::WithoutBraces).toUpper(); }

std::optional<QUuid> parseUuid(QAnyStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(text);
    // QUuid gives the null UUID for text it cannot read; only the all-zero text may mean it.
    if (uuid.isNull() && text != QAnyStringView(u"00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return uuid;
}
