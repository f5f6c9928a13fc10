#pragma once
// A learner going through the report export windows: types a name in the
// "Export PDF" window (or presses Escape), picks a file in the save-file
// chooser (or cancels it), and closes the message boxes, noting what each
// window showed. The flow runs inside run(); a timer answers each window.

#include "ui/reports/pdf_name_dialog.h"
#include "ui/widgets/flat_button.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

namespace clavora::testing {

// Key presses carrying each character of `text` (QTest::keyClicks only knows
// ASCII; a learner types "é" too).
inline void type_text(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Answers each window a flow opens, as a learner would, and notes what it saw.
class ExportLearner {
public:
    // Typed into the name window; nullopt presses Escape there.
    std::optional<QString> name = QString();
    bool click_export = false;  // else Return in the entry
    // Chosen in the file chooser; empty cancels it.
    QString path;
    // Buttons pressed in the message boxes, in order; then their default.
    std::vector<QMessageBox::StandardButton> answers;

    QString preset_name;
    QString proposed_file;
    QString chooser_title;
    QStringList boxes;  // "title|text"
    QStringList others;

    void run(const std::function<void()>& flow)
    {
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, &probe, [this] { answer(); });
        probe.start(10);
        flow();
    }

private:
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == last_)
            return;
        last_ = modal;
        if (auto* dialog = qobject_cast<PdfNameDialog*>(modal)) {
            preset_name = dialog->entry()->text();
            if (!name) {
                QTest::keyClick(dialog->entry(), Qt::Key_Escape);
                return;
            }
            dialog->entry()->clear();
            type_text(dialog->entry(), *name);
            if (click_export)
                QTest::mouseClick(dialog->export_button(), Qt::LeftButton);
            else
                QTest::keyClick(dialog->entry(), Qt::Key_Return);
        } else if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            chooser_title = chooser->windowTitle();
            proposed_file = chooser->selectedFiles().value(0).section(u'/', -1);
            if (path.isEmpty()) {
                chooser->reject();
                return;
            }
            // Typed into the name field, as a learner would: selectFile() on a
            // folder that does not exist is not always taken up at once.
            if (auto* edit = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(path);
            else
                chooser->selectFile(path);
            static_cast<QDialog*>(chooser)->accept();  // QFileDialog::accept, as the Save button calls it
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->windowTitle() + u'|' + box->text();
            QAbstractButton* button = next_answer_ < answers.size() ? box->button(answers[next_answer_++]) : nullptr;
            if (!button)
                button = box->defaultButton() ? static_cast<QAbstractButton*>(box->defaultButton())
                                              : box->button(QMessageBox::Ok);
            if (button)
                button->click();
            else
                box->reject();
        } else {
            others << QString::fromLatin1(modal->metaObject()->className());
            if (auto* other = qobject_cast<QDialog*>(modal))
                other->reject();
        }
    }

    // Cleared when the window goes, so a new one at the same address is seen.
    QPointer<QWidget> last_;
    std::size_t next_answer_ = 0;
};

}  // namespace clavora::testing
