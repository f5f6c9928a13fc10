/*
 * Gives each test its own temporary home folder, a time it can set, and two ways to the same file:
 * the Database under test and plain SQLite connections that show what reached the disk. SetUp only
 * works out the paths, so a test can prepare an older or damaged file before it calls open(). The
 * query helpers close their read-only connection before returning and so leave no lock behind.
 */
#pragma once
// A progress database in a temporary folder, with the helpers its tests share.

#include "core/database.h"
#include "core/i18n.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>
#include "support/utf8.h"

namespace clavora::testing {

// Uses EXPECT because ASSERT needs a function returning void; a failed opening is recorded as a
// test failure.
inline QByteArray bytes_of(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        data_dir = home.filePath(QStringLiteral("data"));
        db_path = QDir(data_dir).filePath(QStringLiteral("progress.db"));
        now = QDateTime(QDate(2024, 3, 9), QTime(14, 5));
    }

    // Reads now at each call, so a test can move the time under an open Database, which must not
    // outlive the fixture.
    Database::Clock clock()
    {
        return [this] { return now; };
    }

    Database open() { return Database(data_dir, clock()); }

    // A second, plain connection for looking at (or preparing) the file.
    SQLite::Database raw(int flags = SQLite::OPEN_READWRITE) { return SQLite::Database(db_path.toStdString(), flags); }

    int count(const std::string& sql)
    {
        auto db = raw(SQLite::OPEN_READONLY);
        return db.execAndGet(sql).getInt();
    }

    std::vector<std::string> columns(const char* table)
    {
        auto db = raw(SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid");
        q.bind(1, table);
        std::vector<std::string> names;
        while (q.executeStep())
            names.push_back(q.getColumn(0).getString());
        return names;
    }

    // Gives an empty string when the table does not exist.
    std::string table_sql(const char* table)
    {
        auto db = raw(SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
        q.bind(1, table);
        return q.executeStep() ? q.getColumn(0).getString() : std::string();
    }

    // WPM is CPM divided by 5 and rounded down.
    void play(Database& db, const char* file, int cpm, double accuracy, double seconds = 30.0)
    {
        db.save_session(q("Leçon ") + q(file), q(file), cpm, cpm / 5, accuracy, 3, seconds, 150, q("AZERTY"));
    }

    QTemporaryDir home;
    QString data_dir;
    QString db_path;
    QDateTime now;
};

// ---------------------------------------------------------------------------
// A new file

}  // namespace clavora::testing
