// The main of widget tests: gtest's own main makes no QApplication, and widgets cannot
// exist without one. The offscreen platform is the default so that the tests need no
// display; CTest sets it too.

#include <gtest/gtest.h>

#include <QApplication>

// Fontconfig keeps its caches for the life of the process and Qt never finalises it;
// those blocks are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
