#pragma once
// The real PDF tools the report tests check their files with: qpdf for the
// structure, pdftotext for the text a reader gets out of it (both installed by
// scripts/install-deps.sh, packages qpdf and poppler-utils).

#include <QProcess>
#include <QString>
#include <QStringList>

namespace clavora::testing {

struct ToolRun {
    int exit_code = -1;
    QString output;  // standard output and error together
};

inline ToolRun run_tool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted(10000)) {
        run.output = program + QStringLiteral(" did not start (scripts/install-deps.sh installs it)");
        return run;
    }
    process.waitForFinished(60000);
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

// qpdf --check: exit code 0 when the file has no error (2 with errors, 3 with
// warnings only).
inline ToolRun qpdf_check(const QString& path)
{
    return run_tool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
}

// The text of every page, as pdftotext extracts it (UTF-8).
inline QString pdf_text(const QString& path)
{
    return run_tool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")})
        .output;
}

// The number of pages as pdfinfo reports it, or -1.
inline int pdf_pages(const QString& path)
{
    const QString info = run_tool(QStringLiteral("pdfinfo"), {path}).output;
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

}  // namespace clavora::testing
