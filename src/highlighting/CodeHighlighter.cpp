#include "highlighting/CodeHighlighter.h"

#include <QCache>
#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace {

// Past this many UTF-16 units a block stays plain: highlighting it would keep the thread from
// the blocks after it for seconds.
constexpr qsizetype longestCode = 200'000;
// The cache's bound, in UTF-16 units of code.
constexpr qsizetype cachedCode = 4'000'000;

// Labels people write for a language that highlight.js names otherwise: its "shell" is a
// terminal session with prompts, where a "shell" block is nearly always a script.
const QHash<QString, QString> &labelNames()
{
    static const QHash<QString, QString> names{{u"shell"_s, u"bash"_s}, {u"jsonc"_s, u"json"_s}};
    return names;
}

// The language name in a label: its first word, in lower case ("Python title=x" is "python").
QString languageName(const QString &label)
{
    static const QRegularExpression separator(u"[\\s{,]"_s);
    const QString word = label.trimmed().section(separator, 0, 0).toLower();
    return labelNames().value(word, word);
}

QString cacheKey(const QString &code, const QString &label) { return languageName(label) + u'\n' + code; }

QCache<QString, CodeSpans> &cache()
{
    static QCache<QString, CodeSpans> spans(cachedCode);
    return spans;
}

// The spans of highlight.js's markup (text with &amp;, &lt; and &gt; and nested
// <span class="hljs-KIND">), each taking the kind of the innermost span around it. Nothing
// when the markup's text is not the code, which would put colours in the wrong places.
CodeSpans spansOfMarkup(QStringView markup, QStringView code)
{
    static const QString open = u"<span class=\""_s;
    static const QString close = u"</span>"_s;
    static const QString prefix = u"hljs-"_s;
    static const QList<std::pair<QString, QChar>> entities{
        {u"&amp;"_s, u'&'}, {u"&lt;"_s, u'<'}, {u"&gt;"_s, u'>'}, {u"&quot;"_s, u'"'}, {u"&#x27;"_s, u'\''}};
    CodeSpans spans;
    QStringList kinds;
    int position = 0;
    auto addCharacter = [&](QChar character) {
        if (position >= code.size() || code[position] != character)
            return false;
        const QString &kind = kinds.isEmpty() ? QString() : kinds.last();
        if (!kind.isEmpty()) {
            if (!spans.isEmpty() && spans.last().kind == kind && spans.last().start + spans.last().length == position)
                ++spans.last().length;
            else
                spans.append(CodeSpan{position, 1, kind});
        }
        ++position;
        return true;
    };
    for (qsizetype i = 0; i < markup.size();) {
        const QStringView rest = markup.sliced(i);
        if (rest.startsWith(open)) {
            const qsizetype end = rest.indexOf(u"\">");
            if (end < 0)
                return {};
            QStringView kind = rest.sliced(open.size(), end - open.size());
            // A span for a language inside another (CSS in HTML) has no kind of its own.
            kinds.append(kind.startsWith(prefix) ? kind.sliced(prefix.size()).toString() : QString());
            i += end + 2;
        } else if (rest.startsWith(close)) {
            if (kinds.isEmpty())
                return {};
            kinds.removeLast();
            i += close.size();
        } else if (rest.startsWith(u'&')) {
            const auto entity = std::find_if(entities.cbegin(), entities.cend(),
                                             [&rest](const auto &entry) { return rest.startsWith(entry.first); });
            if (entity == entities.cend() || !addCharacter(entity->second))
                return {};
            i += entity->first.size();
        } else {
            if (!addCharacter(rest.front()))
                return {};
            ++i;
        }
    }
    return position == code.size() ? spans : CodeSpans();
}

// highlight.js in a JavaScript engine of its own, made and used on the highlighting thread.
class HighlightJs
{
public:
    HighlightJs()
    {
        QFile script(QStringLiteral(TOVANIR_HIGHLIGHT_JS));
        if (!script.open(QIODevice::ReadOnly))
            return;
        // highlight.js uses variables before the statements that declare them, which is
        // JavaScript as written and which the engine's compiler reports, line by line, at
        // every start.
        QLoggingCategory::setFilterRules(u"qt.qml.compiler.warning=false"_s);
        // The script exports to `exports` when there is one, as under Node, and so needs no
        // browser window.
        m_engine.globalObject().setProperty(u"exports"_s, m_engine.newObject());
        if (m_engine.evaluate(QString::fromUtf8(script.readAll()), script.fileName()).isError())
            return;
        QJSValue hljs = m_engine.globalObject().property(u"hljs"_s);
        QJSValue options = m_engine.newObject();
        // Version 9 writes a notice to the console at each call otherwise; Debian keeps its
        // security fixes.
        options.setProperty(u"hideUpgradeWarningAcceptNoSupportOrSecurityUpdates"_s, true);
        if (hljs.property(u"configure"_s).callWithInstance(hljs, {options}).isError())
            return;
        m_hljs = hljs;
    }

    CodeSpans highlight(const QString &code, const QString &language)
    {
        if (!m_hljs.isObject() || m_hljs.property(u"getLanguage"_s).callWithInstance(m_hljs, {language}).isUndefined())
            return {};
        const QJSValue result = m_hljs.property(u"highlight"_s).callWithInstance(m_hljs, {language, code, true});
        if (result.isError())
            return {};
        return spansOfMarkup(result.property(u"value"_s).toString(), code);
    }

private:
    QJSEngine m_engine;
    QJSValue m_hljs;
};

// One thread, kept for the life of the app, so the engine is made once and used on the thread
// that made it.
QThreadPool *highlightingThread()
{
    static QThreadPool *pool = [] {
        auto *threads = new QThreadPool(QCoreApplication::instance());
        threads->setMaxThreadCount(1);
        threads->setExpiryTimeout(-1);
        return threads;
    }();
    return pool;
}

CodeSpans highlightOnThread(const QString &code, const QString &language)
{
    thread_local HighlightJs highlightJs;
    return highlightJs.highlight(code, language);
}

} // namespace

namespace CodeHighlighter {

std::optional<CodeSpans> cached(const QString &code, const QString &label)
{
    if (const CodeSpans *spans = cache().object(cacheKey(code, label)))
        return *spans;
    return std::nullopt;
}

QFuture<CodeSpans> highlight(const QString &code, const QString &label)
{
    const QString language = languageName(label);
    if (language.isEmpty() || code.size() > longestCode)
        return QtFuture::makeReadyFuture(CodeSpans());
    const QString key = cacheKey(code, label);
    return QtConcurrent::run(highlightingThread(), &highlightOnThread, code, language)
        .then(QCoreApplication::instance(), [key](CodeSpans spans) {
            cache().insert(key, new CodeSpans(spans), std::max<qsizetype>(key.size(), 1));
            return spans;
        });
}

} // namespace CodeHighlighter
