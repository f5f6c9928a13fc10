// The CSV export of a profile's sessions read back by Python's csv module with
// either separator, cells defused for spreadsheets wherever one could split
// them, and the separator a locale's spreadsheet expects.
#include "core/progress_transfer.h"

#include "core/database.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QLocale>

#include "support/comma_locale.h"
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>

using namespace clavora;

namespace {

// UTF-8 with a leading byte-order mark kept as a character.
QString decoded(const char* s)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8(QByteArrayView(s));
}

// Reads `path` with csv.reader(delimiter) and prints the rows as JSON; then
// prints, as [row, piece], every piece of a cell that a spreadsheet could
// evaluate: the file read with either separator, each cell cut again after
// any separator, tab, line break or quote, and a piece starting a formula once
// a byte-order mark and white space are skipped.
constexpr const char* READER = R"(
import csv, json, re, sys
path, sep = sys.argv[1], sys.argv[2]
with open(path, newline='', encoding='utf-8-sig') as f:
    rows = list(csv.reader(f, delimiter=sep))
risky = []
for s in (',', ';'):
    with open(path, newline='', encoding='utf-8-sig') as f:
        for i, row in enumerate(csv.reader(f, delimiter=s)):
            for cell in row:
                for piece in re.split(r'[,;\t\r\n"]', cell):
                    if re.match(r'^[\s\ufeff]*[=+\-@]', piece):
                        risky.append([i, piece])
print(json.dumps({'rows': rows, 'risky': risky}))
)";

struct ReadBack {
    nlohmann::json rows;
    nlohmann::json risky;
};

// The sessions of the default profile exported with `separator` and read back by Python.
ReadBack read_back(const Database& db, const QTemporaryDir& dir, CsvSeparator separator)
{
    const QString path = dir.filePath(QStringLiteral("sessions.csv"));
    export_sessions_csv(db, Database::DEFAULT_USER_ID, path, separator);
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(READER), path, QString(separator_char(separator))});
    EXPECT_TRUE(reader.waitForFinished(30000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const nlohmann::json out = nlohmann::json::parse(reader.readAllStandardOutput().toStdString());
    return {out.at("rows"), out.at("risky")};
}

TEST(CsvExport, TheSeparatorFollowsTheLocalesDecimalPoint)
{
    const struct {
        const char* locale;
        CsvSeparator expected;
    } cases[] = {{"fr_FR", CsvSeparator::Semicolon}, {"de_DE", CsvSeparator::Semicolon}, {"en_US", CsvSeparator::Comma}};
    for (const auto& c : cases) {
        EXPECT_EQ(default_csv_separator(QLocale(QString::fromLatin1(c.locale))), c.expected) << c.locale;
        // The setting wins over the locale; an unknown value gives the locale's.
        EXPECT_EQ(csv_separator_from(QStringLiteral(","), QLocale(QString::fromLatin1(c.locale))), CsvSeparator::Comma);
        EXPECT_EQ(csv_separator_from(QStringLiteral(";"), QLocale(QString::fromLatin1(c.locale))),
                  CsvSeparator::Semicolon);
        EXPECT_EQ(csv_separator_from(QString(), QLocale(QString::fromLatin1(c.locale))), c.expected) << c.locale;
    }
}

TEST(CsvExport, FormulasAreDefusedAfterAMarkSpacesOrASeparator)
{
    const struct {
        const char* in;
        const char* out;
    } cells[] = {
        {"\xEF\xBB\xBF=1+1", "'\xEF\xBB\xBF=1+1"},
        {"\t=1+1", "'\t'=1+1"},
        {"  +1", "'  +1"},
        {"\n-1", "\"\n'-1\""},
        {"a\r\n-1", "\"a\r\n'-1\""},
        {"a\"=1", "\"a\"\"'=1\""},
        {"a;=1", "\"a;'=1\""},
        {"a, @x", "\"a,' @x\""},
        {"x;y", "\"x;y\""},
        {"a=b", "a=b"},
        {"Rangée", "Rangée"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(csv_cell(decoded(c.in)), decoded(c.out)) << c.in;
}

TEST(CsvExport, PythonsCsvModuleReadsEveryCellBackWithEitherSeparator)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        GTEST_SKIP() << "python3 is missing";
    // On a French or German desktop: the figures keep their point.
    const test::CommaLocale comma;
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir dir;
    Database db(dir.path(), [] { return QDateTime(QDate(2024, 5, 1), QTime(9, 30)); });
    // Lesson names as a learner or a hostile file could leave them, and how
    // they must come back: defused by a leading quote mark where needed.
    const struct {
        const char* name;
        const char* back;
    } cases[] = {
        {"a,b", "a,b"},
        {"a;b", "a;b"},
        {"say \"hi\"", "say \"hi\""},
        {"two\nlines", "two\nlines"},
        {"\xEF\xBB\xBF=HYPERLINK(\"x\")", "'\xEF\xBB\xBF=HYPERLINK(\"x\")"},
        {"\t=1+1", "'\t'=1+1"},
        {"@x", "'@x"},
        {"-1", "'-1"},
        {"x;=2", "x;'=2"},
        {"Rangée, « guillemets »", "Rangée, « guillemets »"},
    };
    for (const auto& c : cases)
        db.save_session(SessionValues{decoded(c.name), QStringLiteral("01.txt"), 100, 20, 95.5, 1, 30.0, 50,
                                      QStringLiteral("AZERTY")});
    for (const CsvSeparator separator : {CsvSeparator::Comma, CsvSeparator::Semicolon}) {
        SCOPED_TRACE(QString(separator_char(separator)).toStdString());
        const ReadBack out = read_back(db, dir, separator);
        const nlohmann::json& rows = out.rows;
        ASSERT_EQ(rows.size(), std::size(cases) + 1);
        EXPECT_EQ(rows[0].size(), 13u);
        EXPECT_EQ(rows[0][1], "lesson_name");
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const nlohmann::json& row = rows[i + 1];
            ASSERT_EQ(row.size(), 13u) << cases[i].name;
            EXPECT_EQ(QString::fromStdString(row[1].get<std::string>()), decoded(cases[i].back)) << cases[i].name;
            EXPECT_EQ(row[3], "100");
            EXPECT_EQ(row[6], "95.5");
        }
        // Read with the other separator too, no cell starts a formula.
        EXPECT_TRUE(out.risky.empty()) << out.risky.dump();
    }
    QLocale::setDefault(before);
}

TEST(CsvExport, HostileTextsComeBackWholeAndNoPieceOfThemStartsAFormula)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "python3 is missing";
    QTemporaryDir dir;
    Database db(dir.path(), [] { return QDateTime(QDate(2024, 5, 1), QTime(9, 30)); });
    // Texts built to be run by a spreadsheet however it cuts the line, and how
    // they come back: a quote mark in front of each piece that could run.
    const struct {
        const char* text;
        const char* back;
    } hostile[] = {
        {"=1+1", "'=1+1"},
        {"+1+1", "'+1+1"},
        {"-1+1", "'-1+1"},
        {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
        {"-", "'-"},
        {"  +1", "'  +1"},
        {"\xEF\xBB\xBF=HYPERLINK(\"http://x\",\"y\")", "'\xEF\xBB\xBF=HYPERLINK(\"http://x\",\"y\")"},
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"a\n=1+1", "a\n'=1+1"},
        {"a\r\n-1+1", "a\r\n'-1+1"},
        {"a\r-1", "a\r'-1"},
        {"a\n\n@x", "a\n\n'@x"},
        {"a,\n=1", "a,\n'=1"},
        {"a,\"=1+1", "a,\"'=1+1"},
        {"\"=1+1\"", "\"'=1+1\""},
        {"x\"\"=2", "x\"\"'=2"},
        {"a;=1+1", "a;'=1+1"},
        {"a, =1+1", "a,' =1+1"},
        {"a,\xC2\xA0=1", "a,'\xC2\xA0=1"},
        {"a;b,=c;+d", "a;b,'=c;'+d"},
        {"\t=1+1", "'\t'=1+1"},
        {"a\t-2", "a\t'-2"},
        {"\r=1+1", "'\r'=1+1"},
    };
    for (const auto& c : hostile)
        db.save_session(SessionValues{decoded(c.text), QStringLiteral("01.txt"), 100, 20, 95.5, 1, 30.0, 50,
                                      QStringLiteral("AZERTY")});
    for (const CsvSeparator separator : {CsvSeparator::Comma, CsvSeparator::Semicolon}) {
        SCOPED_TRACE(QString(separator_char(separator)).toStdString());
        const ReadBack out = read_back(db, dir, separator);
        ASSERT_EQ(out.rows.size(), std::size(hostile) + 1);
        for (std::size_t i = 0; i < std::size(hostile); ++i) {
            ASSERT_EQ(out.rows[i + 1].size(), 13u) << hostile[i].text;
            EXPECT_EQ(QString::fromStdString(out.rows[i + 1][1].get<std::string>()), decoded(hostile[i].back))
                << hostile[i].text;
        }
        EXPECT_TRUE(out.risky.empty()) << out.risky.size() << " pieces: " << out.risky.dump();
    }
}

}  // namespace
