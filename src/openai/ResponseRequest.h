#pragma once

#include "core/SharedBytes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <variant>

// Today's date as "Tuesday, 15 December 2026", in English whatever the device language: the
// system prompts tell the model the date in these words.
QString currentDateText();

// One content part of a user turn. Images and files hold their raw bytes (usually their blobs,
// opened now and read as the body is written); the encoder writes them as data URLs ("data:"
// + MIME type + ";base64," + base64 without line breaks).
struct InputContent
{
    struct Image
    {
        SharedBytes bytes;
        QString mimeType;
    };
    struct Text
    {
        QString text;
    };
    struct File
    {
        QString name;
        SharedBytes bytes;
        QString mimeType;
    };

    static InputContent image(SharedBytes bytes, QString mimeType)
    {
        return {Image{std::move(bytes), std::move(mimeType)}};
    }
    static InputContent text(QString text) { return {Text{std::move(text)}}; }
    static InputContent file(QString name, SharedBytes bytes, QString mimeType)
    {
        return {File{std::move(name), std::move(bytes), std::move(mimeType)}};
    }

    std::variant<Image, Text, File> value;
};

// One turn of the input: the system prompt, an earlier reply, or a user turn with its parts.
struct InputItem
{
    struct System
    {
        QString content;
    };
    struct Assistant
    {
        QString content;
    };
    struct User
    {
        QList<InputContent> content;
    };

    static InputItem system(QString content) { return {System{std::move(content)}}; }
    static InputItem assistant(QString content) { return {Assistant{std::move(content)}}; }
    static InputItem user(QList<InputContent> content) { return {User{std::move(content)}}; }

    std::variant<System, Assistant, User> value;
};

// The body of a create request. Replies always run in the background and are polled.
struct ResponseRequest
{
    struct Tool
    {
        QString type;
        QString model;
    };

    bool stream = false;
    bool background = true;
    QString model;
    QList<Tool> tools;
    QList<InputItem> input;

    // Compact JSON, keys in the order the service documents them.
    QByteArray encode() const;
};
