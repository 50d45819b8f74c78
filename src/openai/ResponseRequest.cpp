#include "openai/ResponseRequest.h"

// The request is written by hand rather than through QJsonDocument: it carries every photo of
// the conversation as base64, and a generic document would copy those megabytes into UTF-16
// and back.
namespace {

void appendUtf8(QByteArray &out, QByteArrayView utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.append('"');
    qsizetype plainStart = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(utf8.sliced(plainStart, i - plainStart));
        plainStart = i + 1;
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        default:
            out.append("\\u00").append(hex[c >> 4]).append(hex[c & 0xF]);
        }
    }
    out.append(utf8.sliced(plainStart));
    out.append('"');
}

void appendString(QByteArray &out, const QString &text) { appendUtf8(out, text.toUtf8()); }

void appendKey(QByteArray &out, const char *key)
{
    out.append('"').append(key).append("\":");
}

struct ContentWriter
{
    QByteArray &out;
    void operator()(const InputContent::Image &image) const
    {
        out.append(R"({"type":"input_image",)");
        appendKey(out, "image_url");
        appendUtf8(out, image.url);
        out.append('}');
    }
    void operator()(const InputContent::Text &text) const
    {
        out.append(R"({"type":"input_text",)");
        appendKey(out, "text");
        appendString(out, text.text);
        out.append('}');
    }
    void operator()(const InputContent::File &file) const
    {
        out.append(R"({"type":"input_file",)");
        appendKey(out, "filename");
        appendString(out, file.name);
        out.append(',');
        appendKey(out, "file_data");
        appendUtf8(out, file.data);
        out.append('}');
    }
};

struct ItemWriter
{
    QByteArray &out;
    void operator()(const InputItem::System &item) const { textItem("system", item.content); }
    void operator()(const InputItem::Assistant &item) const { textItem("assistant", item.content); }
    void operator()(const InputItem::User &item) const
    {
        out.append(R"({"role":"user","content":[)");
        for (qsizetype i = 0; i < item.content.size(); ++i) {
            if (i > 0)
                out.append(',');
            std::visit(ContentWriter{out}, item.content[i].value);
        }
        out.append("]}");
    }
    void textItem(const char *role, const QString &content) const
    {
        out.append(R"({"role":")").append(role).append(R"(",)");
        appendKey(out, "content");
        appendString(out, content);
        out.append('}');
    }
};

qsizetype estimatedSize(const QList<InputItem> &input)
{
    qsizetype size = 256;
    for (const InputItem &item : input) {
        if (const auto *user = std::get_if<InputItem::User>(&item.value)) {
            for (const InputContent &part : user->content) {
                if (const auto *image = std::get_if<InputContent::Image>(&part.value))
                    size += image->url.size() + 64;
                else if (const auto *file = std::get_if<InputContent::File>(&part.value))
                    size += file->data.size() + file->name.size() + 64;
                else
                    size += std::get<InputContent::Text>(part.value).text.size() * 3 + 64;
            }
        } else {
            size += 64;
        }
    }
    return size;
}

} // namespace

QByteArray ResponseRequest::encode() const
{
    QByteArray out;
    out.reserve(estimatedSize(input));
    out.append('{');
    appendKey(out, "stream");
    out.append(stream ? "true," : "false,");
    appendKey(out, "background");
    out.append(background ? "true," : "false,");
    appendKey(out, "model");
    appendString(out, model);
    out.append(',');
    appendKey(out, "tools");
    out.append('[');
    for (qsizetype i = 0; i < tools.size(); ++i) {
        if (i > 0)
            out.append(',');
        out.append('{');
        appendKey(out, "type");
        appendString(out, tools[i].type);
        out.append(',');
        appendKey(out, "model");
        appendString(out, tools[i].model);
        out.append('}');
    }
    out.append("],");
    appendKey(out, "input");
    out.append('[');
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (i > 0)
            out.append(',');
        std::visit(ItemWriter{out}, input[i].value);
    }
    out.append("]}");
    return out;
}

QByteArray dataURL(const QByteArray &bytes, const QString &mimeType)
{
    return "data:" + mimeType.toUtf8() + ";base64," + bytes.toBase64();
}
