#pragma once
// The learner's answer in the "Export PDF" name window, as a step of an
// AskScript: types a name (character by character, "é" too) and presses
// Return or clicks "Exporter", or presses Escape.

#include "support/ask_script.h"
#include "ui/reports/pdf_name_dialog.h"
#include "ui/widgets/flat_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <optional>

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

// `name` replaces the preset one (noted in `preset` when given); nullopt
// presses Escape instead.
inline AskStep pdf_name(std::optional<QString> name, bool click_export = false, QString* preset = nullptr)
{
    return dialog([name, click_export, preset](QDialog& d) {
        auto* dialog = qobject_cast<PdfNameDialog*>(&d);
        ASSERT_NE(dialog, nullptr) << "not the PDF name window";
        if (preset)
            *preset = dialog->entry()->text();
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
    });
}

}  // namespace clavora::testing
