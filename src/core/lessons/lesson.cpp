#include "core/lessons/lesson.h"

#include "core/app_paths.h"
#include "core/i18n.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace clavora {

namespace {

// White space as the lesson format understands it: the ASCII controls 09-0D
// and 1C-1F, the space, NEL, no-break space and the Unicode spaces and
// line/paragraph separators.
bool is_space(char16_t c)
{
    if (c == u' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F))
        return true;
    if (c < 0x80)
        return false;
    switch (c) {
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

QString trimmed(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && is_space(s[begin].unicode()))
        ++begin;
    while (end > begin && is_space(s[end - 1].unicode()))
        --end;
    return s.sliced(begin, end - begin).toString();
}

bool is_line_boundary(char16_t c)
{
    switch (c) {
        case u'\n':
        case u'\r':
        case 0x0B:
        case 0x0C:
        case 0x1C:
        case 0x1D:
        case 0x1E:
        case 0x85:
        case 0x2028:
        case 0x2029:
            return true;
        default:
            return false;
    }
}

// Lines split at every line boundary; CR LF counts as one; a final boundary
// does not open an empty last line.
std::vector<QStringView> split_lines(QStringView content)
{
    std::vector<QStringView> lines;
    qsizetype start = 0;
    const qsizetype n = content.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = content[i].unicode();
        if (!is_line_boundary(c))
            continue;
        lines.push_back(content.sliced(start, i - start));
        if (c == u'\r' && i + 1 < n && content[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.push_back(content.sliced(start));
    return lines;
}

// Decimal digits of any script to a number, held at INT_MAX.
int digits_to_int(QStringView digits)
{
    long long value = 0;
    for (QChar c : digits) {
        value = value * 10 + c.digitValue();
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

const QRegularExpression& title_pattern()
{
    static const QRegularExpression re(
        QStringLiteral("#\\s*Le[çc]on\\s+(\\d+)\\s*[-–]\\s*(.+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression& order_pattern()
{
    static const QRegularExpression re(QStringLiteral(":\\s*(\\d+)"), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

}  // namespace

std::optional<QString> decode_utf8_strict(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString decode_lesson_bytes(const QByteArray& bytes)
{
    if (auto text = decode_utf8_strict(bytes))
        return *text;
    return QString::fromLatin1(bytes);
}

int code_point_count(const QString& s)
{
    int count = 0;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i, ++count) {
        if (s[i].isHighSurrogate() && i + 1 < n && s[i + 1].isLowSurrogate())
            ++i;
    }
    return count;
}

QString file_stem(const QString& file_name)
{
    // The extension starts at the last dot, unless only dots come before it
    // (".txt", "..txt" have none); a trailing dot is an empty extension.
    const qsizetype dot = file_name.lastIndexOf(u'.');
    for (qsizetype i = 0; i < dot; ++i)
        if (file_name[i] != u'.')
            return file_name.left(dot);
    return file_name;
}

QByteArray read_lesson_file(const std::filesystem::path& path, const QString& shown)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Status follows links: a link to a lesson is read, a link to a device is not.
    const fs::file_status status = fs::status(path, ec);
    if (ec)
        throw_file_error(shown, QString::fromLocal8Bit(ec.message().c_str()));
    if (fs::is_directory(status))
        throw_file_error(shown, _("c'est un dossier"));
    // A named pipe would wait for a writer for ever, a device never ends.
    if (!fs::is_regular_file(status))
        throw_file_error(shown, _("ce n'est pas un fichier ordinaire"));
    const auto too_large = [&] {
        throw_file_error(shown,
                         _("fichier de plus de {size} Mo")
                             .replace(QStringLiteral("{size}"), QString::number(MAX_LESSON_BYTES / (1024 * 1024))));
    };
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > std::uintmax_t(MAX_LESSON_BYTES))
        too_large();

    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw_file_error(shown, QString::fromLocal8Bit(std::strerror(errno)));
    // Read no more than the limit allows, whatever the size said.
    QByteArray bytes(MAX_LESSON_BYTES + 1, Qt::Uninitialized);
    in.read(bytes.data(), bytes.size());
    if (in.bad())
        throw_file_error(shown, QString::fromLocal8Bit(std::strerror(errno)));
    const std::streamsize got = in.gcount();
    if (got > MAX_LESSON_BYTES)
        too_large();
    bytes.truncate(got);
    return bytes;
}

QString decoded_file_name(const std::filesystem::path& name)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(name.native());
#else
    return QString::fromUtf8(name.native());  // invalid bytes: U+FFFD
#endif
}

Lesson::Lesson(const QString& filepath) : filepath(filepath), filename(QFileInfo(filepath).fileName())
{
    parse_(decode_lesson_bytes(read_lesson_file(native_path(filepath), filepath)));
}

Lesson Lesson::from_content(const QString& filepath, const QString& content)
{
    Lesson lesson;
    lesson.filepath = filepath;
    lesson.filename = QFileInfo(filepath).fileName();
    lesson.parse_(content);
    return lesson;
}

void Lesson::parse_(const QString& content)
{
    QStringList body;
    for (QStringView raw : split_lines(content)) {
        const QString line = trimmed(raw);
        if (line.startsWith(u"# Leçon") || line.startsWith(u"# Lesson")) {
            const QRegularExpressionMatch m = title_pattern().match(line);
            if (m.hasMatch()) {
                order = digits_to_int(m.capturedView(1));
                name = trimmed(m.capturedView(2));
            } else {
                name = trimmed(QStringView(line).sliced(2));
            }
        } else if (line.startsWith(u"# Ordre")) {
            const QRegularExpressionMatch m = order_pattern().match(line);
            if (m.hasMatch())
                order = digits_to_int(m.capturedView(1));
        } else if (line.startsWith(u"# Description")) {
            const qsizetype colon = line.indexOf(u':');
            description = colon < 0 ? line : trimmed(QStringView(line).sliced(colon + 1));
        } else if (line.startsWith(u'#')) {
            continue;  // a comment
        } else {
            body.append(raw.toString());
        }
    }
    text = trimmed(body.join(u'\n'));
    char_count = code_point_count(text);
    if (name.isEmpty()) {
        // A line break in a file name would double the height of a list row.
        QString stem = file_stem(filename).replace(u'_', u' ');
        for (QChar& c : stem)
            if (is_line_boundary(c.unicode()))
                c = u' ';
        name = trimmed(stem);
    }
}

}  // namespace clavora
