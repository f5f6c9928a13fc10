#pragma once
// Every question the program puts to the learner goes through here: message
// boxes (information, warning, error), yes/no and yes/no/cancel questions with
// the interface language's buttons, the file and folder choosers, and the
// program's own modal dialogs. Every text is shown as written (plain text),
// so a path or a profile named "<b>x" reads "<b>x".
//
// A test installs a Responder (see ScopedResponder): the questions then go to
// it, in order, and no window opens.

#include <QString>
#include <QStringList>

#include <memory>

class QDialog;
class QMessageBox;
class QWidget;

namespace clavora::ask {

enum class Kind { Information, Warning, Error, YesNo, YesNoCancel, OpenFile, SaveFile, Folder, Dialog };

// What the learner answered a question.
enum class Reply { Ok, Yes, No, Cancel };

// The icon of a yes/no question.
enum class Tone { Question, Warning };

// What is asked. For a message or a question `text` is the message; for a
// file chooser, the proposed file (or the starting folder); for a folder
// chooser, the starting folder; for a dialog, its class name.
struct Request {
    Kind kind = Kind::Information;
    QString title;
    QString text;
    Tone tone = Tone::Question;  // questions only
};

// A file chooser's settings.
struct FileRequest {
    QString title;
    // The file selected at first: a name, or a path whose folder is opened.
    QString proposed;
    // The folder opened when `proposed` names none.
    QString folder;
    QStringList filters;     // "JSON (*.json)", shown in this order
    QString default_suffix;  // added to a name typed without one ("pdf")
};

void information(QWidget* parent, const QString& title, const QString& text);
void warning(QWidget* parent, const QString& title, const QString& text);
void error(QWidget* parent, const QString& title, const QString& text);

// "Oui" / "Non"; No is the default and the answer of Escape or closing.
bool yes_no(QWidget* parent, const QString& title, const QString& text, Tone tone = Tone::Question);
// "Oui" / "Non" / "Annuler"; Cancel is the default and the answer of Escape.
Reply yes_no_cancel(QWidget* parent, const QString& title, const QString& text, Tone tone = Tone::Question);

// The chosen path, or an empty text when the chooser is cancelled.
QString open_file(QWidget* parent, const FileRequest& request);
QString save_file(QWidget* parent, const FileRequest& request);
QString folder(QWidget* parent, const QString& title, const QString& start);

// Runs one of the program's own dialogs modally; its result code.
int exec(QDialog& dialog);

// The box a message or question shows, not yet shown: its icon, title, text
// (plain), buttons, default and escape buttons. The screenshotter draws it.
std::unique_ptr<QMessageBox> make_box(QWidget* parent, const Request& request);

// The answer given to a question or a chooser by a responder.
struct Response {
    Reply reply = Reply::Cancel;
    QString path;           // a chooser's: empty cancels
    int dialog_result = 0;  // a dialog's result code
};

// Answers questions in place of the learner.
class Responder {
public:
    virtual ~Responder() = default;
    // `dialog` is the dialog of a Kind::Dialog request, else null.
    virtual Response answer(const Request& request, QDialog* dialog) = 0;
};

// Sends every question to `responder` while it lives; the previous one
// (usually none) answers again afterwards.
class ScopedResponder {
public:
    explicit ScopedResponder(Responder& responder);
    ~ScopedResponder();
    ScopedResponder(const ScopedResponder&) = delete;
    ScopedResponder& operator=(const ScopedResponder&) = delete;

private:
    Responder* previous_;
};

}  // namespace clavora::ask
