#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A response object of the Responses API, read leniently: only "id" and "status" are required,
// and any other field that does not have the expected shape counts as absent.
struct OpenAIResponse
{
    struct Part
    {
        QString type;
        std::optional<QString> text;
        std::optional<QString> refusal;
    };
    struct OutputItem
    {
        QString type;
        std::optional<QList<Part>> content;
        // For an image-generation call: the image as base64 text, once it is ready.
        std::optional<QString> result;
    };
    struct Failure
    {
        std::optional<QString> message;
    };
    struct IncompleteDetails
    {
        std::optional<QString> reason;
    };

    QString id;
    QString status;
    std::optional<QList<OutputItem>> output;
    std::optional<Failure> error;
    std::optional<IncompleteDetails> incompleteDetails;

    // Nothing when the bytes are not an object with a string "id" and "status".
    static std::optional<OpenAIResponse> decode(const QByteArray &json);

    // Still running on the service ("queued" or "in_progress").
    bool isRunning() const;
};

// The text and images a response carries: message parts joined by blank lines (refusals
// included), and each image-generation result decoded from base64.
struct ReplyContent
{
    QString text;
    QList<QByteArray> images;
};
ReplyContent replyContent(const OpenAIResponse &response);

// True while some image-generation call of the response has no result yet.
bool isGeneratingImage(const OpenAIResponse &response);
