#include "core/lessons/builtin_courses.h"

namespace clavora {

// The Corsican course, written for the AZERTY keyboard.
const std::array<BuiltinLesson, 10> COURSE_CO{{
    {"co_01_fila_basa_indici.txt",
     "# Leçon 1 - Fila di basa : indici\n"
     "# Ordre suggéré : 1\n"
     "# Description : I tasti f g h j cù l'indici\n"
     "\n"
     "fj fj fj fj fj\n"
     "fg hj fg hj fg hj\n"
     "jh gf jh gf jh gf\n"
     "fgf jhj fgf jhj\n"
     "ff gg hh jj gg ff\n"
     "fjg hgj jfh gfj\n"
     "gh fj gh fj gh fj\n"},
    {"co_02_fila_basa_cumpleta.txt",
     "# Leçon 2 - Fila di basa cumpleta\n"
     "# Ordre suggéré : 2\n"
     "# Description : qsdf è jklm - l'ottu dite\n"
     "\n"
     "qsdf jklm qsdf jklm\n"
     "qq ss dd ff gg hh jj kk ll mm\n"
     "qsdfg hjklm mlkjh gfdsq\n"
     "ùù lù mù kù dù\n"
     "dg hk fs jl qm\n"
     "mlk jhg fds qsd\n"
     "hjq mfk lds gùj\n"},
    {"co_03_fila_alta.txt",
     "# Leçon 3 - Fila alta\n"
     "# Ordre suggéré : 3\n"
     "# Description : azert è yuiop, cù a fila di basa\n"
     "\n"
     "azert yuiop azert yuiop\n"
     "u paese hè quietu\n"
     "a porta hè aperta\n"
     "a sera u sole hè rossu\n"
     "a strada hè stretta\n"
     "a stella hè alta\n"},
    {"co_04_fila_bassa.txt",
     "# Leçon 4 - Fila bassa\n"
     "# Ordre suggéré : 4\n"
     "# Description : wxcv è bn,;:! cù tutte e file\n"
     "\n"
     "wxcv bn,;:! wxcv bn,;:!\n"
     "ww xx cc vv bb nn\n"
     "U ventu soffia ogni mane.\n"
     "Vogliu un bichjeru d'acqua, per piacè.\n"
     "A notte hè bella è calma.\n"
     "U cane ghjoca cù a bola.\n"},
    {"co_05_parolle_currenti.txt",
     "# Leçon 5 - Parolle currenti\n"
     "# Ordre suggéré : 5\n"
     "# Description : E parolle più frequente di u corsu\n"
     "\n"
     "u a i e di da in cù per chì\n"
     "hè sò ùn ma più ancu tuttu\n"
     "eiu tù ellu ella noi voi elli\n"
     "què quale induve quandu cumu\n"
     "esse avè fà andà vene vede\n"
     "sapè pudè vulè dì dà piglià\n"
     "casa tempu ghjornu annu vita mondu\n"
     "bellu bonu grande chjucu novu vechju\n"},
    {"co_06_frase_simplice.txt",
     "# Leçon 6 - Frase simplice\n"
     "# Ordre suggéré : 6\n"
     "# Description : Prime frase cumplete\n"
     "\n"
     "U ghjattu dorme nantu à u tappettu.\n"
     "A casa hè grande è luminosa.\n"
     "Oghje face bellu tempu.\n"
     "Andemu à u mercatu sta mane.\n"
     "I zitelli ghjocanu in u giardinu.\n"
     "U mo amicu stà in sta strada.\n"
     "U libru hè nantu à a tavula.\n"},
    {"co_07_cifre_puntuazione.txt",
     "# Leçon 7 - Cifre è puntuazione\n"
     "# Ordre suggéré : 7\n"
     "# Description : E cifre è a puntuazione currente\n"
     "\n"
     "123 456 789 0\n"
     "1234567890\n"
     "Hè 14 ore è 30.\n"
     "U prezzu hè 12,50 euro.\n"
     "Chjamate u 04 95 12 34 56.\n"
     "Bonghjornu ! Cumu site ?\n"
     "Iè, sicuru : hè pussibule.\n"},
    {"co_08_testu_seguitu.txt",
     "# Leçon 8 - Testu seguitu\n"
     "# Ordre suggéré : 8\n"
     "# Description : Un testu veru à vitezza nurmale\n"
     "\n"
     "A dattilografia hè l'arte di scrive prestu è bè senza guardà a tastera. Una volta era riservata à e "
     "secretarie ; oghje hè indispensevule per tutti quelli chì adopranu un urdinatore. Cù un eserciziu "
     "regulare, si ponu ghjunghje vitezze impressiunante, mantenendu una bella precisione.\n"},
    {"co_09_vitezza_avanzata.txt",
     "# Leçon 9 - Vitezza avanzata\n"
     "# Ordre suggéré : 9\n"
     "# Description : Testu densu per andà più prestu\n"
     "\n"
     "U sviluppu infurmaticu dumanda una maestria solida di a tastera. I prugrammatori chì scrivenu prestu "
     "guadagnanu un tempu preziosu. A pratica d'ogni ghjornu migliureghja a vitezza è riduce i sbaglii. "
     "Circate prima a regularità : un ritimu custante vale di più cà e raffiche irregulare.\n"},
    {"co_10_prugrammazione.txt",
     "# Leçon 10 - Simbuli di prugrammazione\n"
     "# Ordre suggéré : 10\n"
     "# Description : Caratteri speciali aduprati in u codice\n"
     "\n"
     "int main() {\n"
     "printf(\"Bonghjornu, mondu !\\n\");\n"
     "return 0;\n"
     "}\n"
     "\n"
     "def media(valori):\n"
     "return sum(valori) / len(valori)\n"
     "\n"
     "SELECT nome FROM clienti WHERE età >= 18;\n"
     "git commit -m \"fix: lista viota (#42)\"\n"
     "prezzi[i] = {\"nettu\": 10, \"tva\": 0.2} | {\"tutale\": 12};\n"},
}};

}  // namespace clavora
