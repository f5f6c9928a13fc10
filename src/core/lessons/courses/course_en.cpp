#include "core/lessons/builtin_courses.h"

namespace clavora {

// The English course, written for the QWERTY keyboard.
const std::array<BuiltinLesson, 10> COURSE_EN{{
    {"en_01_home_row_index.txt",
     "# Leçon 1 - Home row: index fingers\n"
     "# Ordre suggéré : 1\n"
     "# Description : The keys f g h j with the index fingers\n"
     "\n"
     "fj fj fj fj fj\n"
     "fg hj fg hj fg hj\n"
     "jh gf jh gf jh gf\n"
     "fgf jhj fgf jhj\n"
     "ff gg hh jj gg ff\n"
     "fjg hgj jfh gfj\n"
     "gh fj gh fj gh fj\n"},
    {"en_02_home_row_full.txt",
     "# Leçon 2 - Full home row\n"
     "# Ordre suggéré : 2\n"
     "# Description : asdf and jkl; - all eight fingers\n"
     "\n"
     "asdf jkl; asdf jkl;\n"
     "aa ss dd ff gg hh jj kk ll ;;\n"
     "asdfg hjkl; ;lkjh gfdsa\n"
     "a sad lad; a glad lass\n"
     "ask dad; all fall\n"
     "flask glass salad\n"
     "a lass has a flag\n"
     "dad had a half glass\n"},
    {"en_03_top_row.txt",
     "# Leçon 3 - Top row\n"
     "# Ordre suggéré : 3\n"
     "# Description : qwert and yuiop, with the home row\n"
     "\n"
     "qwert yuiop qwert yuiop\n"
     "we type; you write\n"
     "tree quiet route water\n"
     "your power; quite a type\n"
     "the red fire is quite hot\n"
     "keep your desk tidy\n"
     "write a letter today\n"},
    {"en_04_bottom_row.txt",
     "# Leçon 4 - Bottom row\n"
     "# Ordre suggéré : 4\n"
     "# Description : zxcv and bnm,./ with every row\n"
     "\n"
     "zxcv bnm,./ zxcv bnm,./\n"
     "zz xx cc vv bb nn mm\n"
     "a box of mixed nuts\n"
     "calm, brave and zany.\n"
     "the cab moved very slowly.\n"
     "maybe next month, not now.\n"},
    {"en_05_common_words.txt",
     "# Leçon 5 - Common words\n"
     "# Ordre suggéré : 5\n"
     "# Description : The most frequent words of English\n"
     "\n"
     "the of and to in is you that\n"
     "it he was for on are as with\n"
     "his they at be this have from\n"
     "or one had by word but not what\n"
     "all were we when your can said\n"
     "there use an each which she do how\n"
     "their if will up other about out many\n"
     "then them these so some her would make\n"},
    {"en_06_simple_sentences.txt",
     "# Leçon 6 - Simple sentences\n"
     "# Ordre suggéré : 6\n"
     "# Description : First complete sentences\n"
     "\n"
     "The cat sleeps on the mat.\n"
     "The house is big and bright.\n"
     "It is a lovely day today.\n"
     "We are going to the market this morning.\n"
     "The children play in the garden.\n"
     "My friend lives on this street.\n"
     "The book is on the kitchen table.\n"},
    {"en_07_digits_punctuation.txt",
     "# Leçon 7 - Digits and punctuation\n"
     "# Ordre suggéré : 7\n"
     "# Description : Digits and everyday punctuation\n"
     "\n"
     "123 456 789 0\n"
     "1234567890\n"
     "It is 2:30 in the afternoon.\n"
     "The ticket costs $12.50.\n"
     "Call me on 020 7946 0123.\n"
     "Hello! How are you?\n"
     "Yes, of course: it's possible.\n"},
    {"en_08_running_text.txt",
     "# Leçon 8 - Running text\n"
     "# Ordre suggéré : 8\n"
     "# Description : A real text at a normal pace\n"
     "\n"
     "Touch typing is the art of typing quickly and accurately without looking at the keyboard. Once a "
     "skill kept for secretaries, it is now essential for anyone who works on a computer. With regular "
     "practice, you can reach impressive speeds while keeping excellent accuracy.\n"},
    {"en_09_advanced_speed.txt",
     "# Leçon 9 - Advanced speed\n"
     "# Ordre suggéré : 9\n"
     "# Description : Dense text to build up speed\n"
     "\n"
     "Writing software calls for a sure command of the keyboard. Programmers who type fast save precious "
     "time every day. Daily practice steadily raises your speed and cuts down on errors. Aim for rhythm "
     "before raw speed: a steady pace beats irregular bursts, and accuracy always comes first.\n"},
    {"en_10_programming.txt",
     "# Leçon 10 - Programming symbols\n"
     "# Ordre suggéré : 10\n"
     "# Description : Special characters used in code\n"
     "\n"
     "int main() {\n"
     "printf(\"Hello, world!\\n\");\n"
     "return 0;\n"
     "}\n"
     "\n"
     "def average(values):\n"
     "return sum(values) / len(values)\n"
     "\n"
     "SELECT name FROM users WHERE age >= 18;\n"
     "git commit -m \"fix: handle an empty list (#42)\"\n"
     "prices[i] = {\"net\": 10, \"tax\": 0.2} | {\"total\": 12};\n"},
}};

}  // namespace clavora
