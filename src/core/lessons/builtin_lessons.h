#pragma once
// The ten lessons delivered with the program, written into the lessons folder
// when their file is missing.

#include <array>

namespace clavora {

struct BuiltinLesson {
    const char* filename;  // file name inside the lessons folder
    const char* content;   // the whole file, UTF-8, lines ended by "\n"
};

extern const std::array<BuiltinLesson, 10> BUILTIN_LESSONS;

}  // namespace clavora
