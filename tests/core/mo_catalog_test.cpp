// The .mo reader: both byte orders, real msgfmt output, and files that are
// truncated or corrupt (never a crash, never a half-filled catalogue).
#include "core/mo_catalog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include "support/read_file.h"

using clavora::MoCatalog;

using clavora::testing::read_file;

namespace {

// Writes a GNU .mo image (revision 0, no hash table) in the given byte order.
// The entries must already be sorted by id, as msgfmt sorts them.
class MoWriter {
public:
    // The flag affects only the 32-bit words written by put(); string bytes are the same in both
    // orders.
    explicit MoWriter(bool big_endian) : big_(big_endian) {}

    // Lays the image out as a 28-byte header, the id table, the translation table, then the
    // strings. Each table takes 8 bytes per entry, a length and an offset, so three entries put
    // the tables at 28 and 52 and the strings at 76. Lengths leave out the closing NUL, although
    // it is written, and offsets count from the start of the image.
    QByteArray write(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        const auto n = static_cast<std::uint32_t>(entries.size());
        const std::uint32_t originals = 28;
        const std::uint32_t translations = originals + 8 * n;
        std::uint32_t strings = translations + 8 * n;
        out_.clear();
        // The magic number goes through put() like the other words, so its byte order is what
        // tells a reader the order of the rest.
        put(0x950412de);
        put(0);  // revision
        put(n);
        put(originals);
        put(translations);
        put(0);  // hash table size
        put(strings);
        // Strings are gathered here first because the tables that precede them in the image need
        // their final offsets.
        QByteArray pool;
        std::vector<std::uint32_t> id_desc, text_desc;
        for (const auto& [id, text] : entries) {
            id_desc.push_back(static_cast<std::uint32_t>(id.size()));
            id_desc.push_back(strings + static_cast<std::uint32_t>(pool.size()));
            pool.append(id.data(), static_cast<qsizetype>(id.size())).append('\0');
        }
        for (const auto& [id, text] : entries) {
            text_desc.push_back(static_cast<std::uint32_t>(text.size()));
            text_desc.push_back(strings + static_cast<std::uint32_t>(pool.size()));
            pool.append(text.data(), static_cast<qsizetype>(text.size())).append('\0');
        }
        // The tables must go out in this order, ids before translations, to land at the offsets
        // already written in the header.
        for (auto w : id_desc)
            put(w);
        for (auto w : text_desc)
            put(w);
        out_.append(pool);
        return out_;
    }

private:
    // b holds the most significant byte first: 0x950412de is written as 95 04 12 DE in big-endian
    // order and as DE 12 04 95 otherwise.
    void put(std::uint32_t w)
    {
        const char b[4] = {char(w >> 24), char(w >> 16), char(w >> 8), char(w)};
        if (big_)
            out_.append(b, 4);
        else
            out_.append(b[3]).append(b[2]).append(b[1]).append(b[0]);
    }
    bool big_;
    QByteArray out_;
};

// Overwrites the 32-bit little-endian word at `offset`.
void poke(QByteArray& data, qsizetype offset, std::uint32_t w)
{
    // Matches only images written with MoWriter(false), and the four bytes must already exist in
    // data. Writing detaches a shared QByteArray, so patching a copy leaves the source intact.
    for (int i = 0; i < 4; ++i)
        data[offset + i] = char((w >> (8 * i)) & 0xff);
}

// Points into the build tree, so the catalogues must have been built before the tests that use it
// run.
QString built_catalogue(const char* code)
{
    return QStringLiteral(CLAVORA_BUILD_DIR "/locale/%1/LC_MESSAGES/clavora.mo").arg(QLatin1String(code));
}

}  // namespace

// The parameter is handed to MoWriter: true means big-endian.
class MoCatalogByteOrder : public ::testing::TestWithParam<bool> {};

TEST_P(MoCatalogByteOrder, ReadsEntriesAndSkipsHeaderContextsAndEmptyTranslations)
{
    // The plural strings carry explicit lengths because they contain a NUL, where a plain literal
    // would stop: 6 + 1 + 7 = 14 for the id and 8 + 1 + 10 = 19 for the translation.
    const QByteArray data = MoWriter(GetParam())
                                .write({
                                    {"", "Content-Type: text/plain; charset=UTF-8\n"},
                                    {"Accueil", "Startseite"},
                                    {"Leçons", "Lektionen"},
                                    {std::string("Plural\0Plurals", 14), std::string("Mehrzahl\0Mehrzahlen", 19)},
                                    {"menu\x04Réglages", "Kontext"},
                                    {"Vide", ""},
                                });
    MoCatalog catalog;
    QString error;
    ASSERT_TRUE(catalog.load_data(data, &error)) << error.toStdString();

    EXPECT_EQ(*catalog.find("Accueil"), QStringLiteral("Startseite"));
    EXPECT_EQ(*catalog.find("Leçons"), QStringLiteral("Lektionen"));
    // A plural entry answers for its singular with its first form.
    ASSERT_NE(catalog.find("Plural"), nullptr);
    EXPECT_EQ(*catalog.find("Plural"), QStringLiteral("Mehrzahl"));
    // The header is not a translation of the empty text; contexts are not served;
    // an empty translation means no entry.
    EXPECT_EQ(catalog.find(""), nullptr);
    // The entry is stored as "menu", the byte 0x04 and "Réglages", so the bare id must not find
    // it.
    EXPECT_EQ(catalog.find("Réglages"), nullptr);
    EXPECT_EQ(catalog.find("Vide"), nullptr);
    EXPECT_EQ(catalog.find("Inconnu"), nullptr);
    // Of six entries, the header, the one with a context and the empty translation are left out.
    EXPECT_EQ(catalog.size(), 3);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, MoCatalogByteOrder, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "BigEndian" : "LittleEndian"; });

TEST(MoCatalog, ReadsMsgfmtBigEndianFixture)
{
    MoCatalog catalog;
    QString error;
    ASSERT_TRUE(catalog.load_file(QStringLiteral(CLAVORA_TEST_DATA "/i18n/big_endian.mo"), &error))
        << error.toStdString();
    EXPECT_EQ(*catalog.find("Accueil"), QStringLiteral("Startseite"));
    // The placeholder in braces is plain text to the reader and comes back unchanged.
    EXPECT_EQ(*catalog.find("Leçon «{name}» importée avec succès !"),
              QStringLiteral("Lektion „{name}“ erfolgreich importiert!"));
    EXPECT_EQ(*catalog.find("{n} session"), QStringLiteral("{n} Sitzung"));
    EXPECT_EQ(catalog.find("Réglages"), nullptr);  // only under a context
    EXPECT_EQ(catalog.find("Sans traduction"), nullptr);
}

TEST(MoCatalog, ReadsTheBuiltCatalogues)
{
    MoCatalog catalog;
    QString error;
    ASSERT_TRUE(catalog.load_file(built_catalogue("de"), &error)) << error.toStdString();
    EXPECT_EQ(*catalog.find("Accueil"), QStringLiteral("Startseite"));
    EXPECT_EQ(*catalog.find(QByteArray("Réglages")), QStringLiteral("Einstellungen"));
    // The French catalogue is the identity.
    ASSERT_TRUE(catalog.load_file(built_catalogue("fr"), &error)) << error.toStdString();
    // The same object has now loaded two catalogues, so a German text for this id must not survive
    // the second load.
    EXPECT_EQ(*catalog.find("Leçons"), QStringLiteral("Leçons"));
}

TEST(MoCatalog, EveryTruncationOfARealCatalogueIsRefused)
{
    const QByteArray full = read_file(built_catalogue("de"));
    // An empty or tiny file would let the loop below pass while proving almost nothing.
    ASSERT_GT(full.size(), 100);
    MoCatalog catalog;
    // Tries each prefix from zero bytes up to one byte short of the whole. ASSERT stops at the
    // first bad length instead of reporting thousands.
    for (qsizetype size = 0; size < full.size(); ++size) {
        ASSERT_FALSE(catalog.load_data(full.left(size))) << "prefix of " << size << " bytes";
        ASSERT_TRUE(catalog.empty());
    }
    // The whole file must still load into the same object, which shows that the refusals came from
    // the cuts and left nothing behind that blocks a later load.
    EXPECT_TRUE(catalog.load_data(full));
}

TEST(MoCatalog, RefusesCorruptFiles)
{
    const QByteArray good = MoWriter(false).write({{"", ""}, {"Accueil", "Home"}, {"Leçons", "Lessons"}});
    // Layout: header 28 bytes, ids at 28 (2 x 8), translations at 44 (2 x 8).
    struct Case {
        const char* what;
        qsizetype offset;
        std::uint32_t value;
    };
    // Offsets 0 to 16 are the header words in the order MoWriter puts them: magic, revision,
    // count, id table, translation table. The count 0x20000001 is chosen because 8 times it wraps
    // to 8 in 32 bits and would pass for a one-entry table. 28 + 8 is the length of the second id,
    // "Accueil": raising it from 7 to 8 makes the byte checked for NUL the 'L' of the next id.
    const Case cases[] = {
        {"bad magic", 0, 0x12345678},
        {"unknown major revision", 4, 0x00020000},
        {"count past the end", 8, 0x10000000},
        {"count that overflows 32-bit arithmetic", 8, 0x20000001},
        {"id table past the end", 12, 0xfffffff0},
        {"translation table past the end", 16, static_cast<std::uint32_t>(good.size())},
        {"string length past the end", 28 + 8, 0xffffffff},
        {"string offset past the end", 28 + 12, static_cast<std::uint32_t>(good.size())},
        {"string offset plus length overflowing", 44 + 12, 0xfffffffe},
        {"string without its NUL byte", 28 + 8, 8},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so exactly one word differs from an image that loads.
        QByteArray bad = good;
        poke(bad, c.offset, c.value);
        MoCatalog catalog;
        QString error;
        EXPECT_FALSE(catalog.load_data(bad, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_TRUE(catalog.empty()) << c.what;
    }
    MoCatalog catalog;
    // The unpatched image must load, otherwise the refusals above could have some other cause.
    EXPECT_TRUE(catalog.load_data(good));
    EXPECT_EQ(*catalog.find("Leçons"), QStringLiteral("Lessons"));
}

TEST(MoCatalog, RefusesDescriptorsThatRepeatOneHugeString)
{
    // 100 000 entries all pointing at the same 10 000-byte string would make the
    // reader copy 2 GB out of a 1.6 MB file.
    const std::uint32_t n = 100000;
    // Two tables of 8 bytes per entry follow the header, so the shared string starts at 1,600,028.
    const std::uint32_t strings = 28 + 16 * n;
    const std::uint32_t length = 10000;
    // Header words not poked below, such as the revision and the hash table size, stay zero.
    QByteArray data(28, '\0');
    poke(data, 0, 0x950412de);
    poke(data, 8, n);
    poke(data, 12, 28);
    poke(data, 16, 28 + 8 * n);
    // One descriptor serves for ids and translations alike. Taken alone it is valid, in bounds and
    // closed by a NUL, so checking descriptors one at a time would not catch this image; what
    // gives it away is the total length they claim.
    QByteArray descriptor(8, '\0');
    poke(descriptor, 0, length);
    poke(descriptor, 4, strings);
    for (std::uint32_t i = 0; i < 2 * n; ++i)
        data.append(descriptor);
    data.append(QByteArray(length, 'x')).append('\0');
    MoCatalog catalog;
    EXPECT_FALSE(catalog.load_data(data));
    EXPECT_TRUE(catalog.empty());
}

TEST(MoCatalog, DecodesCataloguesInOtherCharsets)
{
    // A Latin-1 catalogue: ids and translations are Latin-1 bytes.
    const QByteArray data = MoWriter(false).write({
        {"", "Content-Type: text/plain; charset=ISO-8859-1\n"},
        {"Le\xe7on", "Le\xe7on traduite \xe0 la main"},
    });
    MoCatalog catalog;
    QString error;
    ASSERT_TRUE(catalog.load_data(data, &error)) << error.toStdString();
    // The literal here is UTF-8, with two bytes for "ç", while the file stores the single byte E7.
    // The lookup works only if ids are converted from the header's charset too, not just
    // translations.
    ASSERT_NE(catalog.find("Leçon"), nullptr);
    EXPECT_EQ(*catalog.find("Leçon"), QStringLiteral("Leçon traduite à la main"));
}

TEST(MoCatalog, MissingAndUnreadableFilesAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MoCatalog catalog;
    QString error;
    EXPECT_FALSE(catalog.load_file(dir.filePath(QStringLiteral("absent.mo")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(catalog.load_file(dir.path(), &error));  // a folder, not a file
    QFile empty(dir.filePath(QStringLiteral("empty.mo")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    // Opening for writing is enough to create the file, which is left at zero bytes.
    empty.close();
    EXPECT_FALSE(catalog.load_file(empty.fileName(), &error));
    // Checked after three failed loads into the same object.
    EXPECT_TRUE(catalog.empty());
}
