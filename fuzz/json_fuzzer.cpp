// Any bytes through the document reader: no crash or hang; whatever it accepts Qt's parser
// accepts too, and the strings of an array read as Qt reads them; a conversation it reads is
// written and read back unchanged; and the raw JSON formatter prints an object or array it
// accepts exactly as QJsonDocument's indented form does.

#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "miniapps/RawJSON.h"
#include "storage/Message.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "json_fuzzer: %s\n", what);
        std::abort();
    }
}

// Qt's parser keeps an escaped lone surrogate as it is; the reader reads it as U+FFFD.
QString withLoneSurrogatesReplaced(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool paired = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (paired)
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// Every string element of an array that Qt read, read again by the reader.
void requireStringsReadAsQtReadsThem(const QByteArray &json, const QJsonArray &array)
{
    JsonReader reader(json);
    require(reader.beginArray(), "the reader did not open an array Qt read");
    for (const QJsonValue &value : array) {
        require(reader.nextElement(), "the reader ended an array early");
        if (!value.isString()) {
            reader.skip();
            continue;
        }
        require(reader.string() == withLoneSurrogatesReplaced(value.toString()), "a string read differently from Qt");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    JsonReader reader(json);
    reader.skip();
    if (reader.atEnd()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        // Qt reads only arrays and objects at the top level.
        const char first = json.trimmed().isEmpty() ? 0 : json.trimmed().front();
        require(error.error == QJsonParseError::NoError || (first != '[' && first != '{'),
                "the reader accepted what Qt's parser rejects");
        if (error.error == QJsonParseError::NoError)
            require(formatRawJSON(json, false) == QString::fromUtf8(document.toJson(QJsonDocument::Indented).chopped(1)),
                    "the formatter and QJsonDocument print a document differently");
        if (error.error == QJsonParseError::NoError && document.isArray())
            requireStringsReadAsQtReadsThem(json, document.array());
    }

    if (const std::optional<QList<Message>> messages = JsonReader::decodeList<Message>(json)) {
        const QByteArray written = JsonWriter::encodeList(*messages);
        require(JsonReader::decodeList<Message>(written) == messages, "a conversation did not read back");
    }
    return 0;
}
