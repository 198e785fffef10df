#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Worker threads of the last requests may still be inside the network libraries; a normal
    // exit would tear those down under them. The programs end the same way (finishProgram).
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(result);
}
