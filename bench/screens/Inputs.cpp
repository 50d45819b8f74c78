/*
 * Builds fixed test conversations and writes them through writeDocument. One alternates short
 * questions with replies cycled from a folder and spreads generated pictures over them; the other
 * holds a single question and one very long Markdown reply. Both go to conversation.json, so the
 * later call replaces what the earlier one stored. Nothing is random, so the same replies folder
 * gives the same text on each run.
 */
#include "Inputs.h"

#include "BenchSupport.h"
#include "core/JsonWriter.h"
#include "storage/DataDirectory.h"
#include "storage/Message.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

QByteArray picture(int index)
{
    QImage image(1024, 1024, QImage::Format_RGB32);
    // Hue and disc position both depend on the index, so neighbouring pictures differ in content.
    image.fill(QColor::fromHsv(index * 7 % 360, 160, 220));
    QPainter painter(&image);
    painter.setBrush(Qt::white);
    painter.drawEllipse(200 + index * 5, 300, 400, 400);
    // The painter must let go of the image before it is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

Message doneReply(const QString &text)
{
    Message reply = Message::pendingReply();
    reply.status = Message::Status::Done;
    reply.phase.reset();
    reply.text = text;
    return reply;
}

} // namespace

void Inputs::writeLongConversation(const QString &repliesFolder)
{
    const QStringList texts = Bench::loadReplies(repliesFolder);
    QList<Message> messages;
    int images = 0;
    for (int index = 0; index < messageCount; ++index) {
        if (index % 2 == 0) {
            messages << Message::user(u"Question %1: how would you explain this, with an example?"_s.arg(index), {});
            continue;
        }
        // Only odd indexes get here, so halving turns 1, 3, 5 into replies 0, 1, 2 before wrapping
        // round.
        Message reply = doneReply(texts[(index / 2) % texts.size()]);
        // Spaces the pictures evenly: a step of 10 would pick messages 1, 11, 21. The second test
        // caps the total when the division rounds down.
        if (index % (messageCount / imageCount) == 1 && images < imageCount) {
            const StoredFile file = StoredFile::save(picture(images++), u"image/png"_s);
            reply.images << GeneratedImage{file, file};
        }
        messages << reply;
    }
    writeDocument(JsonWriter::encodeList(messages), u"conversation.json"_s);
}

QString Inputs::longReply()
{
    constexpr int sections = 20;
    const QString sentence = u"The *quick* brown fox jumps over the **lazy** dog while `the river` runs by the old mill. "_s;
    QString text;
    int codeBlocks = 0;
    for (int section = 0; section < sections; ++section) {
        text += u"## Section %1\n\n"_s.arg(section + 1);
        // 30 paragraphs a section; the numbering below relies on that same 30 to run on without
        // gaps.
        for (int paragraph = 0; paragraph < 600 / sections; ++paragraph)
            text += u"Paragraph %1. "_s.arg(section * 30 + paragraph) + sentence.repeated(4) + u"\n\n"_s;
        for (int item = 0; item < 200 / sections; ++item)
            text += u"- Item %1: take the **%2** road and keep left\n"_s.arg(section * 10 + item).arg(item);
        text += u'\n';
        // The running total spreads 50 blocks over 20 sections: it reaches 2, 5, 7, 10, so
        // sections get two and three in turn.
        for (; codeBlocks < (section + 1) * 50 / sections; ++codeBlocks) {
            text += u"```cpp\n"_s;
            for (int line = 0; line < 12; ++line)
                text += u"int value%1 = compute(%2, \"line %1\");\n"_s.arg(line).arg(codeBlocks);
            text += u"```\n\n"_s;
        }
        if (section == sections / 2) {
            text += u"| Row | Place | Distance |\n|---|---|---|\n"_s;
            for (int row = 0; row < 500; ++row)
                text += u"| %1 | Town number %1 | %2 km |\n"_s.arg(row).arg(row * 3);
            text += u'\n';
        }
    }
    return text;
}

void Inputs::writeLongReply()
{
    const QList<Message> messages{Message::user(u"Write me a very long guide."_s, {}), doneReply(longReply())};
    writeDocument(JsonWriter::encodeList(messages), u"conversation.json"_s);
}
