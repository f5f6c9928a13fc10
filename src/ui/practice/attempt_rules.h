#pragma once
// The rules of the practice page's attempts: what a wrong key does (the error
// policy) and how long an attempt lasts (the whole text, or 1 to 10 minutes of
// laps over it). Both are settings, chosen in the toolbar or on the settings
// page; a new text or a restart takes them, and so does a text not yet begun.

#include "core/settings.h"

#include <QObject>

#include <functional>

namespace clavora {

class Exercise;
class PracticeToolbar;

class AttemptRules : public QObject {
    Q_OBJECT
public:
    using SettingsOf = std::function<Settings()>;

    // Shows the stored rules in `toolbar` and keeps what is chosen there.
    AttemptRules(QObject* parent, Exercise& exercise, PracticeToolbar* toolbar, SettingsOf settings);

    // Before a new text: the exercise takes the stored rules.
    void apply();
    // The toolbar shows the stored rules again (they may have changed on the
    // settings page), and an exercise not yet begun takes them.
    void sync();

    // The stored duration in minutes, 0 (the whole text) to 60.
    int minutes() const;

signals:
    // The rules of the exercise not yet begun changed (its clock display may too).
    void applied();

private:
    void apply_if_not_begun_();

    Exercise& exercise_;
    PracticeToolbar* toolbar_;
    SettingsOf settings_;
};

}  // namespace clavora
