#include "core/lessons/builtin_courses.h"

namespace clavora {

// The Dutch course, written for the QWERTY-US-INTL keyboard.
const std::array<BuiltinLesson, 10> COURSE_NL{{
    {"nl_01_thuisrij_wijsvingers.txt",
     "# Leçon 1 - Thuisrij: wijsvingers\n"
     "# Ordre suggéré : 1\n"
     "# Description : De toetsen f g h j met de wijsvingers\n"
     "\n"
     "fj fj fj fj fj\n"
     "fg hj fg hj fg hj\n"
     "jh gf jh gf jh gf\n"
     "fgf jhj fgf jhj\n"
     "ff gg hh jj gg ff\n"
     "fjg hgj jfh gfj\n"
     "gh fj gh fj gh fj\n"},
    {"nl_02_thuisrij_volledig.txt",
     "# Leçon 2 - Volledige thuisrij\n"
     "# Ordre suggéré : 2\n"
     "# Description : asdf en jkl; - alle acht vingers\n"
     "\n"
     "asdf jkl; asdf jkl;\n"
     "aa ss dd ff gg hh jj kk ll ;;\n"
     "asdfg hjkl; ;lkjh gfdsa\n"
     "jas glas kaas dak\n"
     "al dag haal sla\n"
     "kaal laag hals gas\n"
     "alf; haak; slag\n"},
    {"nl_03_bovenste_rij.txt",
     "# Leçon 3 - Bovenste rij\n"
     "# Ordre suggéré : 3\n"
     "# Description : qwert en yuiop, met de thuisrij\n"
     "\n"
     "qwert yuiop qwert yuiop\n"
     "de het is dat er op\n"
     "de tafel is leeg\n"
     "het is stil op straat\n"
     "ik ga ook straks weg\n"
     "hij is er altijd\n"
     "pas op de trap\n"},
    {"nl_04_onderste_rij.txt",
     "# Leçon 4 - Onderste rij\n"
     "# Ordre suggéré : 4\n"
     "# Description : zxcv en bnm,./ met alle rijen\n"
     "\n"
     "zxcv bnm,./ zxcv bnm,./\n"
     "zz xx cc vv bb nn mm\n"
     "een mooie, zonnige zomer.\n"
     "Vandaag ben ik vroeg.\n"
     "Zij zwemmen bij de brug.\n"
     "Mijn buurman bakt brood.\n"},
    {"nl_05_veelgebruikte_woorden.txt",
     "# Leçon 5 - Veelgebruikte woorden\n"
     "# Ordre suggéré : 5\n"
     "# Description : De meest gebruikte woorden van het Nederlands\n"
     "\n"
     "de van een het en in is dat op te\n"
     "zijn met voor niet aan er om ook als\n"
     "bij maar of uit dan nog wel naar kan\n"
     "hij zij wij ik je u we ze wat\n"
     "heeft worden werd door over al meer\n"
     "zo geen hun tot moet kunnen zou veel\n"
     "jaar tijd mens dag huis land leven\n"
     "goed groot nieuw klein lang eerste\n"},
    {"nl_06_eenvoudige_zinnen.txt",
     "# Leçon 6 - Eenvoudige zinnen\n"
     "# Ordre suggéré : 6\n"
     "# Description : Eerste volledige zinnen\n"
     "\n"
     "De kat slaapt op het kleed.\n"
     "Het huis is groot en licht.\n"
     "Vandaag is het mooi weer.\n"
     "We gaan vanochtend naar de markt.\n"
     "De kinderen spelen in de tuin.\n"
     "Mijn vriend woont in deze straat.\n"
     "Het boek ligt op de tafel.\n"},
    {"nl_07_cijfers_leestekens.txt",
     "# Leçon 7 - Cijfers en leestekens\n"
     "# Ordre suggéré : 7\n"
     "# Description : Cijfers en gangbare leestekens\n"
     "\n"
     "123 456 789 0\n"
     "1234567890\n"
     "Het is 14:30 uur.\n"
     "De prijs is € 12,50.\n"
     "Bel me op 020 123 4567.\n"
     "Hallo! Hoe gaat het?\n"
     "Ja, natuurlijk: dat kan.\n"},
    {"nl_08_doorlopende_tekst.txt",
     "# Leçon 8 - Doorlopende tekst\n"
     "# Ordre suggéré : 8\n"
     "# Description : Een echte tekst op normaal tempo\n"
     "\n"
     "Blind typen is de kunst om snel en nauwkeurig te typen zonder naar het toetsenbord te kijken. "
     "Vroeger was het werk voor secretaresses; tegenwoordig is het onmisbaar voor iedereen die een "
     "computer gebruikt. Wie regelmatig oefent, haalt verrassende snelheden en blijft daarbij heel "
     "precies, ook 's avonds na een lange dag.\n"},
    {"nl_09_hogere_snelheid.txt",
     "# Leçon 9 - Hogere snelheid\n"
     "# Ordre suggéré : 9\n"
     "# Description : Dichte tekst om sneller te worden\n"
     "\n"
     "Softwareontwikkeling vraagt om een zekere beheersing van het toetsenbord. Wie vlot typt, wint elke "
     "dag kostbare tijd. Dagelijkse oefening verhoogt de snelheid en vermindert het aantal fouten. Richt "
     "je eerst op een gelijkmatig ritme: een rustige cadans levert meer op dan haastige uitschieters, en "
     "goede ideeën krijgen zo alle ruimte.\n"},
    {"nl_10_programmeren.txt",
     "# Leçon 10 - Programmeersymbolen\n"
     "# Ordre suggéré : 10\n"
     "# Description : Speciale tekens in code\n"
     "\n"
     "function gemiddelde(waarden) {\n"
     "return waarden.reduce((a, b) => a + b, 0) / waarden.length;\n"
     "}\n"
     "\n"
     "console.log('Hallo, wereld!');\n"
     "if (a && !b) { x %= 2; }\n"
     "\n"
     "SELECT naam FROM klanten WHERE leeftijd >= 18;\n"
     "git commit -m 'fix: lege lijst afvangen (#42)'\n"
     "const totaal = prijzen[i] * (1 + btw) || 0;\n"},
}};

}  // namespace clavora
