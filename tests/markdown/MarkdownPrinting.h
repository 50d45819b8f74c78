/*
 * Turns a parsed Markdown block into one line of text, so that a failed comparison shows the
 * block's kind and contents. The test library calls toString, which visits the block's variant
 * through describe and copies the result into a C string.
 */
#pragma once

#include "markdown/Markdown.h"

#include <QTest>

// Readable blocks in QCOMPARE failures (found by argument-dependent lookup).
namespace Markdown {

inline QString describe(const Block &block)
{
    using namespace Qt::StringLiterals;
    // Backslashes are doubled first; done last, that step would also double the ones added for
    // line breaks. A line break shows as `\n`, a backslash followed by n as `\\n`.
    const auto quoted = [](QStringView text) {
        QString escaped = text.toString();
        escaped.replace(u'\\', u"\\\\"_s).replace(u'\n', u"\\n"_s).replace(u'\r', u"\\r"_s);
        return u'«' + escaped + u'»';
    };
    const auto cells = [&](const QList<QStringView> &row) {
        QStringList shown;
        for (const QStringView cell : row)
            shown << quoted(cell);
        return u'[' + shown.join(u", ") + u']';
    };
    // A local struct cannot use the function's local variables, so it holds references to both
    // lambdas; they outlive the visit. std::visit needs an overload for every alternative of
    // Block, so a new block type without one does not compile.
    struct Describer
    {
        decltype(quoted) &quote;
        decltype(cells) &row;
        QString operator()(const Paragraph &b) const { return u"paragraph "_s + quote(b.text); }
        QString operator()(const Heading &b) const { return u"heading %1 "_s.arg(b.level) + quote(b.text); }
        QString operator()(const List &b) const
        {
            QStringList items;
            for (const ListItem &item : b.items)
                items << u"%1@%2 %3"_s.arg(quote(item.marker)).arg(item.level).arg(quote(item.text));
            return u"list ("_s + items.join(u", ") + u')';
        }
        QString operator()(const Quote &b) const { return u"quote "_s + quote(b.text); }
        QString operator()(const Code &b) const { return u"code "_s + quote(b.language) + u' ' + quote(b.code); }
        QString operator()(const Table &b) const
        {
            QStringList rows;
            for (const QList<QStringView> &r : b.rows)
                rows << row(r);
            return u"table "_s + row(b.header) + u" rows ("_s + rows.join(u", ") + u')';
        }
        QString operator()(const Rule &) const { return u"rule"_s; }
    };
    return std::visit(Describer{quoted, cells}, block);
}

// QTest::toString allocates the string, and QCOMPARE deletes it after printing.
inline char *toString(const Block &block)
{
    return QTest::toString(describe(block));
}

} // namespace Markdown
