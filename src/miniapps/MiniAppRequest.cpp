/*
 * Turns a mini app and the answers and files of one run into a single model request. The system
 * turn joins the fixed preamble to the prompt with its answers written in, and the user turn
 * carries the picked files. Reading the blobs can be slow, so makeRunRequest hands the whole
 * assembly to a worker thread.
 */
#include "miniapps/MiniAppRequest.h"

#include "core/Task.h"
#include "miniapps/Template.h"

using namespace Qt::StringLiterals;

QString miniAppSystemPrompt()
{
    // This text describes to the model the layout that answeredInstructions and userContent
    // produce: an answer on the lines after its marker, files after their field's title. A change
    // to either layout needs a matching change here.
    return u"You are Tovanir Chat, running a mini app: a task the user set up once and runs with new "
           "inputs. There is no conversation: reply with the finished result only, never with "
           "questions or offers to continue. The instructions below are the task. Wherever the user "
           "was asked something, the question appears between triple brackets, like [[[question]]], "
           "and the user\u2019s answer is written on the lines right after it; a question with nothing "
           "after it was left unanswered. Files and images the user picked come in their message, "
           "each after the title of the field it was picked in. Reply in the language of the "
           "instructions, unless they ask for another. Use Markdown when it improves readability. "_s
        + u"Current date: "_s + currentDateText() + u". "_s
        + u"You can create and edit images with your image generation tool: use it whenever the task "
          "asks for an image. "_s
        + u"Generated images are shown to the user automatically: never include links or Markdown "
          "images for them.\n\n"_s
        + u"Instructions:"_s;
}

QString answeredInstructions(const QString &prompt, const QHash<QString, QString> &answers)
{
    // The matches are gathered first because the loop below walks them in reverse, which the match
    // iterator cannot do.
    QList<QRegularExpressionMatch> matches;
    for (const QRegularExpressionMatch &match : questionPattern().globalMatch(prompt))
        matches.append(match);

    // From the last marker back, so the positions of earlier ones stay valid.
    QString text = prompt;
    for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
        // Answers are looked up by the question's text, so a question that appears twice gets the
        // same answer after both markers.
        const QString answer = answers.value(questionText(it->capturedView(1))).trimmed();
        // The answer goes in right after the marker, and the rest of the line follows it:
        // "[[[Who?]]] Thanks" answered with "Ann" becomes "[[[Who?]]]", a line break, then "Ann
        // Thanks".
        if (!answer.isEmpty())
            text.insert(it->capturedEnd(0), u'\n' + answer);
    }
    return text;
}

namespace {

// The user turn: each field's title and then its files, in field order.
QList<InputContent> userContent(const MiniApp &app, const Run &run)
{
    QList<InputContent> content;
    for (const MiniAppInput &input : app.inputs) {
        const QList<PickedFile> picked = run.files.value(input.id);
        if (picked.isEmpty())
            continue;
        const QString title = input.title.trimmed();
        // The title is added before any blob is opened, so it stays in the message even when none
        // of the field's files can be read.
        if (!title.isEmpty())
            content.append(InputContent::text(title + u':'));
        for (const PickedFile &file : picked) {
            // Text held with the picked file takes precedence over its stored blob, which is then
            // not opened.
            if (file.text) {
                content.append(InputContent::text(file.name + u":\n\n"_s + *file.text));
                continue;
            }
            if (!file.stored)
                continue;
            SharedBytes bytes;
            try {
                bytes = file.stored->openedData();
            } catch (const BlobError &) {
                // A file that is gone is left out; the run still goes ahead with the rest.
                continue;
            }
            if (file.mimeType.startsWith("image/"_L1))
                content.append(InputContent::image(std::move(bytes), file.stored->mimeType));
            else
                content.append(InputContent::file(file.name, std::move(bytes), file.stored->mimeType));
        }
    }
    // Keeps the user turn from being empty. A titled field whose blobs all failed has already
    // added its title, so this line is not used then.
    if (content.isEmpty())
        content.append(InputContent::text(u"Go ahead."_s));
    return content;
}

ResponseRequest assembleRunRequest(const MiniApp &app, const Run &run, const QString &textModel,
                                   const QString &imageModel)
{
    QHash<QString, QString> answers;
    // Only questions found in the current prompt are carried over; one without an answer in the
    // run maps to an empty string and its marker stays bare.
    for (const QString &question : questions(app.prompt))
        answers.insert(question, run.answers.value(question));

    ResponseRequest request;
    request.model = textModel;
    request.tools = {{u"image_generation"_s, imageModel}};
    request.input = {InputItem::system(miniAppSystemPrompt() + u"\n\n"_s + answeredInstructions(app.prompt, answers)),
                     InputItem::user(userContent(app, run))};
    return request;
}

} // namespace

QCoro::Task<ResponseRequest> makeRunRequest(MiniApp app, Run run, QString textModel, QString imageModel)
{
    // The lambda owns its copies of the app and the run, so the worker does not depend on objects
    // the caller may change meanwhile.
    auto assemble = [app = std::move(app), run = std::move(run), textModel, imageModel] {
        return assembleRunRequest(app, run, textModel, imageModel);
    };
    co_return co_await runInBackground(std::move(assemble));
}
