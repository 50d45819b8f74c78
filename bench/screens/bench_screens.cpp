// Opens the chat screen on a conversation of 1,000 messages (Markdown replies with headings,
// lists, tables and code; 50 generated images) and times it beside a floor: the same messages
// in the same ListView drawn as plain Text delegates. Each side runs as its own process, the
// runs alternate, and the medians are compared.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench-screens [--runs N]
//   bench-screens --side chat|plain     one process: prints its figures (what the runs time)
//   bench-screens --side write          writes the conversation into $XDG_DATA_HOME

#include "app/TovanirChatApp.h"
#include "core/JsonWriter.h"
#include "screens/ScreenModules.h"
#include "screens/common/StoreSingletons.h"
#include "storage/DataDirectory.h"
#include "storage/Message.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int messageCount = 1000;
constexpr int imageCount = 50;

const QByteArray chatScreen = R"(
import QtQuick
import QtQuick.Controls
import Tovanir.Chat
ApplicationWindow {
    width: 520; height: 860; visible: true
    ChatView { anchors.fill: parent }
}
)";

const QByteArray plainScreen = R"(
import QtQuick
import QtQuick.Controls
import Tovanir.Chat
ApplicationWindow {
    width: 520; height: 860; visible: true
    ListView {
        objectName: "messageList"
        anchors.fill: parent
        spacing: 22
        model: MessageListModel {}
        delegate: Text {
            required property var message
            width: ListView.view.width
            wrapMode: Text.Wrap
            text: message.text
        }
    }
}
)";

QStringList replies()
{
    QStringList texts;
    const QDir folder(QStringLiteral(TOVANIR_MARKDOWN_REPLIES));
    for (const QString &name : folder.entryList({u"*.md"_s}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            texts << QString::fromUtf8(file.readAll());
    }
    return texts;
}

QByteArray picture(int index)
{
    QImage image(1024, 1024, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(index * 7 % 360, 160, 220));
    QPainter painter(&image);
    painter.setBrush(Qt::white);
    painter.drawEllipse(200 + index * 5, 300, 400, 400);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes the conversation (alternating user turns and replies) into the data folder of the
// XDG_DATA_HOME this process was started with.
void writeConversation()
{
    const QStringList texts = replies();
    QList<Message> messages;
    int images = 0;
    for (int index = 0; index < messageCount; ++index) {
        if (index % 2 == 0) {
            messages << Message::user(u"Question %1: how would you explain this, with an example?"_s.arg(index), {});
            continue;
        }
        Message reply = Message::pendingReply();
        reply.status = Message::Status::Done;
        reply.phase.reset();
        reply.text = texts[(index / 2) % texts.size()];
        if (index % (messageCount / imageCount) == 1 && images < imageCount) {
            const StoredFile file = StoredFile::save(picture(images++), u"image/png"_s);
            reply.images << GeneratedImage{file, file};
        }
        messages << reply;
    }
    writeDocument(JsonWriter::encodeList(messages), u"conversation.json"_s);
}

void waitForFrame(QQuickWindow *window)
{
    QEventLoop loop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    window->update();
    loop.exec();
}

long peakResidentKilobytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// One side in this process: prints "first-frame-ms scroll-ms peak-kb".
int runSide(const QString &side)
{
    TovanirChatApp app;
    app.chat()->load();
    StoreSingletons::setApp(&app);
    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);

    QElapsedTimer clock;
    clock.start();
    engine.loadData(side == u"chat"_s ? chatScreen : plainScreen);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    waitForFrame(window);
    const double firstFrame = clock.nsecsElapsed() / 1e6;

    auto *list = window->findChild<QQuickItem *>(u"messageList"_s);
    if (!list)
        return 1;
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    waitForFrame(window);
    clock.restart();
    for (int step = 0; step < 100000 && !list->property("atYEnd").toBool(); ++step) {
        list->setProperty("contentY", list->property("contentY").toDouble() + list->height());
        waitForFrame(window);
    }
    const double scroll = clock.nsecsElapsed() / 1e6;
    std::printf("%.2f %.2f %ld\n", firstFrame, scroll, peakResidentKilobytes());
    return 0;
}

struct Figures
{
    QList<double> firstFrame;
    QList<double> scroll;
    QList<double> peakMegabytes;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bool runProcess(const QString &side, const QString &dataHome, Figures &figures)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, dataHome);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {u"--side"_s, side});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return false;
    const QList<QByteArray> parts = process.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 3)
        return false;
    figures.firstFrame << parts[0].toDouble();
    figures.scroll << parts[1].toDouble();
    figures.peakMegabytes << parts[2].toDouble() / 1024;
    return true;
}

void printRatio(const char *name, double project, double peer)
{
    std::printf("%s: project %.1f ms, plain-text %.1f ms, ratio %.2f (goal >= 0.5)\n", name, project, peer,
                peer / project);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Chat screen benchmark"_s);
    parser.addHelpOption();
    const QCommandLineOption runsOption(u"runs"_s, u"Runs of each side (default 5)."_s, u"N"_s, u"5"_s);
    const QCommandLineOption sideOption(u"side"_s, u"Run one side in this process: chat or plain."_s, u"SIDE"_s);
    // scripts/bench passes --compare to every benchmark; this one always compares.
    const QCommandLineOption compareOption(u"compare"_s, u"Accepted; the comparison always runs."_s);
    parser.addOptions({runsOption, sideOption, compareOption});
    parser.process(application);

    if (parser.value(sideOption) == u"write"_s) {
        writeConversation();
        return 0;
    }
    if (parser.isSet(sideOption)) {
        QQuickStyle::setStyle(u"Material"_s);
        return runSide(parser.value(sideOption));
    }

    QTemporaryDir dataHome;
    {
        QProcess writer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_DATA_HOME"_s, dataHome.path());
        writer.setProcessEnvironment(environment);
        writer.setProcessChannelMode(QProcess::ForwardedChannels);
        writer.start(QCoreApplication::applicationFilePath(), {u"--side"_s, u"write"_s});
        if (!writer.waitForFinished(600000) || writer.exitCode() != 0)
            return 1;
    }
    Figures chat;
    Figures plain;
    const int runs = std::max(1, parser.value(runsOption).toInt());
    for (int run = 0; run < runs; ++run) {
        const bool chatFirst = run % 2 == 0;
        if (!runProcess(chatFirst ? u"chat"_s : u"plain"_s, dataHome.path(), chatFirst ? chat : plain)
            || !runProcess(chatFirst ? u"plain"_s : u"chat"_s, dataHome.path(), chatFirst ? plain : chat)) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
    }
    std::printf("conversation: %d messages, %d generated images; %d runs of each side, medians\n",
                messageCount, imageCount, runs);
    std::printf("peak resident memory: chat screen %.1f MB, plain-text list %.1f MB (goal: under 150 MB)\n",
                median(chat.peakMegabytes), median(plain.peakMegabytes));
    printRatio("chat-screen-first-frame", median(chat.firstFrame), median(plain.firstFrame));
    printRatio("chat-screen-scroll", median(chat.scroll), median(plain.scroll));
    return 0;
}
