// Any bytes as a lesson file: decoding (UTF-8, else Latin-1), line splitting,
// header lines and the practice normalisation of the text.
#include "core/lessons/lesson.h"
#include "core/practice/exercise.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const clavora::Lesson lesson =
        clavora::Lesson::from_content(QStringLiteral("/lessons/fuzz.txt"), clavora::decode_lesson_bytes(bytes));
    const std::u32string text = clavora::normalize_text(lesson.text);
    if (lesson.char_count < 0 || text.size() > std::size_t(lesson.text.size()))
        __builtin_trap();
    return 0;
}
