/*
 * Carries the stored error policy and duration to the toolbar and the exercise. A toolbar choice
 * is written to the settings first and read back from there by apply(). That method does not check
 * the exercise's state itself; toolbar choices and sync() reach it through apply_if_not_begun_().
 */
#include "ui/practice/attempt_rules.h"

#include "core/practice/exercise.h"
#include "ui/practice/practice_toolbar.h"

#include <algorithm>

namespace clavora {

AttemptRules::AttemptRules(QObject* parent, Exercise& exercise, PracticeToolbar* toolbar, SettingsOf settings)
    : QObject(parent), exercise_(exercise), toolbar_(toolbar), settings_(std::move(settings))
{
    // Done before the signals are connected, so this first display cannot write back to the
    // settings.
    toolbar_->set_rules(error_policy_of(settings_().error_policy()), minutes());
    connect(toolbar_, &PracticeToolbar::error_policy_chosen, this, [this](ErrorPolicy policy) {
        settings_().set_error_policy(error_policy_key(policy));
        apply_if_not_begun_();
    });
    connect(toolbar_, &PracticeToolbar::duration_chosen, this, [this](int minutes) {
        settings_().set_duration_minutes(minutes);
        apply_if_not_begun_();
    });
}

int AttemptRules::minutes() const
{
    // A stored 90 gives 60, and -5 gives 0.
    return std::clamp(settings_().duration_minutes(), 0, 60);
}

void AttemptRules::apply()
{
    exercise_.set_error_policy(error_policy_of(settings_().error_policy()));
    // Minutes become seconds: 5 gives 300.0.
    exercise_.set_time_limit(60.0 * minutes());
}

void AttemptRules::sync()
{
    toolbar_->set_rules(error_policy_of(settings_().error_policy()), minutes());
    apply_if_not_begun_();
}

void AttemptRules::apply_if_not_begun_()
{
    // A text under way keeps the rules it began with.
    if (exercise_.state() != ExerciseState::Ready)
        return;
    apply();
    emit applied();
}

}  // namespace clavora
