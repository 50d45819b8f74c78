#pragma once

#include "core/SharedBytes.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

// Writes compact UTF-8 JSON straight into one buffer. The app's documents and request bodies
// are written this way rather than through QJsonDocument, which builds a tree of UTF-16
// strings first: a long conversation or a request carrying photos would be copied several
// times over. Commas are placed automatically; keys are only valid inside an object.
class JsonWriter
{
public:
    // Reserves room for a document of about the expected size.
    explicit JsonWriter(qsizetype expectedSize = 0);

    JsonWriter &beginObject();
    JsonWriter &endObject();
    JsonWriter &beginArray();
    JsonWriter &endArray();

    // A member name; the value written next belongs to it.
    JsonWriter &key(QLatin1StringView name);
    JsonWriter &key(QStringView name);

    JsonWriter &string(QStringView text);
    // Text already in UTF-8.
    JsonWriter &utf8String(QByteArrayView text);
    // The canonical upper-case 36-character form.
    JsonWriter &uuid(const QUuid &uuid);
    // The shortest form that reads back as the same double; null for infinities and NaN,
    // which JSON cannot hold.
    JsonWriter &number(double value);
    JsonWriter &boolean(bool value);
    JsonWriter &null();
    // "data:" + MIME type + ";base64," + the bytes in standard base64 without line breaks,
    // encoded straight into the output. Throws std::runtime_error when bytes in a file can no
    // longer be read whole.
    JsonWriter &dataURL(const SharedBytes &bytes, QStringView mimeType);

    // Each item through its write(JsonWriter &) as one array.
    template <typename T>
    JsonWriter &list(const QList<T> &items)
    {
        beginArray();
        for (const T &item : items)
            item.write(*this);
        return endArray();
    }

    QByteArray take() { return std::move(m_out); }

    // A whole document that is one T, or one array of them.
    template <typename T>
    static QByteArray encode(const T &value)
    {
        JsonWriter json;
        value.write(json);
        return json.take();
    }
    template <typename T>
    static QByteArray encodeList(const QList<T> &items)
    {
        return JsonWriter().list(items).take();
    }

    // The length of the data URL dataURL() writes, without its quotes.
    static qsizetype dataURLSize(qsizetype byteCount, qsizetype mimeTypeSize);

private:
    void beginValue();
    void appendEscaped(QStringView text);
    void appendEscaped(QByteArrayView utf8);

    QByteArray m_out;
    // A value has just ended, so the next key or array element needs a comma first.
    bool m_afterValue = false;
};
