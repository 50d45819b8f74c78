#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

// Points the data, config, cache and temp folders of the test process at a fresh temporary
// folder, so no test touches the user's real ones or another test's.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    // The environment of this test process.
    static TestEnvironment &current();

    QString root() const { return m_root.path(); }
    QString dataHome() const;
    QString configHome() const;
    QString tempPath() const;

    // The app's data folder ("TovanirChat" under the data home).
    QString appDataPath() const;
    // Empties the app's data folder, for test cases that need a clean start.
    void clearAppData() const;

private:
    QTemporaryDir m_root;
};

// Like QTEST_GUILESS_MAIN, with the test's own folders set up before anything reads them.
#define TOVANIR_TEST_MAIN(TestObject)         \
    int main(int argc, char **argv)           \
    {                                         \
        TestEnvironment environment;          \
        QCoreApplication app(argc, argv);     \
        TestObject tc;                        \
        QTEST_SET_MAIN_SOURCE_PATH            \
        return QTest::qExec(&tc, argc, argv); \
    }
