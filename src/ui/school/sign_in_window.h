#pragma once
// The first window on a machine with a school server: the learner's login and
// password, checked by the server on a worker thread so the window stays
// alive meanwhile. A refusal or a server out of reach is said in the window
// and the learner tries again; Escape or closing the window quits.

#include "core/school/school_sync.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QThread;

namespace clavora {

class FlatButton;
class Palette;

class SignInWindow : public QDialog {
    Q_OBJECT
public:
    // Asks the server; runs off the window's thread and may block as long as
    // the server takes to answer.
    using Check = std::function<school::SignInResult(const school::Credentials&)>;

    SignInWindow(const Palette& colors, const QString& font_family, Check check, QWidget* parent = nullptr);
    // Waits for a check in progress (bounded by the connection's timeout).
    ~SignInWindow() override;

    // After the window was accepted: who signed in, and the server's answer.
    const school::Credentials& credentials() const { return credentials_; }
    const school::SignInResult& result() const { return result_; }

    // What the window says of an answer that is not Ok.
    static QString refusal_text(school::SignInOutcome outcome);

    // Sends the login and password to the server (the button, Return in the
    // password field); refused at once when either is empty.
    void submit();
    // A check is under way (the fields and the button are disabled).
    bool checking() const { return thread_ != nullptr; }
    // The line under the fields: empty, the check under way, or a refusal.
    QString message() const;
    QLineEdit* login_field() const { return login_; }
    QLineEdit* password_field() const { return password_; }

signals:
    // A check came back (accepted or not).
    void answered();

private:
    void build_(const Palette& colors, const QString& font_family);
    void set_busy_(bool busy);
    void show_answer_(const school::SignInResult& result);

    Check check_;
    QLineEdit* login_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* message_ = nullptr;
    FlatButton* button_ = nullptr;
    std::unique_ptr<QThread> thread_;
    school::Credentials credentials_;
    school::SignInResult result_;
};

}  // namespace clavora
