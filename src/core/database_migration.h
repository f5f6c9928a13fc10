#pragma once
// Opening a progress file: create what is missing and bring files written by
// earlier versions up to date.

#include <QString>

namespace SQLite {
class Database;
}

namespace clavora {

// Brings the schema of an open connection up to date, in place and in one
// transaction; the default profile, if it is missing, is created on `today`
// ("yyyy-MM-dd").
void migrate_database(SQLite::Database& db, const QString& today);

}  // namespace clavora
