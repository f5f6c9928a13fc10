#pragma once
// Message boxes a test meets: runs an action, lets the event loop run for a
// while, and closes every box that opens meanwhile, noting "title|text".

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

namespace clavora::testing {

inline QStringList message_boxes_during(const std::function<void()>& action, int ms)
{
    QStringList seen;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&seen] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen << box->windowTitle() + u'|' + box->text();
            box->accept();
        }
    });
    probe.start(20);
    if (action)
        action();
    // A time window, not a condition: the test also checks that no box opens.
    QTest::qWait(ms);
    return seen;
}

}  // namespace clavora::testing
