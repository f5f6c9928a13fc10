#pragma once
// A class roster for clavora-admin: a CSV file of learners, one a line,
// "name,login" or "name,login,password" (UTF-8, comma-separated, fields in
// double quotes when they hold a comma or a quote, a first line
// "name,login[,password]" taken as a header). Every problem of the file is
// found before anything is created, each with its line number.

#include <QString>
#include <QStringList>

#include <vector>

namespace clavora::school {

struct RosterRow {
    int line = 0;
    QString name;
    QString login;
    QString password;  // empty: one is generated
};

struct Roster {
    std::vector<RosterRow> rows;
    QStringList problems;  // "line 4: ..." in English; empty when the file is good
};

// Reads the roster text (the file's bytes as UTF-8).
Roster parse_roster(const QByteArray& bytes);

// Why `login` cannot be a learner's login, or an empty string when it can: 1 to
// 63 characters, lower-case ASCII letters, digits, '.', '_' and '-', starting
// with a letter, not beginning with "pg_" or "clavora_" (reserved role names).
QString login_problem(const QString& login);
// Why `password` is refused (fewer than 8 characters, or a control character).
QString password_problem(const QString& password);

// Splits one CSV line into its fields (RFC 4180 quoting). False on an
// unclosed quote.
bool split_csv_line(const QString& line, QStringList& fields);

}  // namespace clavora::school
