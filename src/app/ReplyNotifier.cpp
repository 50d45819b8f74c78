/*
 * Turns the finish signals of the chat and run stores into desktop notices, and clicks on those
 * notices into signals for the screens. Each notice carries a key, "chat" or "run:" followed by
 * the mini app's id, and open() reads that key to choose the signal. Nothing else links a click to
 * its conversation, so announce() and open() must agree on the key's form.
 */
#include "app/ReplyNotifier.h"

#include "app/TovanirChatApp.h"
#include "core/UuidText.h"
#include "markdown/Markdown.h"

using namespace Qt::StringLiterals;

namespace {
const QString chatKey = u"chat"_s;
const QString runKeyPrefix = u"run:"_s;
// A notice shows a line or two; the rest of a long first line is left to the window.
constexpr qsizetype longestNoticeText = 200;
} // namespace

ReplyNotifier::ReplyNotifier(TovanirChatApp *app) : QObject(app), m_app(app)
{
    connect(app->chat(), &ChatStore::replyFinished, this, [this](const Message &reply) {
        //: The title of a desktop notification about a chat reply.
        announce(tr("Chat"), reply, chatKey);
    });
    connect(app->runs(), &RunStore::runFinished, this, [this](const QUuid &appId, const Message &result) {
        // A run whose mini app is no longer in the store has no name for a title, so it ends
        // without a notice.
        const std::optional<MiniApp> miniApp = m_app->miniApps()->app(appId);
        if (miniApp)
            announce(miniApp->name, result, runKeyPrefix + uuidText(appId));
    });
    connect(&m_notifications, &DesktopNotifications::activated, this, &ReplyNotifier::open);
}

void ReplyNotifier::watch(QWindow *window) { m_window = window; }

QString ReplyNotifier::noticeText(const Message &reply)
{
    if (reply.status == Message::Status::Failed && reply.error)
        return reply.error->message;
    for (QStringView line : QStringView(reply.text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // A reply often opens with a heading, whose marks mean nothing in a notice.
        if (const std::optional<Markdown::Heading> heading = Markdown::heading(line))
            line = heading->text.trimmed();
        // The ellipsis counts towards the limit: a line of 201 characters becomes 199 plus the
        // mark, 200 in all.
        if (line.size() > longestNoticeText)
            return line.first(longestNoticeText - 1).toString() + u'\u2026';
        return line.toString();
    }
    // Reached only when every line of the text is blank.
    if (!reply.images.isEmpty())
        return tr("The image is ready.");
    return reply.notice.value_or(QString());
}

void ReplyNotifier::announce(const QString &title, const Message &reply, const QString &key)
{
    // The QPointer turns null when the window is destroyed, which silences later notices too.
    if (!m_window || m_window->isActive() || !m_app->settings()->notificationsEnabled())
        return;
    m_notifications.show(title, noticeText(reply), key);
    m_window->alert(0);
}

void ReplyNotifier::open(const QString &key)
{
    if (m_window) {
        if (m_window->windowStates() & Qt::WindowMinimized)
            m_window->showNormal();
        m_window->show();
        m_window->raise();
        m_window->requestActivate();
    }
    if (key == chatKey)
        emit chatOpened();
    else if (key.startsWith(runKeyPrefix))
        emit runOpened(key.sliced(runKeyPrefix.size()));
}
