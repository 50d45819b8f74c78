#pragma once

#include "miniapps/MiniApp.h"
#include "miniapps/Run.h"
#include "openai/ResponseRequest.h"

#include <QCoroTask>

// The fixed preamble of every run's system text; it ends in "Instructions:".
QString miniAppSystemPrompt();

// The prompt with each non-blank answer written on the lines after every marker of its
// question; markers without an answer stay bare.
QString answeredInstructions(const QString &prompt, const QHash<QString, QString> &answers);

// The one request of a run: the preamble and the answered instructions as the system turn, the
// picked files of each field after the field's title as the user turn ("Go ahead." when there
// are none). Blobs that cannot be read are left out; it never fails. Works on its own copies
// and reads the blobs on a worker thread.
QCoro::Task<ResponseRequest> makeRunRequest(MiniApp app, Run run, QString textModel, QString imageModel);
