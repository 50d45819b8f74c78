/*
 * Runs the program's QML tests with a ScreenTestSetup whose slots Qt Quick Test calls.
 */
#include "ScreenTestSetup.h"

#include <QtQuickTest>

int main(int argc, char **argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    ScreenTestSetup setup;
    return quick_test_main_with_setup(argc, argv, TOVANIR_SCREEN_TEST_NAME, QUICK_TEST_SOURCE_DIR, &setup);
}
