/*
 * Puts questions to the user modally, or to the installed responder instead. Messages and yes/no
 * questions go through run_box(), which has make_box() build the box and turns the role of the
 * clicked button into a Reply. File and folder choosers go through run_chooser(), the program's
 * own dialogs through exec(). These three look at g_responder before they open anything.
 */
#include "ui/ask/ask.h"

#include "core/i18n.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace clavora::ask {

namespace {

// The test's responder, when one is installed; the program never sets it.
Responder* g_responder = nullptr;

QMessageBox::Icon icon_of(const Request& request)
{
    switch (request.kind) {
        case Kind::Information:
            return QMessageBox::Information;
        case Kind::Warning:
            return QMessageBox::Warning;
        case Kind::Error:
            return QMessageBox::Critical;
        default:
            // The tone counts only here: the three message kinds have fixed icons.
            return request.tone == Tone::Warning ? QMessageBox::Warning : QMessageBox::Question;
    }
}

bool is_question(Kind kind)
{
    return kind == Kind::YesNo || kind == Kind::YesNoCancel;
}

// Shows a message or a question modally and tells which button ended it.
Reply run_box(QWidget* parent, const Request& request)
{
    if (g_responder)
        return g_responder->answer(request, nullptr).reply;
    const std::unique_ptr<QMessageBox> box = make_box(parent, request);
    if (is_question(request.kind)) {
        // The safe answer (Cancel, else No) is the default and the answer of Escape.
        const QMessageBox::ButtonRole safe_role =
            request.kind == Kind::YesNoCancel ? QMessageBox::RejectRole : QMessageBox::NoRole;
        // Found by role, since the labels are translated.
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == safe_role) {
                box->setDefaultButton(qobject_cast<QPushButton*>(button));
                box->setEscapeButton(button);
            }
    }
    box->exec();
    // The Ok button of a message has none of these roles, so it reaches the default and gives Ok.
    // A question that ends without one of its buttons counts as Cancel.
    switch (box->buttonRole(box->clickedButton())) {
        case QMessageBox::YesRole:
            return Reply::Yes;
        case QMessageBox::NoRole:
            return Reply::No;
        case QMessageBox::RejectRole:
            return Reply::Cancel;
        default:
            return is_question(request.kind) ? Reply::Cancel : Reply::Ok;
    }
}

// The text a file request is noted under: the proposed file with its folder.
QString proposed_path(const FileRequest& request)
{
    // With the folder "/docs", "a.pdf" gives "/docs/a.pdf", while "/tmp/a.pdf" stays as it is.
    // With no proposed file the result is the folder, which is what a folder request shows.
    if (request.proposed.isEmpty() || request.folder.isEmpty() || QFileInfo(request.proposed).isAbsolute())
        return request.proposed.isEmpty() ? request.folder : request.proposed;
    return QDir(request.folder).filePath(request.proposed);
}

QString run_chooser(QWidget* parent, Kind kind, const FileRequest& request)
{
    if (g_responder)
        return g_responder->answer({kind, request.title, proposed_path(request)}, nullptr).path;
    QFileDialog dialog(parent, request.title);
    if (kind == Kind::SaveFile) {
        // A file to save may not exist yet, hence AnyFile; a file to open must.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else if (kind == Kind::OpenFile) {
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    }
    if (!request.default_suffix.isEmpty())
        dialog.setDefaultSuffix(request.default_suffix);
    if (!request.filters.isEmpty())
        dialog.setNameFilters(request.filters);
    const QFileInfo proposed(request.proposed);
    // An absolute proposal brings its own folder and overrides request.folder: "/tmp/a.pdf" opens
    // "/tmp" with "a.pdf" selected.
    if (!request.proposed.isEmpty() && proposed.isAbsolute()) {
        dialog.setDirectory(proposed.path());
        dialog.selectFile(proposed.fileName());
    } else {
        if (!request.folder.isEmpty())
            dialog.setDirectory(request.folder);
        if (!request.proposed.isEmpty())
            dialog.selectFile(request.proposed);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // An empty selection gives an empty text, the same as a cancelled chooser.
    return dialog.selectedFiles().value(0);
}

}  // namespace

std::unique_ptr<QMessageBox> make_box(QWidget* parent, const Request& request)
{
    auto box =
        std::make_unique<QMessageBox>(icon_of(request), request.title, request.text, QMessageBox::NoButton, parent);
    // The default format detects rich text by itself and would render tags found in a path or a
    // name.
    box->setTextFormat(Qt::PlainText);
    if (is_question(request.kind)) {
        // The roles matter as much as the labels: run_box() reads the answer from them and picks
        // the default button by them.
        box->addButton(_("Oui"), QMessageBox::YesRole);
        box->addButton(_("Non"), QMessageBox::NoRole);
        if (request.kind == Kind::YesNoCancel)
            box->addButton(_("Annuler"), QMessageBox::RejectRole);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    return box;
}

void information(QWidget* parent, const QString& title, const QString& text)
{
    run_box(parent, {Kind::Information, title, text});
}

void warning(QWidget* parent, const QString& title, const QString& text)
{
    run_box(parent, {Kind::Warning, title, text});
}

void error(QWidget* parent, const QString& title, const QString& text)
{
    run_box(parent, {Kind::Error, title, text});
}

bool yes_no(QWidget* parent, const QString& title, const QString& text, Tone tone)
{
    // No and Cancel both give false, so only a click on Yes lets the caller go ahead.
    return run_box(parent, {Kind::YesNo, title, text, tone}) == Reply::Yes;
}

Reply yes_no_cancel(QWidget* parent, const QString& title, const QString& text, Tone tone)
{
    return run_box(parent, {Kind::YesNoCancel, title, text, tone});
}

QString open_file(QWidget* parent, const FileRequest& request)
{
    return run_chooser(parent, Kind::OpenFile, request);
}

QString save_file(QWidget* parent, const FileRequest& request)
{
    return run_chooser(parent, Kind::SaveFile, request);
}

QString folder(QWidget* parent, const QString& title, const QString& start)
{
    FileRequest request;
    request.title = title;
    // The start goes in as the folder, with nothing proposed, so the chooser opens inside it and
    // selects nothing.
    request.folder = start;
    return run_chooser(parent, Kind::Folder, request);
}

int exec(QDialog& dialog)
{
    // The responder gets the dialog itself and can act on it before choosing the result code. Left
    // at 0, that code equals QDialog::Rejected.
    if (g_responder)
        return g_responder
            ->answer({Kind::Dialog, dialog.windowTitle(), QString::fromLatin1(dialog.metaObject()->className())},
                     &dialog)
            .dialog_result;
    return dialog.exec();
}

// Only the address is kept, so the responder must outlive this object. The previous one is saved
// before it is replaced, which lets scopes nest as long as they end in reverse order.
ScopedResponder::ScopedResponder(Responder& responder) : previous_(g_responder)
{
    g_responder = &responder;
}

ScopedResponder::~ScopedResponder()
{
    g_responder = previous_;
}

}  // namespace clavora::ask
