// Any bytes as a compiled message catalogue: the header, the string tables and
// a few lookups when it loads.
#include "core/mo_catalog.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    clavora::MoCatalog catalog;
    QString error;
    if (catalog.load_data(bytes, &error)) {
        for (const char* msgid : {"Accueil", "", "Leçons", "Réglages"})
            (void)catalog.find(msgid);
        (void)catalog.find(bytes.left(32));
    }
    return 0;
}
