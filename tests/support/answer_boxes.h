#pragma once
// Message boxes a test answers: runs an action and, while it runs, presses the
// given buttons on the boxes that open, one answer per box in order (Ok or the
// box's default once the answers run out). Each box is noted as "title|text".

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace clavora::testing {

inline QStringList answer_boxes(const std::function<void()>& action,
                                std::vector<QMessageBox::StandardButton> answers = {}, int settle_ms = 50)
{
    QStringList seen;
    std::size_t next = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        seen << box->windowTitle() + u'|' + box->text();
        QAbstractButton* button = nullptr;
        if (next < answers.size())
            button = box->button(answers[next++]);
        if (!button)
            button = box->defaultButton() ? static_cast<QAbstractButton*>(box->defaultButton())
                                          : box->button(QMessageBox::Ok);
        if (button)
            button->click();
        else
            box->reject();
    });
    probe.start(10);
    if (action)
        action();
    QTest::qWait(settle_ms);
    return seen;
}

}  // namespace clavora::testing
