/*
 * Carries one of two reasons for a failed microphone start and words it twice, as a fixed English
 * text in what() and as a translatable sentence in description().
 */
#pragma once

#include <QCoreApplication>
#include <QString>

#include <exception>

// Why the microphone could not be opened for a recording.
class MicrophoneError : public std::exception
{
    // Supplies tr() to a class that is not a QObject, with the class name as translation context.
    Q_DECLARE_TR_FUNCTIONS(MicrophoneError)

public:
    enum class Kind {
        Denied,
        Failed
    };

    explicit MicrophoneError(Kind kind) : kind(kind) {}

    Kind kind;

    const char *what() const noexcept override
    {
        return kind == Kind::Denied ? "microphone permission denied" : "microphone failed";
    }

    QString description() const
    {
        return kind == Kind::Denied ? tr("No permission to use the microphone. Allow it in Settings.")
                                    : tr("Couldn't open the microphone.");
    }

    friend bool operator==(const MicrophoneError &a, const MicrophoneError &b) { return a.kind == b.kind; }
};
