// The school tests need an application object: Qt SQL loads its PostgreSQL
// driver through it, and the sender reports through queued signals.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
