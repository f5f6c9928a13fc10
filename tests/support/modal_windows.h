#pragma once
// Modal windows a test answers: runs an action and hands every modal window
// that opens meanwhile (message box, file chooser, dialog) to a handler, which
// answers and closes it.

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace clavora::testing {

// Runs `action`; each modal window that is active while it runs (or up to
// `grace_ms` after it returns) goes once to `handle`.
inline void answer_modals(const std::function<void()>& action, const std::function<void(QWidget*)>& handle,
                          int grace_ms = 50)
{
    QPointer<QWidget> last;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != last) {
            last = modal;
            handle(modal);
        }
    });
    probe.start(10);
    action();
    QTest::qWait(grace_ms);
}

// Clicks the button of `box` labelled `text`; returns whether there was one.
inline bool click_button(QWidget* modal, const QString& text)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box)
        return false;
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text) {
            b->click();
            return true;
        }
    return false;
}

// Chooses `path` in a file chooser (a file, or a folder for a folder chooser).
inline bool choose_path(QWidget* modal, const QString& path)
{
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    if (!chooser)
        return false;
    // Typed into the name field, as a learner would: selectFile() is taken up
    // only once the chooser has read the folder, which a loaded machine delays.
    if (auto* edit = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(path);
    else
        chooser->selectFile(path);
    QMetaObject::invokeMethod(chooser, "accept");  // protected in QFileDialog, a slot all the same
    return true;
}

}  // namespace clavora::testing
