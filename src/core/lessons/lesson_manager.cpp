#include "core/lessons/lesson_manager.h"

#include "core/app_paths.h"
#include "core/i18n.h"
#include "core/lessons/builtin_courses.h"
#include "core/lessons/word_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <string>
#include <utility>

namespace clavora {

namespace {

// Windows-1252 characters of the bytes 80 to 9F; 0 marks a byte with none.
constexpr std::array<char16_t, 32> CP1252_HIGH{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Code points of `s`, for comparisons in code-point order (QString compares
// UTF-16 units, which puts letters beyond the BMP before U+E000..U+FFFF).
std::u32string code_points(const QString& s)
{
    const QList<uint> ucs4 = s.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

// The byte-order mark of a UTF-16 text (Notepad's "Unicode"), if any.
std::optional<QStringConverter::Encoding> utf16_bom(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringConverter::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

// Text read from the source, as the import accepts it: UTF-16 with its
// byte-order mark, UTF-8 (with or without one), then Windows-1252, then Latin-1.
QString decode_import(const QByteArray& bytes)
{
    if (const auto utf16 = utf16_bom(bytes)) {
        QStringDecoder decode(*utf16);  // drops the mark
        return decode(bytes);
    }
    if (auto text = decode_utf8_strict(bytes))
        return *text;
    if (auto text = decode_windows_1252(bytes))
        return *text;
    return QString::fromLatin1(bytes);
}

using KeyedLesson = std::pair<std::u32string, Lesson>;

// Parses every "*.txt" lesson of `folder` (exact case) into `keyed`, with its
// name as sort key; unreadable files are left out. A file whose size and
// modification time are those of the last listing is taken from `cache`
// without being read again; `cache` keeps the files of this listing only.
void list_folder(const QString& folder, std::vector<KeyedLesson>& keyed, LessonCache& cache)
{
    namespace fs = std::filesystem;
    const QDir dir(folder);
    LessonCache seen;
    // The system's own names, so that a name that is not UTF-8 can still be
    // opened; it is shown with the replacement character.
    std::error_code ec;
    for (fs::directory_iterator it(native_path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        const QString name = decoded_file_name(path.filename());
        if (!name.endsWith(QStringLiteral(".txt"), Qt::CaseSensitive))
            continue;
        const QString shown = dir.filePath(name);
        std::error_code size_ec;
        const bool regular = fs::is_regular_file(fs::status(path, size_ec));
        const std::uintmax_t size = regular ? fs::file_size(path, size_ec) : 0;
        if (regular && !size_ec && size > std::uintmax_t(MAX_LESSON_BYTES)) {
            std::cout << "[lessons] skipped " << name.toStdString() << ": larger than "
                      << MAX_LESSON_BYTES / (1024 * 1024) << " MB" << std::endl;
            continue;
        }
        std::error_code time_ec;
        const fs::file_time_type modified = fs::last_write_time(path, time_ec);
        const bool stamped = regular && !size_ec && !time_ec;
        if (stamped) {
            const auto known = cache.find(path.native());
            if (known != cache.end() && known->second.size == size && known->second.modified == modified) {
                keyed.emplace_back(code_points(known->second.lesson.name), known->second.lesson);
                seen.insert(cache.extract(known));
                continue;
            }
        }
        try {
            Lesson lesson = Lesson::from_content(shown, decode_lesson_bytes(read_lesson_file(path, shown)));
            std::u32string key = code_points(lesson.name);
            if (stamped)
                seen.emplace(path.native(), CachedLesson{size, modified, lesson});
            keyed.emplace_back(std::move(key), std::move(lesson));
        } catch (const std::exception&) {
            // An unreadable file, a folder, a pipe or a device is left out of
            // the list, and tried again at the next listing.
        }
    }
    cache = std::move(seen);
}

// By order, then by name in code-point order; lessons equal in both keep
// their listing order.
std::vector<Lesson> sorted_lessons(std::vector<KeyedLesson> keyed)
{
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second.order != b.second.order)
            return a.second.order < b.second.order;
        return a.first < b.first;
    });
    std::vector<Lesson> lessons;
    lessons.reserve(keyed.size());
    for (auto& entry : keyed)
        lessons.push_back(std::move(entry.second));
    return lessons;
}

bool is_french_course_file(const QString& filename)
{
    return std::any_of(BUILTIN_LESSONS.begin(), BUILTIN_LESSONS.end(),
                       [&](const BuiltinLesson& b) { return filename == QLatin1String(b.filename); });
}

}  // namespace

std::optional<QString> decode_windows_1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F) {
            const char16_t c = CP1252_HIGH[b - 0x80];
            if (c == 0)
                return std::nullopt;
            text.append(QChar(c));
        } else {
            text.append(QChar(char16_t(b)));
        }
    }
    return text;
}

LessonManager::LessonManager(QString lessons_dir) : lessons_dir_(std::move(lessons_dir)) {}

std::vector<Lesson> LessonManager::get_all() const
{
    std::vector<KeyedLesson> keyed;
    list_folder(lessons_dir_, keyed, cache_[lessons_dir_]);
    return sorted_lessons(std::move(keyed));
}

namespace {

// The files of a course as the program writes them: file name and content.
struct CourseFile {
    QString filename;
    QString content;
};

std::vector<CourseFile> course_files(const BuiltinCourse& course)
{
    std::vector<CourseFile> files;
    for (const BuiltinLesson& lesson : *course.lessons)
        files.push_back({QString::fromUtf8(lesson.filename), QString::fromUtf8(lesson.content)});
    return files;
}

std::vector<CourseFile> course_files(const std::vector<GeneratedLesson>& lessons)
{
    std::vector<CourseFile> files;
    for (const GeneratedLesson& lesson : lessons)
        files.push_back({lesson.filename, lesson.content});
    return files;
}

// Writes the files of `files` missing from `folder`, creating it; an existing
// file is never replaced. The reason of the first failure, if any.
std::optional<QString> write_missing(const QString& folder, const std::vector<CourseFile>& files)
{
    try {
        make_folder(folder);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    const QDir dir(folder);
    std::optional<QString> failure;
    for (const CourseFile& file : files) {
        const QString path = dir.filePath(file.filename);
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            continue;  // the learner's file, edited or not, stays as it is
        try {
            // The rename under the final name refuses to replace a file that
            // appeared meanwhile.
            create_file_quickly(path, to_native_text(file.content));
        } catch (const std::exception& e) {
            if (!failure)
                failure = QString::fromUtf8(e.what());
        }
    }
    return failure;
}

}  // namespace

const std::vector<GeneratedLesson>& LessonManager::layout_course(const QString& id) const
{
    static const std::vector<GeneratedLesson> none;
    const auto known = layout_courses_.find(id);
    if (known != layout_courses_.end())
        return known->second;
    QString code;
    const LayoutEntry* layout = parse_layout_course_id(id, &code);
    if (!layout || !find_builtin_course(code))
        return none;
    const QString words_dir = words_dir_ ? *words_dir_ : WordList::data_dir();
    const WordList words = WordList::load(words_dir, code);
    return layout_courses_[id] = make_layout_course(*layout, code, words);
}

std::vector<Lesson> LessonManager::get_course(const QString& code) const
{
    const BuiltinCourse* course = find_builtin_course(code);
    // The French course is the lessons folder itself; a code naming no
    // course lists the folder too.
    if (course ? course_subfolder(*course).isEmpty() : layout_course(code).empty())
        return get_all();

    if (const std::optional<QString> failure = install_course(code))
        std::cout << "[lessons] " << failure->toStdString() << std::endl;

    std::vector<KeyedLesson> keyed;
    const QDir course_dir(QDir(lessons_dir_).filePath(course ? course_subfolder(*course) : code));
    list_folder(course_dir.path(), keyed, cache_[course_dir.path()]);
    // A file the folder could not take is still offered, from the program's copy.
    for (const CourseFile& file : course ? course_files(*course) : course_files(layout_course(code))) {
        const bool listed = std::any_of(keyed.begin(), keyed.end(),
                                        [&](const KeyedLesson& k) { return k.second.filename == file.filename; });
        if (!listed) {
            Lesson lesson = Lesson::from_content(course_dir.filePath(file.filename), file.content);
            std::u32string key = code_points(lesson.name);
            keyed.emplace_back(std::move(key), std::move(lesson));
        }
    }
    std::vector<KeyedLesson> imports;
    list_folder(lessons_dir_, imports, cache_[lessons_dir_]);
    for (KeyedLesson& entry : imports)
        if (!is_french_course_file(entry.second.filename))
            keyed.push_back(std::move(entry));
    return sorted_lessons(std::move(keyed));
}

std::optional<QString> LessonManager::install_course(const QString& code) const
{
    if (const BuiltinCourse* course = find_builtin_course(code))
        return write_missing(QDir(lessons_dir_).filePath(course_subfolder(*course)), course_files(*course));
    const std::vector<GeneratedLesson>& generated = layout_course(code);
    if (generated.empty())
        return std::nullopt;
    return write_missing(QDir(lessons_dir_).filePath(code), course_files(generated));
}

QString LessonManager::import_txt(const QString& filepath) const
{
    const QFileInfo source(filepath);
    const QString shown = QDir::toNativeSeparators(filepath);
    const auto refuse = [&](const QString& why) { throw std::runtime_error(QString(why + u'\n' + shown).toStdString()); };
    // What went wrong, in the learner's words: the reader's own reasons are
    // for the console.
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(native_path(filepath), ec);
    if (status.type() == fs::file_type::not_found)
        refuse(_("Ce fichier n'existe pas (ou plus)."));
    if (fs::is_directory(status))
        refuse(_("C'est un dossier : choisissez un fichier texte."));
    if (!ec && fs::is_regular_file(status)) {
        const std::uintmax_t size = fs::file_size(native_path(filepath), ec);
        if (!ec && size > std::uintmax_t(MAX_LESSON_BYTES))
            refuse(_("Le fichier est trop grand : une leçon fait au plus {size} Mo.")
                       .replace(QStringLiteral("{size}"), QString::number(MAX_LESSON_BYTES / (1024 * 1024))));
    }
    QByteArray bytes;
    try {
        bytes = read_lesson_file(native_path(filepath), filepath);
    } catch (const std::exception& e) {
        const QString message = _("Impossible d'ouvrir le fichier.") + u'\n' + QString::fromUtf8(e.what());
        throw std::runtime_error(message.toStdString());
    }
    // Text never holds NUL bytes outside UTF-16: this is a picture, an
    // archive, a word processor's document...
    if (!utf16_bom(bytes) && bytes.contains('\0'))
        refuse(_("Ce fichier n'est pas un texte : enregistrez-le en texte brut (.txt)."));

    QString text = decode_import(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');

    // The library lists "*.txt" files only, so the copy always carries that
    // extension, whatever the source's was.
    const QString base = file_stem(source.fileName());
    const QString ext = QStringLiteral(".txt");
    const QDir dir(lessons_dir_);
    QString dest_name = base + ext;
    // A name of a course lesson stays free too: progress is kept per file name.
    const auto taken = [&](const QString& name) {
        return QFileInfo::exists(dir.filePath(name)) || (is_builtin_lesson_file(name) && !is_french_course_file(name))
               || is_layout_course_file(name);
    };
    for (int n = 1; taken(dest_name); ++n)
        dest_name = base + u'_' + QString::number(n) + ext;
    const QString dest = dir.filePath(dest_name);

    write_file_atomically(dest, to_native_text(text));

    try {
        const Lesson lesson(dest);
        return lesson.name.isEmpty() ? base : lesson.name;
    } catch (const std::exception& e) {
        // A copy the library cannot read (a Latin-1 text that grew past the
        // size limit in UTF-8) must not stay behind the error message.
        QFile::remove(dest);
        const QString message =
            _("La leçon importée n'a pas pu être lue ; sa copie a été retirée du dossier des leçons.") + u'\n'
            + QString::fromUtf8(e.what());
        throw std::runtime_error(message.toStdString());
    }
}

}  // namespace clavora
