// The floor for a command's start-up: a Qt Core program that makes its application object and
// exits.
#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return 0;
}
