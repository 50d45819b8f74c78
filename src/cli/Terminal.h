#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// The command line's terminal: output on stdout and stderr, a live status line on stderr when
// it is a terminal, secret input from stdin, and Ctrl-C turned into a signal on the event loop.
class Terminal : public QObject
{
    Q_OBJECT

public:
    explicit Terminal(QObject *parent = nullptr);
    ~Terminal() override;

    bool outputIsTerminal() const { return m_stdoutTty; }
    bool errorIsTerminal() const { return m_stderrTty; }
    int width() const;

    void print(const QString &text);      // stdout, with a line feed
    void printError(const QString &text); // stderr, with a line feed
    // Rewrites the one live line on stderr (only when stderr is a terminal).
    void setStatus(const QString &text);
    void clearStatus();

    // Reads one line from stdin without echoing it when stdin is a terminal; the prompt goes
    // to stderr. Secrets never appear on a command line, where other users could read them.
    QString readSecret(const QString &prompt);

    // From now on Ctrl-C emits interrupted() instead of ending the process.
    void catchInterrupts();

signals:
    void interrupted();

private:
    bool m_stdoutTty;
    bool m_stderrTty;
    bool m_statusShown = false;
    QSocketNotifier *m_interruptNotifier = nullptr;
};
