/*
 * Finds the triple-bracket questions of a prompt: one shared pattern locates the markers, each
 * capture is trimmed, and empty or repeated questions are dropped.
 */
#include "miniapps/Template.h"

using namespace Qt::StringLiterals;

const QRegularExpression &questionPattern()
{
    static const QRegularExpression pattern(u"\\[\\[\\[([^\\[\\]\\n]+)\\]\\]\\]"_s);
    Q_ASSERT(pattern.isValid());
    return pattern;
}

QString questionText(QStringView captured)
{
    const auto isBlank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = captured.size();
    while (start < end && isBlank(captured[start]))
        ++start;
    while (end > start && isBlank(captured[end - 1]))
        --end;
    return captured.sliced(start, end - start).toString();
}

QStringList questions(const QString &prompt)
{
    QStringList found;
    for (const QRegularExpressionMatch &match : questionPattern().globalMatch(prompt)) {
        const QString question = questionText(match.capturedView(1));
        // Comparing after trimming makes "[[[Name]]] and [[[ Name ]]]" one question. Case still
        // counts, so "[[[name]]]" would be a second one.
        if (!question.isEmpty() && !found.contains(question))
            found.append(question);
    }
    return found;
}
