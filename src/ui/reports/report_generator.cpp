/*
 * Reads a user's report data once and writes it as a PDF, first with the Qt based writer and, if
 * that fails or is switched off, with the minimal one. Both paths make their chart images on the
 * calling thread, then pass the writing to write_aside, which runs it on a worker thread and
 * returns when it is finished. Errors from the worker are thrown again on the calling thread,
 * which is how generate_pdf learns that it must fall back. Progress and failures are logged to
 * standard output.
 */
#include "ui/reports/report_generator.h"

#include "core/progress_store.h"
#include "core/i18n.h"
#include "core/reports/minimal_pdf.h"
#include "core/theme/color_name.h"
#include "ui/reports/library_report.h"

#include <QBuffer>
#include <QEventLoop>
#include <QThread>
#include <QImage>

#include <exception>
#include <functional>
#include <iostream>
#include <stdexcept>

namespace clavora {

namespace {

constexpr ColorName SPEED_COLOR{"accent"};
constexpr ColorName ACCURACY_COLOR{"accent2"};

// Text for the log line only; a chart that was not made shows as "none".
std::string shown_path(const std::optional<QString>& path)
{
    return path ? path->toStdString() : std::string("none");
}

// The chart images of the minimal report, re-encoded as JPEG. Any failure
// drops them all: the report then has no images rather than half of them.
std::vector<PdfImage> jpeg_images(const std::vector<std::optional<QString>>& paths)
{
    std::vector<PdfImage> images;
    try {
        for (const std::optional<QString>& path : paths) {
            // A chart that was not made is skipped and is not a failure; a file that cannot be
            // read or encoded is, and clears the list.
            if (!path)
                continue;
            QImage image(*path);
            if (image.isNull())
                throw std::runtime_error("cannot read " + path->toStdString());
            // JPEG has no transparency, so the picture is first brought to plain 8-bit red, green
            // and blue.
            image = image.convertToFormat(QImage::Format_RGB888);
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            if (!image.save(&buffer, "JPEG", 85))
                throw std::runtime_error("cannot encode " + path->toStdString() + " as JPEG");
            images.push_back({buffer.data(), image.width(), image.height()});
        }
    } catch (const std::exception& e) {
        std::cout << "[PDF] image error: " << e.what() << std::endl;
        images.clear();
    }
    return images;
}

// Runs `work` on a thread of its own while this thread goes on painting and
// running its timers (a long history takes a moment to write); input waits
// until the work is done, so nothing can start a second report meanwhile.
// What the work throws is thrown here.
void write_aside(const std::function<void()>& work)
{
    // An exception leaving the thread's function would end the program, so it is carried over in
    // this variable. The worker writes it and this thread reads it only after wait(), so no lock
    // is needed.
    std::exception_ptr failure;
    QThread* writer = QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QEventLoop loop;
    // Connected before the start so that the signal cannot be missed. The loop belongs to this
    // thread, so quit() arrives as a queued event and still ends the loop if the work finishes
    // before exec() begins.
    QObject::connect(writer, &QThread::finished, &loop, &QEventLoop::quit);
    writer->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // finished is emitted shortly before the thread has really ended, and deleting a running
    // QThread aborts the program, hence the wait.
    writer->wait();
    delete writer;
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace

void pdf_library(const QString& path, const ReportData& data, ChartPainters painters)
{
    // Lives until the function returns, so it still holds the chart files while the worker reads
    // them by path.
    TemporaryFiles temporary;
    ReportCharts charts;
    if (!data.sessions.empty()) {
        charts.speed = temporary.keep(make_chart_image(
            data.sessions,
            {QStringLiteral("cpm"), _("Vitesse (CPM)"), QString::fromLatin1(SPEED_COLOR.hex()), 500, 200, {}, {}},
            painters));
        // Accuracy is given the fixed bounds 0 and 100, whereas speed passes none.
        charts.accuracy =
            temporary.keep(make_chart_image(data.sessions,
                                            {QStringLiteral("accuracy"), _("Précision (%)"),
                                             QString::fromLatin1(ACCURACY_COLOR.hex()), 500, 200, 0.0, 100.0},
                                            painters));
        std::cout << "[PDF] sessions=" << data.sessions.size() << ", cpm_img=" << shown_path(charts.speed)
                  << ", acc_img=" << shown_path(charts.accuracy) << std::endl;
    }
    // Capturing by reference works because write_aside does not return before the work is done.
    write_aside([&] { write_library_pdf(path, data, charts); });
}

void pdf_minimal(const QString& path, const ReportData& data, ChartPainters painters)
{
    TemporaryFiles temporary;
    const auto speed = temporary.keep(make_chart_image(
        data.sessions,
        {QStringLiteral("cpm"), _("Vitesse (CPM)"), QString::fromLatin1(SPEED_COLOR.hex()), 480, 180, {}, {}},
        painters));
    const auto accuracy = temporary.keep(make_chart_image(
        data.sessions,
        {QStringLiteral("accuracy"), _("Précision (%)"), QString::fromLatin1(ACCURACY_COLOR.hex()), 480, 180, {}, {}},
        painters));
    // The images are encoded in memory here, so the worker needs no chart files. Speed stays ahead
    // of accuracy in the list.
    const std::vector<PdfImage> images = jpeg_images({speed, accuracy});
    write_aside([&] { write_minimal_pdf(path, data, images); });
}

void generate_pdf(const ProgressStore& db, const QString& path, const QString& person_name, const ReportOptions& options)
{
    generate_pdf(db, db.current_user_id(), path, person_name, options);
}

void generate_pdf(const ProgressStore& db, int user_id, const QString& path, const QString& person_name,
                  const ReportOptions& options)
{
    std::cout << "[PDF] _generate_pdf called: " << path.toStdString() << std::endl;
    const QDateTime now = options.clock ? options.clock() : QDateTime::currentDateTime();
    // Read once, with a single time, so the fallback prints the same figures and date as the first
    // attempt would have.
    const ReportData data = read_report_data(db, user_id, person_name, now);

    if (options.library_writer) {
        std::cout << "[PDF] " << PDF_LIBRARY_NAME << " version: " << qVersion() << std::endl;
        // A target that cannot be written also lands in this catch, and the minimal writer then
        // tries the same path again.
        try {
            pdf_library(path, data, options.painters);
            std::cout << "[PDF] _pdf_library done" << std::endl;
            return;
        } catch (const std::exception& e) {
            // Line breaks in the message become spaces so that the log entry stays on one line.
            std::cout << "[PDF] " << PDF_LIBRARY_NAME << " failed ("
                      << QString::fromUtf8(e.what()).replace(u'\n', u' ').toStdString()
                      << "); the minimal writer is used" << std::endl;
        }
    } else {
        std::cout << "[PDF] " << PDF_LIBRARY_NAME << " is switched off; the minimal writer is used" << std::endl;
    }
    // Outside the try block: if this writer fails too, the exception reaches the caller.
    pdf_minimal(path, data, options.painters);
    std::cout << "[PDF] _pdf_minimal done" << std::endl;
}

}  // namespace clavora
