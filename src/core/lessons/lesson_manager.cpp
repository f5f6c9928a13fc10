#include "core/lessons/lesson_manager.h"

#include "core/app_paths.h"
#include "core/i18n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace clavora {

namespace {

// Windows-1252 characters of the bytes 80 to 9F; 0 marks a byte with none.
constexpr std::array<char16_t, 32> CP1252_HIGH{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Code points of `s`, for comparisons in code-point order (QString compares
// UTF-16 units, which puts letters beyond the BMP before U+E000..U+FFFF).
std::u32string code_points(const QString& s) {
    const QList<uint> ucs4 = s.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

// Text read from the source, as the import accepts it: UTF-8 (with or without
// a byte-order mark), then Windows-1252, then Latin-1.
QString decode_import(const QByteArray& bytes) {
    if (auto text = decode_utf8_strict(bytes)) return *text;
    if (auto text = decode_windows_1252(bytes)) return *text;
    return QString::fromLatin1(bytes);
}

[[noreturn]] void throw_unreadable(const QString& path, const QString& reason) {
    const QString message = _("Impossible de lire le fichier (encodage non reconnu).") + u'\n' +
                            QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
    throw std::runtime_error(message.toStdString());
}

}  // namespace

std::optional<QString> decode_windows_1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F) {
            const char16_t c = CP1252_HIGH[b - 0x80];
            if (c == 0) return std::nullopt;
            text.append(QChar(c));
        } else {
            text.append(QChar(char16_t(b)));
        }
    }
    return text;
}

LessonManager::LessonManager(QString lessons_dir) : lessons_dir_(std::move(lessons_dir)) {}

std::vector<Lesson> LessonManager::get_all() const {
    const QDir dir(lessons_dir_);
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::vector<std::pair<std::u32string, Lesson>> keyed;
    keyed.reserve(names.size());
    for (const QString& name : names) {
        if (!name.endsWith(QStringLiteral(".txt"), Qt::CaseSensitive)) continue;
        try {
            Lesson lesson(dir.filePath(name));
            std::u32string key = code_points(lesson.name);
            keyed.emplace_back(std::move(key), std::move(lesson));
        } catch (const std::exception&) {
            // An unreadable file is left out of the list.
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second.order != b.second.order) return a.second.order < b.second.order;
        return a.first < b.first;
    });
    std::vector<Lesson> lessons;
    lessons.reserve(keyed.size());
    for (auto& entry : keyed) lessons.push_back(std::move(entry.second));
    return lessons;
}

QString LessonManager::import_txt(const QString& filepath) const {
    const QFileInfo source(filepath);
    if (source.isDir()) throw_unreadable(filepath, QStringLiteral("is a folder"));
    QFile file(filepath);
    if (!file.open(QIODevice::ReadOnly)) throw_unreadable(filepath, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) throw_unreadable(filepath, file.errorString());
    file.close();

    QString text = decode_import(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');

    // The library lists "*.txt" files only, so the copy always carries that
    // extension, whatever the source's was.
    const QString base = file_stem(source.fileName());
    const QString ext = QStringLiteral(".txt");
    const QDir dir(lessons_dir_);
    QString dest_name = base + ext;
    for (int n = 1; QFileInfo::exists(dir.filePath(dest_name)); ++n)
        dest_name = base + u'_' + QString::number(n) + ext;
    const QString dest = dir.filePath(dest_name);

    write_file_atomically(dest, to_native_text(text));

    const Lesson lesson(dest);
    return lesson.name.isEmpty() ? base : lesson.name;
}

}  // namespace clavora
