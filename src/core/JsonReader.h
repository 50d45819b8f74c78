#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstring>
#include <memory>
#include <optional>

// Reads UTF-8 JSON in one pass, value by value, straight into the records that ask for them:
// no intermediate tree is built, which keeps loading a long conversation cheap. The reader is
// strict: malformed JSON, invalid UTF-8, or a value of another kind than the one asked for
// fails it, and a failed reader gives nothing more. A record that finds a well-formed value it
// cannot use calls fail() too, so one bad record fails the whole document.
class JsonReader
{
public:
    explicit JsonReader(QByteArrayView json);

    bool failed() const { return m_failed; }
    void fail() { m_failed = true; }
    // True when one whole value was read, only whitespace follows, and nothing failed.
    bool atEnd();

    std::optional<QString> string();
    // The canonical 36-character form, in either case.
    std::optional<QUuid> uuid();
    std::optional<double> number();
    std::optional<bool> boolean();
    // True, with the null read, when the next value is null; false (nothing read) otherwise.
    bool skipNull();
    // Reads past one value of any kind.
    void skip();

    // The kind of the next value, judged by its first character: Invalid at the end of the
    // input or before a character no value starts with.
    enum class Kind {
        Object,
        Array,
        String,
        Number,
        Boolean,
        Null,
        Invalid
    };
    Kind nextKind();

    bool beginObject();
    // The next member's name in UTF-8, its colon read, so the member's value comes next.
    // Nothing after the last member (the closing brace read) or when the reader failed.
    // The view lasts until the next call.
    std::optional<QByteArrayView> nextKey();
    bool beginArray();
    // True when another element follows; false after the last one (the closing bracket read)
    // or when the reader failed.
    bool nextElement();

    // For code that rewrites JSON rather than reading records: a string as written between its
    // quotes, escapes left unresolved (the bytes are valid UTF-8 without control characters),
    // a member name likewise, and a number's text.
    struct RawString
    {
        QByteArrayView body;
        bool escaped = false;
    };
    std::optional<RawString> rawString();
    std::optional<RawString> nextRawKey();
    std::optional<QByteArrayView> numberText();

    // One member of an object: its name, and how its value is read.
    template <typename Read>
    struct Member
    {
        QByteArrayView name;
        Read read;
    };
    template <typename Read>
    static Member<Read> member(QByteArrayView name, Read read)
    {
        return {name, std::move(read)};
    }

    // An object whose listed members are read as they come; any other member is skipped.
    // False when the reader failed, whether on the object's syntax or in a member's read.
    template <typename... Read>
    bool object(const Member<Read> &...members)
    {
        if (!beginObject())
            return false;
        while (const std::optional<QByteArrayView> key = nextKey()) {
            const auto readIfNamed = [&key](const auto &member) {
                // Most names differ in length; those that do not are a few bytes.
                if (key->size() != member.name.size()
                    || std::memcmp(key->data(), member.name.data(), size_t(key->size())) != 0)
                    return false;
                member.read();
                return true;
            };
            if (!(readIfNamed(members) || ...))
                skip();
        }
        return !failed();
    }

    // An array whose every element reads through T::read(JsonReader &).
    template <typename T>
    std::optional<QList<T>> list()
    {
        if (!beginArray())
            return std::nullopt;
        QList<T> items;
        while (nextElement()) {
            std::optional<T> item = T::read(*this);
            if (!item) {
                fail();
                return std::nullopt;
            }
            items.append(std::move(*item));
        }
        if (failed())
            return std::nullopt;
        return items;
    }

    // For an optional member: null leaves the field absent, anything else must read.
    template <typename T, typename Read>
    void optional(std::optional<T> &field, Read read)
    {
        if (skipNull()) {
            field.reset();
            return;
        }
        field = read();
        if (!field)
            fail();
    }

    // A whole document that is one T, or one array of them.
    template <typename T>
    static std::optional<T> decode(QByteArrayView json)
    {
        JsonReader reader(json);
        std::optional<T> value = T::read(reader);
        return reader.atEnd() ? value : std::nullopt;
    }
    template <typename T>
    static std::optional<QList<T>> decodeList(QByteArrayView json)
    {
        JsonReader reader(json);
        std::optional<QList<T>> items = reader.list<T>();
        return reader.atEnd() ? items : std::nullopt;
    }

private:
    // The next character after whitespace, or 0 at the end of the input.
    char peek();
    bool expect(char c);
    bool expectWord(QByteArrayView word);
    // True when another member or element follows, its comma read; false after the closing
    // character (read) or when the reader failed.
    bool another(char closing);
    // The text of the next string in UTF-8, escapes resolved; a view of the input itself when
    // the string has no escapes.
    std::optional<QByteArrayView> stringBytes();
    bool skipNumber();

    QByteArrayView m_json;
    qsizetype m_pos = 0;
    bool m_failed = false;
    // Set when a container has just opened, so its first member or element has no comma.
    bool m_atFirst = false;
    int m_depth = 0;
    QByteArray m_unescaped;
    std::unique_ptr<char16_t[]> m_decoded;
};
