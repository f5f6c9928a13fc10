#include "core/mo_catalog.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace clavora {

namespace {

constexpr std::uint32_t MO_MAGIC = 0x950412de;
constexpr std::uint64_t HEADER_SIZE = 28;  // magic, revision, N, O, T, S, H

// Bounds-checked access to the raw bytes of a catalogue in a given byte order.
class MoReader {
public:
    explicit MoReader(const QByteArray& data) : data_(data) {}

    std::uint64_t size() const { return static_cast<std::uint64_t>(data_.size()); }

    std::optional<std::uint32_t> word(std::uint64_t offset) const
    {
        if (offset > size() || size() - offset < 4)
            return std::nullopt;
        const auto* p = reinterpret_cast<const unsigned char*>(data_.constData() + offset);
        if (big_endian_)
            return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8)
                   | std::uint32_t{p[3]};
        return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8)
               | std::uint32_t{p[0]};
    }

    // Detects the byte order from the magic number; false when it is neither.
    bool detect_order()
    {
        big_endian_ = false;
        auto m = word(0);
        if (!m)
            return false;
        if (*m == MO_MAGIC)
            return true;
        big_endian_ = true;
        m = word(0);
        return m && *m == MO_MAGIC;
    }

    // The string described by the (length, offset) pair at `descriptor`, without
    // its terminating NUL byte.
    std::optional<QByteArrayView> string_at(std::uint64_t descriptor) const
    {
        auto length = word(descriptor);
        auto offset = word(descriptor + 4);
        if (!length || !offset)
            return std::nullopt;
        // Every string is followed by a NUL byte, which must lie in the file too.
        if (*offset >= size() || size() - *offset <= *length)
            return std::nullopt;
        if (data_.constData()[*offset + *length] != '\0')
            return std::nullopt;
        return QByteArrayView(data_.constData() + *offset, static_cast<qsizetype>(*length));
    }

private:
    const QByteArray& data_;
    bool big_endian_ = false;
};

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// The charset named in the catalogue header ("Content-Type: ...; charset=X").
QByteArray header_charset(const QByteArray& header)
{
    for (const QByteArray& line : header.split('\n')) {
        if (!line.toLower().startsWith("content-type:"))
            continue;
        const qsizetype at = line.toLower().indexOf("charset=");
        if (at < 0)
            return {};
        QByteArray value = line.mid(at + 8);
        const qsizetype end = value.indexOf(';');
        if (end >= 0)
            value.truncate(end);
        return value.trimmed();
    }
    return {};
}

// The first of the NUL-separated forms of a message (the singular one).
QByteArrayView first_form(QByteArrayView s)
{
    const void* nul = s.empty() ? nullptr : std::memchr(s.data(), '\0', static_cast<std::size_t>(s.size()));
    return nul ? s.first(static_cast<const char*>(nul) - s.data()) : s;
}

bool has_context(QByteArrayView id)
{
    return !id.empty() && std::memchr(id.data(), '\x04', static_cast<std::size_t>(id.size()));
}

}  // namespace

bool MoCatalog::load_file(const QString& path, QString* error)
{
    entries_.clear();
    QFile file(path);
    if (!file.exists())
        return fail(error, QStringLiteral("no such file: %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    if (file.size() > MAX_FILE_SIZE)
        return fail(error, QStringLiteral("catalogue too large: %1").arg(path));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return load_data(data, error);
}

bool MoCatalog::load_data(const QByteArray& data, QString* error)
{
    entries_.clear();
    MoReader r(data);
    if (r.size() < HEADER_SIZE)
        return fail(error, QStringLiteral("truncated header"));
    if (!r.detect_order())
        return fail(error, QStringLiteral("not a GNU message catalogue"));

    const std::uint32_t revision = *r.word(4);
    if ((revision >> 16) > 1)
        return fail(error, QStringLiteral("unknown catalogue revision %1").arg(revision >> 16));
    const std::uint64_t count = *r.word(8);
    const std::uint64_t originals = *r.word(12);
    const std::uint64_t translations = *r.word(16);
    // Each table holds `count` descriptors of 8 bytes; both must lie in the file.
    const std::uint64_t table_size = count * 8;
    if (originals > r.size() || r.size() - originals < table_size || translations > r.size()
        || r.size() - translations < table_size)
        return fail(error, QStringLiteral("string tables out of bounds"));

    // The header entry (empty id, first in a sorted catalogue) names the charset.
    std::optional<QStringDecoder> decoder;  // only for catalogues not in UTF-8
    for (std::uint64_t i = 0; i < count; ++i) {
        if (*r.word(originals + i * 8) != 0)
            continue;
        auto header = r.string_at(translations + i * 8);
        if (!header)
            return fail(error, QStringLiteral("header entry out of bounds"));
        const QByteArray charset = header_charset(header->toByteArray()).toLower();
        if (!charset.isEmpty() && charset != "utf-8" && charset != "utf8" && charset != "ascii"
            && charset != "us-ascii") {
            decoder.emplace(charset.constData(), QStringDecoder::Flag::Stateless);
            if (!decoder->isValid())
                return fail(error, QStringLiteral("unknown charset %1").arg(QString::fromLatin1(charset)));
        }
        break;
    }

    QHash<QByteArray, QString> entries;
    entries.reserve(static_cast<qsizetype>(std::min<std::uint64_t>(count, 1u << 16)));
    // Strings written by msgfmt do not overlap; a file whose descriptors point
    // at the same bytes over and over is corrupt, and is refused before it can
    // make us copy far more than its own size.
    const std::uint64_t byte_budget = 4 * r.size();
    std::uint64_t bytes = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        auto id = r.string_at(originals + i * 8);
        auto text = r.string_at(translations + i * 8);
        if (!id || !text)
            return fail(error, QStringLiteral("entry %1 out of bounds").arg(i));
        bytes += static_cast<std::uint64_t>(id->size() + text->size());
        if (bytes > byte_budget)
            return fail(error, QStringLiteral("overlapping strings"));
        if (id->isEmpty())
            continue;  // the header entry
        if (has_context(*id))
            continue;  // entry with a context
        const QByteArrayView key = first_form(*id);
        const QByteArrayView value = first_form(*text);
        if (value.isEmpty())
            continue;
        if (decoder) {
            const QString k = decoder->decode(key);
            const QString v = decoder->decode(value);
            entries.insert(k.toUtf8(), v);
        } else {
            entries.insert(key.toByteArray(), QString::fromUtf8(value));
        }
    }
    entries_ = std::move(entries);
    return true;
}

const QString* MoCatalog::find(const QByteArray& msgid) const
{
    const auto it = entries_.constFind(msgid);
    return it == entries_.constEnd() ? nullptr : &it.value();
}

const QString* MoCatalog::find(const char* msgid) const
{
    if (!msgid)
        return nullptr;
    // No copy: the key only lives for the lookup.
    return find(QByteArray::fromRawData(msgid, static_cast<qsizetype>(std::strlen(msgid))));
}

}  // namespace clavora
