/*
 * Turns the bytes of a class roster into rows and a list of problems. parse_roster cuts the text
 * into lines, has split_csv_line separate the fields and passes them to login_problem and
 * password_problem. It goes on after a bad line so that one run reports the problems of the whole
 * file. A row with a bad name, login or password still enters the rows, so callers must look at
 * the problems before they use them.
 */
#include "core/school/roster.h"

#include <QSet>

namespace clavora::school {

// Walks the line once: `quoted` holds inside the quotes, `was_quoted` until the next comma. Quoted
// fields keep their spaces, others are trimmed. The line "a, ""b""",c gives the two fields a, "b"
// and c.
bool split_csv_line(const QString& line, QStringList& fields)
{
    fields.clear();
    QString field;
    bool quoted = false;
    bool was_quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < line.size() && line[i + 1] == u'"') {
                    // Two quotes inside a quoted field stand for one; the second is skipped so
                    // that it does not close the field.
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"' && field.trimmed().isEmpty() && !was_quoted) {
            // Only blanks can stand before an opening quote, and they are dropped. A quote after
            // other text, as in a"b, is an ordinary character.
            quoted = true;
            was_quoted = true;
            field.clear();
        } else if (c == u',') {
            fields << (was_quoted ? field : field.trimmed());
            field.clear();
            was_quoted = false;
        } else if (!was_quoted || !c.isSpace()) {
            field += c;
        }
    }
    if (quoted)
        return false;
    // The last field has no comma after it, so it is added here; a line ending in a comma thus
    // gives an empty last field.
    fields << (was_quoted ? field : field.trimmed());
    return true;
}

QString login_problem(const QString& login)
{
    if (login.isEmpty())
        return QStringLiteral("the login is empty");
    // PostgreSQL cuts role names at 63 bytes. Only ASCII passes the checks below, so characters
    // and bytes come to the same count.
    if (login.size() > 63)
        return QStringLiteral("the login \"%1\" is longer than 63 characters").arg(login);
    if (!(login[0] >= u'a' && login[0] <= u'z'))
        return QStringLiteral("the login \"%1\" must start with a lower-case letter a-z").arg(login);
    for (QChar c : login) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'-';
        if (!ok)
            return QStringLiteral("the login \"%1\" may hold only a-z, 0-9, '.', '_' and '-'").arg(login);
    }
    if (login.startsWith(QStringLiteral("pg_")) || login.startsWith(QStringLiteral("clavora_")))
        return QStringLiteral("the login \"%1\" begins with a reserved prefix (pg_, clavora_)").arg(login);
    return {};
}

QString password_problem(const QString& password)
{
    if (password.size() < 8)
        return QStringLiteral("the password has fewer than 8 characters");
    for (QChar c : password) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("the password holds a control character");
    }
    return {};
}

Roster parse_roster(const QByteArray& bytes)
{
    Roster roster;
    QString text = QString::fromUtf8(bytes);
    // Left in, the mark would stick to the first field and hide the header.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // fromUtf8 puts this character in place of bytes it cannot decode.
    if (text.contains(QChar::ReplacementCharacter))
        roster.problems << QStringLiteral("the file is not UTF-8 text");
    const QStringList lines = text.split(u'\n');
    QSet<QString> logins;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const int number = int(i) + 1;
        if (line.trimmed().isEmpty())
            continue;
        QStringList f;
        if (!split_csv_line(line, f)) {
            roster.problems << QStringLiteral("line %1: a quoted field is not closed").arg(number);
            continue;
        }
        // A header is accepted only before the first row and the first problem; blank lines may
        // precede it.
        if (roster.rows.empty() && roster.problems.isEmpty() && f.size() >= 2
            && f[0].compare(QStringLiteral("name"), Qt::CaseInsensitive) == 0
            && f[1].compare(QStringLiteral("login"), Qt::CaseInsensitive) == 0)
            continue;  // the header
        if (f.size() < 2 || f.size() > 3) {
            roster.problems << QStringLiteral("line %1: expected name,login or name,login,password (%2 fields found)")
                                   .arg(number)
                                   .arg(f.size());
            continue;
        }
        // A missing third field and an empty one both give an empty password, which is not checked
        // below.
        RosterRow row{number, f[0], f[1], f.size() == 3 ? f[2] : QString()};
        if (row.name.isEmpty())
            roster.problems << QStringLiteral("line %1: the name is empty").arg(number);
        if (const QString p = login_problem(row.login); !p.isEmpty())
            roster.problems << QStringLiteral("line %1: %2").arg(number).arg(p);
        else if (logins.contains(row.login))
            roster.problems << QStringLiteral("line %1: the login \"%2\" appears twice in the file").arg(number).arg(row.login);
        logins.insert(row.login);
        if (!row.password.isEmpty()) {
            if (const QString p = password_problem(row.password); !p.isEmpty())
                roster.problems << QStringLiteral("line %1: %2").arg(number).arg(p);
        }
        roster.rows.push_back(std::move(row));
    }
    // Reached with an empty file, blank lines or a header alone; a file whose lines all failed has
    // its problems already.
    if (roster.rows.empty() && roster.problems.isEmpty())
        roster.problems << QStringLiteral("the file holds no learner");
    return roster;
}

}  // namespace clavora::school
