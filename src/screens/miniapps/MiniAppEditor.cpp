/*
 * Holds a working copy of a mini app's name, prompt and fields, and writes it to the store only on
 * save. Setting the id loads the stored record and refills the working copy from it, so it must
 * come before any editing. Edits touch the working copy alone, and hasChanges compares it with the
 * loaded record.
 */
#include "screens/miniapps/MiniAppEditor.h"

#include "app/TovanirChatApp.h"
#include "core/UuidText.h"
#include "miniapps/MiniAppStore.h"
#include "miniapps/RunStore.h"
#include "miniapps/Template.h"
#include "screens/common/StoreSingletons.h"

using namespace Qt::StringLiterals;

namespace {
// Any text but "file", an empty one too, means an image.
MiniAppInput::Kind kindOf(const QString &text)
{
    return text == "file"_L1 ? MiniAppInput::Kind::File : MiniAppInput::Kind::Image;
}
} // namespace

// Asks the app object for its stores at once, so the app must exist before an editor is made.
MiniAppEditor::MiniAppEditor(QObject *parent)
    : QObject(parent),
      m_apps(StoreSingletons::app()->miniApps()),
      m_runs(StoreSingletons::app()->runs())
{
    // hasChanges depends on all three values but can name one notify signal, so theirs are joined
    // into changed.
    connect(this, &MiniAppEditor::nameChanged, this, &MiniAppEditor::changed);
    connect(this, &MiniAppEditor::promptChanged, this, &MiniAppEditor::changed);
    connect(this, &MiniAppEditor::inputsChanged, this, &MiniAppEditor::changed);
}

QString MiniAppEditor::appId() const { return m_app ? uuidText(m_app->id) : QString(); }

void MiniAppEditor::setAppId(const QString &id)
{
    // If the store has no app for the id, the editor stands as for a new one, and save adds.
    m_app = id.isEmpty() ? std::nullopt : m_apps->app(QUuid(id));
    m_name = m_app ? m_app->name : QString();
    m_prompt = m_app ? m_app->prompt : QString();
    m_inputs = m_app ? m_app->inputs : QList<MiniAppInput>();
    // Emitted once all members are set, so no handler sees the new name beside the old prompt.
    emit appIdChanged();
    emit nameChanged();
    emit promptChanged();
    emit inputsChanged();
}

void MiniAppEditor::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
}

void MiniAppEditor::setPrompt(const QString &prompt)
{
    if (prompt == m_prompt)
        return;
    m_prompt = prompt;
    emit promptChanged();
}

// Builds a fresh list each time; changing it does not reach m_inputs, so edits go through the
// field methods.
QVariantList MiniAppEditor::inputs() const
{
    QVariantList list;
    for (const MiniAppInput &input : m_inputs)
        list.append(QVariantMap{{u"id"_s, uuidText(input.id)}, {u"kind"_s, kindText(input.kind)}, {u"title"_s, input.title}});
    return list;
}

QStringList MiniAppEditor::questionList() const { return questions(m_prompt); }

bool MiniAppEditor::hasChanges() const
{
    // Compared as typed: a space added after the name counts as a change, though save trims it.
    if (m_app)
        return m_name != m_app->name || m_prompt != m_app->prompt || m_inputs != m_app->inputs;
    return !m_name.isEmpty() || !m_prompt.isEmpty() || !m_inputs.isEmpty();
}

bool MiniAppEditor::canSave() const { return !m_prompt.trimmed().isEmpty(); }

QString MiniAppEditor::cleanQuestion(const QString &typed)
{
    QString question = typed;
    // A bracket inside the question could be taken for part of its [[[ ]]] marker. " What [city]?"
    // becomes "What city?".
    question.remove(u'[').remove(u']').remove(u'\n');
    qsizetype start = 0;
    qsizetype end = question.size();
    const auto isBlank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    while (start < end && isBlank(question[start]))
        ++start;
    // For an all-blank text start has already reached end, so the result is empty and addQuestion
    // refuses it.
    while (end > start && isBlank(question[end - 1]))
        --end;
    return question.sliced(start, end - start);
}

QString MiniAppEditor::appendQuestion(const QString &prompt, const QString &question)
{
    // "Hi" and "Age?" give "Hi", a line feed, then "[[[Age?]]]"; an empty prompt gets no line
    // feed.
    const QString separator = prompt.isEmpty() || prompt.endsWith(u'\n') ? QString() : u"\n"_s;
    return prompt + separator + "[[["_L1 + question + "]]]"_L1;
}

bool MiniAppEditor::addQuestion(const QString &typed)
{
    const QString question = cleanQuestion(typed);
    if (question.isEmpty())
        return false;
    // Goes through setPrompt so that promptChanged also refreshes the questions and canSave.
    setPrompt(appendQuestion(m_prompt, question));
    return true;
}

void MiniAppEditor::addField(const QString &kind)
{
    m_inputs.append(MiniAppInput{QUuid::createUuid(), kindOf(kind), QString()});
    emit inputsChanged();
}

void MiniAppEditor::removeField(int index)
{
    if (index < 0 || index >= m_inputs.size())
        return;
    m_inputs.removeAt(index);
    emit inputsChanged();
}

void MiniAppEditor::setFieldKind(int index, const QString &kind)
{
    // The range test must come first, as the last condition reads m_inputs[index].
    if (index < 0 || index >= m_inputs.size() || m_inputs[index].kind == kindOf(kind))
        return;
    m_inputs[index].kind = kindOf(kind);
    emit inputsChanged();
}

void MiniAppEditor::setFieldTitle(int index, const QString &title)
{
    if (index < 0 || index >= m_inputs.size() || m_inputs[index].title == title)
        return;
    // Kept untrimmed while typing, so a space between two words is not lost; save trims a copy.
    m_inputs[index].title = title;
    emit inputsChanged();
}

QString MiniAppEditor::save()
{
    if (!canSave())
        return {};
    const QString trimmedName = m_name.trimmed();
    //: the name of a mini app saved without one
    const QString name = trimmedName.isEmpty() ? tr("Mini app") : trimmedName;
    QList<MiniAppInput> fields = m_inputs;
    for (MiniAppInput &field : fields)
        field.title = field.title.trimmed();
    if (!m_app)
        return uuidText(m_apps->add(name, m_prompt, fields).id);
    m_apps->update(m_app->id, name, m_prompt, fields);
    return uuidText(m_app->id);
}

void MiniAppEditor::deleteApp()
{
    // An app not yet stored has no id to remove a run or a record by.
    if (!m_app)
        return;
    m_runs->removeRun(m_app->id);
    m_apps->remove(m_app->id);
}
