/*
 * Builds the JSON documents of one simulated response and moves it through its stages. The
 * constructor prepares a queued document, poll() replaces it with an in-progress one until enough
 * polls are counted, and finish() or cancel() puts the last one in place. Each stage starts again
 * from shell(), which supplies the complete set of top-level keys, and then fills in output and
 * the other keys that differ. The ids, creation time and user turn are fixed at construction, so
 * successive documents describe the same response. Once the stage is Final the document no longer
 * changes.
 */
#include "SimulatedResponse.h"

#include "ImageDrawing.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <array>

namespace {

// The service's ids: a short kind prefix and 48 hex digits.
QString newId(QLatin1String prefix)
{
    // Six 32-bit words are 24 bytes, and two hex digits a byte make the 48 digits. fillRange
    // counts in words while the QByteArray below needs bytes, hence size() in one and sizeof in
    // the other.
    std::array<quint32, 6> words;
    QRandomGenerator::global()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), sizeof(words));
    return prefix + QString::fromLatin1(bytes.toHex());
}

qint64 now() { return QDateTime::currentSecsSinceEpoch(); }

// The service echoes the tools with every setting it applied, the defaults included.
QJsonArray echoedTools(const QJsonValue &tools)
{
    // These fill gaps only: a tool that sets quality to "high" keeps it and gains the other five
    // settings.
    static const QJsonObject imageDefaults{
        {QStringLiteral("background"), QStringLiteral("auto")},
        {QStringLiteral("moderation"), QStringLiteral("auto")},
        {QStringLiteral("output_compression"), 100},
        {QStringLiteral("output_format"), QStringLiteral("png")},
        {QStringLiteral("quality"), QStringLiteral("auto")},
        {QStringLiteral("size"), QStringLiteral("auto")},
    };
    // A request without tools, or with a value that is not an array, yields an empty array here.
    QJsonArray echoed;
    for (const QJsonValue &tool : tools.toArray()) {
        QJsonObject object = tool.toObject();
        if (object.value(QStringLiteral("type")).toString() == QLatin1String("image_generation")) {
            for (auto setting = imageDefaults.begin(); setting != imageDefaults.end(); ++setting)
                if (!object.contains(setting.key()))
                    object.insert(setting.key(), setting.value());
        }
        // An entry that is not an object is echoed as it came; toObject() would have turned it
        // into an empty object.
        echoed.append(tool.isObject() ? QJsonValue(object) : tool);
    }
    return echoed;
}

} // namespace

// The initialisers run in the order the header declares the members, and some depend on earlier
// ones: m_drawsPicture reads m_turn, and shell() reads m_id, m_createdAt and m_request. m_document
// must therefore stay declared after all of these.
SimulatedResponse::SimulatedResponse(const QJsonObject &request, int pollsUntilDone,
                                     QJsonObject ending)
    : m_id(newId(QLatin1String("resp_"))),
      m_createdAt(now()),
      m_request(request),
      m_turn(lastUserTurn(request.value(QStringLiteral("input")))),
      m_drawsPicture(asksForPicture(m_turn.text)),
      m_pollsUntilDone(pollsUntilDone),
      m_ending(std::move(ending)),
      m_reasoningId(newId(QLatin1String("rs_"))),
      m_imageCallId(newId(QLatin1String("ig_"))),
      m_messageId(newId(QLatin1String("msg_"))),
      m_document(shell(QStringLiteral("queued")))
{
}

// The count goes up before it is compared, so with pollsUntilDone at 2 the first poll gives an
// in-progress document and the second the final one. With 0 or 1 the very first poll finishes the
// response, though it was still created as queued. Polls after the end are not counted and return
// the same document.
QJsonObject SimulatedResponse::poll()
{
    if (m_stage == Stage::Final)
        return m_document;
    ++m_polls;
    if (m_polls >= m_pollsUntilDone) {
        finish();
        return m_document;
    }
    m_stage = Stage::InProgress;
    m_document = shell(QStringLiteral("in_progress"));
    // The message is held back until finish(); a picture under way shows up as an image call
    // without a result.
    QJsonArray output{reasoningItem()};
    if (m_drawsPicture)
        output.append(imageItem(std::nullopt));
    m_document.insert(QStringLiteral("output"), output);
    return m_document;
}

// Usable from any stage, whatever the poll count. A second call, or one after cancel(), does
// nothing, so the completion time and the merged ending stay as they were first set.
void SimulatedResponse::finish()
{
    if (m_stage == Stage::Final)
        return;
    // The stage is Final even when the ending puts another status in the document, because
    // isFinal() and cancel() go by the stage and not by the status text.
    m_stage = Stage::Final;
    m_document = shell(QStringLiteral("completed"));
    m_document.insert(QStringLiteral("completed_at"), now());

    const QString reply = replyMarkdown(m_turn, m_request.value(QStringLiteral("model")).toString(),
                                        m_drawsPicture);
    // The output is built anew, not appended to what poll() stored. The items keep their ids, so a
    // client can match the finished image call to the one it saw generating.
    QJsonArray output{reasoningItem()};
    if (m_drawsPicture)
        output.append(imageItem(drawPicture(m_turn.text)));
    output.append(messageItem(reply));
    m_document.insert(QStringLiteral("output"), output);

    // Rough counts in the service's proportions: about four characters to a token, and a
    // fixed price for a small picture.
    const int inputTokens =
        static_cast<int>(QJsonDocument(m_request).toJson(QJsonDocument::Compact).size() / 4);
    // Both divisions round down: a reply of 403 characters counts as 100 tokens, or 372 with a
    // picture. The input count covers the whole compact request body, model and tools included,
    // not just the user's text.
    const int outputTokens = static_cast<int>(reply.size() / 4) + (m_drawsPicture ? 272 : 0);
    m_document.insert(QStringLiteral("usage"), QJsonObject{
                                                   {QStringLiteral("input_tokens"), inputTokens},
                                                   {QStringLiteral("input_tokens_details"), QJsonObject{{QStringLiteral("cached_tokens"), 0}}},
                                                   {QStringLiteral("output_tokens"), outputTokens},
                                                   {QStringLiteral("output_tokens_details"), QJsonObject{{QStringLiteral("reasoning_tokens"), 0}}},
                                                   {QStringLiteral("total_tokens"), inputTokens + outputTokens},
                                               });

    // Merged last so that an ending can override any key set above, usage and output included.
    // Only top-level keys are merged: an ending with its own "usage" replaces that whole object,
    // while one with just "status" leaves the output in place.
    for (auto key = m_ending.begin(); key != m_ending.end(); ++key)
        m_document.insert(key.key(), key.value());
}

// Unlike finish(), this leaves the queued ending unused. Because the stage becomes Final, later
// calls to poll() return the cancelled document.
bool SimulatedResponse::cancel()
{
    if (m_stage == Stage::Final)
        return false;
    m_stage = Stage::Final;
    // A fresh shell has an empty output and null completed_at and usage, so items shown by an
    // earlier poll disappear from the cancelled document.
    m_document = shell(QStringLiteral("cancelled"));
    return true;
}

// Only the model, the background flag and the tools come from the request; other settings are
// reported with fixed values even if the request set them. A missing background flag reads as
// false. Keys without a value yet are present as null, and output is an empty array, until the
// caller replaces them.
QJsonObject SimulatedResponse::shell(const QString &status) const
{
    return QJsonObject{
        {QStringLiteral("id"), m_id},
        {QStringLiteral("object"), QStringLiteral("response")},
        {QStringLiteral("created_at"), m_createdAt},
        {QStringLiteral("status"), status},
        {QStringLiteral("background"), m_request.value(QStringLiteral("background")).toBool()},
        {QStringLiteral("completed_at"), QJsonValue::Null},
        {QStringLiteral("error"), QJsonValue::Null},
        {QStringLiteral("incomplete_details"), QJsonValue::Null},
        {QStringLiteral("instructions"), QJsonValue::Null},
        {QStringLiteral("max_output_tokens"), QJsonValue::Null},
        {QStringLiteral("max_tool_calls"), QJsonValue::Null},
        {QStringLiteral("model"), m_request.value(QStringLiteral("model"))},
        {QStringLiteral("output"), QJsonArray()},
        {QStringLiteral("parallel_tool_calls"), true},
        {QStringLiteral("previous_response_id"), QJsonValue::Null},
        {QStringLiteral("reasoning"), QJsonObject{{QStringLiteral("effort"), QStringLiteral("medium")}, {QStringLiteral("summary"), QJsonValue::Null}}},
        {QStringLiteral("safety_identifier"), QJsonValue::Null},
        {QStringLiteral("service_tier"), QStringLiteral("auto")},
        {QStringLiteral("store"), true},
        {QStringLiteral("temperature"), 1.0},
        {QStringLiteral("text"), QJsonObject{{QStringLiteral("format"), QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}}}, {QStringLiteral("verbosity"), QStringLiteral("medium")}}},
        {QStringLiteral("tool_choice"), QStringLiteral("auto")},
        {QStringLiteral("tools"), echoedTools(m_request.value(QStringLiteral("tools")))},
        {QStringLiteral("top_logprobs"), 0},
        {QStringLiteral("top_p"), 1.0},
        {QStringLiteral("truncation"), QStringLiteral("disabled")},
        {QStringLiteral("usage"), QJsonValue::Null},
        {QStringLiteral("metadata"), QJsonObject()},
    };
}

// The summary stays empty, and the same item serves both the in-progress and the completed
// document.
QJsonObject SimulatedResponse::reasoningItem() const
{
    return QJsonObject{{QStringLiteral("id"), m_reasoningId},
                       {QStringLiteral("type"), QStringLiteral("reasoning")},
                       {QStringLiteral("summary"), QJsonArray()}};
}

// Null png means still generating. The finished item reports fixed quality, size and background
// whatever the tool settings asked for, and gives the user's text unchanged as the revised prompt.
// The PNG bytes travel as plain base64, since JSON cannot carry binary data.
QJsonObject SimulatedResponse::imageItem(const std::optional<QByteArray> &png) const
{
    if (!png)
        return QJsonObject{{QStringLiteral("id"), m_imageCallId},
                           {QStringLiteral("type"), QStringLiteral("image_generation_call")},
                           {QStringLiteral("status"), QStringLiteral("generating")},
                           {QStringLiteral("result"), QJsonValue::Null}};
    return QJsonObject{
        {QStringLiteral("id"), m_imageCallId},
        {QStringLiteral("type"), QStringLiteral("image_generation_call")},
        {QStringLiteral("status"), QStringLiteral("completed")},
        {QStringLiteral("background"), QStringLiteral("opaque")},
        {QStringLiteral("output_format"), QStringLiteral("png")},
        {QStringLiteral("quality"), QStringLiteral("medium")},
        {QStringLiteral("revised_prompt"), m_turn.text},
        {QStringLiteral("size"), QStringLiteral("256x256")},
        {QStringLiteral("result"), QString::fromLatin1(png->toBase64())},
    };
}

// The whole reply goes into a single text part, already marked completed, because finish() is the
// only caller.
QJsonObject SimulatedResponse::messageItem(const QString &text) const
{
    return QJsonObject{
        {QStringLiteral("id"), m_messageId},
        {QStringLiteral("type"), QStringLiteral("message")},
        {QStringLiteral("status"), QStringLiteral("completed")},
        {QStringLiteral("role"), QStringLiteral("assistant")},
        {QStringLiteral("content"),
         QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("output_text")},
                                {QStringLiteral("annotations"), QJsonArray()},
                                {QStringLiteral("logprobs"), QJsonArray()},
                                {QStringLiteral("text"), text}}}},
    };
}
