#pragma once

// The application of a benchmark program: the offscreen platform unless
// QT_QPA_PLATFORM names another, and HOME in a temporary folder, so that a
// run neither needs a display nor reads or touches a learner's own data.
//
//   int main(int argc, char** argv) { BenchApplication bench(argc, argv); ... }

#include <QApplication>
#include <QTemporaryDir>

class BenchApplication {
public:
    BenchApplication(int& argc, char** argv) : environment_(prepare_(home_)), qapp_(argc, argv) {}

private:
    static bool prepare_(const QTemporaryDir& home)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("HOME", home.path().toLocal8Bit());
        return home.isValid();
    }

    // Made in this order: the folder, the environment, then the application.
    QTemporaryDir home_;
    bool environment_;
    QApplication qapp_;
};
