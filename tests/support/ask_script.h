#pragma once
// The learner's answers, written in advance: installed for its lifetime, it
// answers the questions and choosers of ui/ask in order, without any window,
// and notes what was asked. A question of another kind than the next answer,
// a question once the answers are used up, or an answer left unused at the
// end is a test failure.

#include "ui/ask/ask.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <QStringList>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace clavora::testing {

// One answer: the kind of question it answers and what is answered.
struct AskStep {
    ask::Kind kind = ask::Kind::Information;
    ask::Reply reply = ask::Reply::Ok;
    QString path;  // a chooser's; empty cancels it
    // A dialog's: shown (not modal), handed to `drive`, which answers it as a
    // learner would; the result is the dialog's once `drive` returns.
    std::function<void(QDialog&)> drive;
};

inline QString kind_name(ask::Kind kind)
{
    static const char* const names[] = {"information", "warning",   "error",  "yes/no", "yes/no/cancel",
                                        "open file",   "save file", "folder", "dialog"};
    return QString::fromLatin1(names[int(kind)]);
}

// Answers for each kind of question.
inline AskStep ok(ask::Kind kind = ask::Kind::Information)
{
    return {kind, ask::Reply::Ok, {}, {}};
}
inline AskStep yes(ask::Kind kind = ask::Kind::YesNo)
{
    return {kind, ask::Reply::Yes, {}, {}};
}
inline AskStep no(ask::Kind kind = ask::Kind::YesNo)
{
    return {kind, ask::Reply::No, {}, {}};
}
inline AskStep cancel(ask::Kind kind = ask::Kind::YesNoCancel)
{
    return {kind, ask::Reply::Cancel, {}, {}};
}
// A file or folder chooser answered with `path`; an empty path cancels it.
inline AskStep choose(ask::Kind kind, const QString& path)
{
    return {kind, ask::Reply::Ok, path, {}};
}
inline AskStep dialog(std::function<void(QDialog&)> drive)
{
    return {ask::Kind::Dialog, ask::Reply::Ok, {}, std::move(drive)};
}

class AskScript : public ask::Responder {
public:
    explicit AskScript(std::vector<AskStep> steps = {}) : steps_(steps.begin(), steps.end()), scope_(*this) {}
    ~AskScript() override
    {
        for (const AskStep& step : steps_)
            ADD_FAILURE() << "answer left unused: " << kind_name(step.kind).toStdString();
    }
    AskScript(const AskScript&) = delete;
    AskScript& operator=(const AskScript&) = delete;

    // Appends answers.
    AskScript& then(AskStep step)
    {
        steps_.push_back(std::move(step));
        return *this;
    }

    const std::vector<ask::Request>& asked() const { return asked_; }
    // "title|text" of each question asked, in order.
    QStringList seen() const
    {
        QStringList out;
        for (const ask::Request& r : asked_)
            out << r.title + u'|' + r.text;
        return out;
    }
    // Whether every answer was used.
    bool done() const { return steps_.empty(); }

    ask::Response answer(const ask::Request& request, QDialog* dialog) override
    {
        asked_.push_back(request);
        if (steps_.empty() || steps_.front().kind != request.kind) {
            ADD_FAILURE() << "unexpected " << kind_name(request.kind).toStdString() << " question \""
                          << request.title.toStdString() << "\": " << request.text.toStdString()
                          << (steps_.empty()
                                  ? " (no answer left)"
                                  : " (next answer is for " + kind_name(steps_.front().kind).toStdString() + ")");
            return {};  // cancelled, rejected, No
        }
        const AskStep step = std::move(steps_.front());
        steps_.pop_front();
        ask::Response response{step.reply, step.path, QDialog::Rejected};
        if (dialog) {
            dialog->show();
            if (step.drive)
                step.drive(*dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog \"" << request.title.toStdString() << "\" was left open";
                dialog->reject();
            }
            response.dialog_result = dialog->result();
        }
        return response;
    }

private:
    std::deque<AskStep> steps_;
    std::vector<ask::Request> asked_;
    ask::ScopedResponder scope_;
};

// Runs `action` with `answers` installed, lets the event loop run until they
// are all used (a deferred box opens once control is back there) and then a
// little longer, so that a box too many fails the test; returns "title|text"
// of each question asked.
inline QStringList asked_during(const std::function<void()>& action, std::vector<AskStep> answers,
                                int settle_ms = 100)
{
    AskScript script(std::move(answers));
    action();
    // An answer still unused after the wait fails the test when the script goes.
    static_cast<void>(QTest::qWaitFor([&] { return script.done(); }, 2000));
    QTest::qWait(settle_ms);
    return script.seen();
}

}  // namespace clavora::testing
