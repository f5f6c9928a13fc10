#pragma once
// Makes another profile the database's current one for the length of a scope
// (exporting or clearing a profile that is not the active one) and always
// switches back, also when the work in between throws. The sidebar is not
// touched: the active profile stays what the learner chose.

#include "core/database.h"

#include <QString>

namespace clavora {

class ScopedProfileSwitch {
public:
    ScopedProfileSwitch(Database& db, int user_id, const QString& user_name)
        : db_(db), old_id_(db.current_user_id()), old_name_(db.current_user_name())
    {
        db_.set_current_user(user_id, user_name);
    }
    ~ScopedProfileSwitch() { db_.set_current_user(old_id_, old_name_); }
    ScopedProfileSwitch(const ScopedProfileSwitch&) = delete;
    ScopedProfileSwitch& operator=(const ScopedProfileSwitch&) = delete;

private:
    Database& db_;
    int old_id_;
    QString old_name_;
};

}  // namespace clavora
