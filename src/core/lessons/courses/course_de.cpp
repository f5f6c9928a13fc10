#include "core/lessons/builtin_courses.h"

namespace clavora {

// The German course, written for the QWERTZ keyboard.
const std::array<BuiltinLesson, 10> COURSE_DE{{
    {"de_01_grundreihe_zeigefinger.txt",
     "# Leçon 1 - Grundreihe: Zeigefinger\n"
     "# Ordre suggéré : 1\n"
     "# Description : Die Tasten f g h j mit den Zeigefingern\n"
     "\n"
     "fj fj fj fj fj\n"
     "fg hj fg hj fg hj\n"
     "jh gf jh gf jh gf\n"
     "fgf jhj fgf jhj\n"
     "ff gg hh jj gg ff\n"
     "fjg hgj jfh gfj\n"
     "gh fj gh fj gh fj\n"},
    {"de_02_grundreihe_komplett.txt",
     "# Leçon 2 - Grundreihe komplett\n"
     "# Ordre suggéré : 2\n"
     "# Description : asdf und jklö - alle acht Finger\n"
     "\n"
     "asdf jklö asdf jklö\n"
     "aa ss dd ff gg hh jj kk ll öö ää\n"
     "asdfg hjklö ölkjh gfdsa\n"
     "da das als lag sah\n"
     "das glas lag da\n"
     "lass das öl da\n"
     "hals fass kahl jagd\n"
     "jäh öd fahl\n"},
    {"de_03_obere_reihe.txt",
     "# Leçon 3 - Obere Reihe\n"
     "# Ordre suggéré : 3\n"
     "# Description : qwertz und uiopü, mit der Grundreihe\n"
     "\n"
     "qwertz uiopü qwertz uiopü\n"
     "er sie es wir ihr\n"
     "der die das ist für über\n"
     "heute ist er leider spät\n"
     "sie ist jetzt da\n"
     "er fährt oft weg\n"
     "sie spielt gut\n"},
    {"de_04_untere_reihe.txt",
     "# Leçon 4 - Untere Reihe\n"
     "# Ordre suggéré : 4\n"
     "# Description : yxcv und bnm,.- mit allen Reihen\n"
     "\n"
     "yxcv bnm,.- yxcv bnm,.-\n"
     "yy xx cc vv bb nn mm\n"
     "ich bin müde, aber froh.\n"
     "Nimm mich mit, bitte.\n"
     "Max backt Brot am Montag.\n"
     "Wir können nicht immer gewinnen.\n"},
    {"de_05_haeufige_woerter.txt",
     "# Leçon 5 - Häufige Wörter\n"
     "# Ordre suggéré : 5\n"
     "# Description : Die häufigsten Wörter des Deutschen\n"
     "\n"
     "der die das und sein ein zu haben\n"
     "ich werden sie von nicht mit es sich\n"
     "auch auf für an er so dass können\n"
     "dies als ihr ja wie bei oder wir\n"
     "aber dann man da noch nach was um\n"
     "also aus all wenn nur müssen sagen\n"
     "Zeit Jahr Mensch Tag Hand Welt Leben\n"
     "groß gut neu weit klein lang viel schön\n"},
    {"de_06_einfache_saetze.txt",
     "# Leçon 6 - Einfache Sätze\n"
     "# Ordre suggéré : 6\n"
     "# Description : Erste vollständige Sätze\n"
     "\n"
     "Die Katze schläft auf dem Teppich.\n"
     "Das Haus ist groß und hell.\n"
     "Heute ist das Wetter schön.\n"
     "Wir gehen am Morgen auf den Markt.\n"
     "Die Kinder spielen im Garten.\n"
     "Mein Freund wohnt in dieser Straße.\n"
     "Das Buch liegt auf dem Tisch.\n"},
    {"de_07_ziffern_satzzeichen.txt",
     "# Leçon 7 - Ziffern und Satzzeichen\n"
     "# Ordre suggéré : 7\n"
     "# Description : Ziffern und gängige Satzzeichen\n"
     "\n"
     "123 456 789 0\n"
     "1234567890\n"
     "Es ist 14:30 Uhr.\n"
     "Der Preis beträgt 12,50 €.\n"
     "Ruf mich an: 030 123 45 67.\n"
     "Hallo! Wie geht es dir?\n"
     "Ja, natürlich; das ist möglich.\n"},
    {"de_08_fliesstext.txt",
     "# Leçon 8 - Fließtext\n"
     "# Ordre suggéré : 8\n"
     "# Description : Ein echter Text in normalem Tempo\n"
     "\n"
     "Das Zehnfingersystem ist die Kunst, schnell und genau zu schreiben, ohne auf die Tastatur zu "
     "schauen. Früher war es vor allem Sekretärinnen vorbehalten, heute ist es für jeden nützlich, der "
     "täglich am Computer arbeitet. Wer regelmäßig übt, erreicht erstaunliche Geschwindigkeiten und bleibt "
     "dabei fehlerfrei.\n"},
    {"de_09_hohe_geschwindigkeit.txt",
     "# Leçon 9 - Höhere Geschwindigkeit\n"
     "# Ordre suggéré : 9\n"
     "# Description : Dichter Text, um schneller zu werden\n"
     "\n"
     "Softwareentwicklung verlangt eine sichere Beherrschung der Tastatur. Wer zügig tippt, gewinnt jeden "
     "Tag wertvolle Zeit. Tägliches Üben steigert das Tempo spürbar und verringert die Fehler. Achte "
     "zuerst auf einen gleichmäßigen Rhythmus: Ein ruhiger Takt bringt mehr als hastige Schübe.\n"},
    {"de_10_programmierung.txt",
     "# Leçon 10 - Programmiersymbole\n"
     "# Ordre suggéré : 10\n"
     "# Description : Sonderzeichen beim Programmieren\n"
     "\n"
     "int main() {\n"
     "printf(\"Hallo, Welt!\\n\");\n"
     "return 0;\n"
     "}\n"
     "\n"
     "def mittelwert(werte):\n"
     "return sum(werte) / len(werte)\n"
     "\n"
     "SELECT name FROM kunden WHERE alter >= 18;\n"
     "git commit -m \"fix: leere Liste abfangen (#42)\"\n"
     "preise[i] = {\"netto\": 10, \"mwst\": 0.19} | {\"summe\": 12};\n"},
}};

}  // namespace clavora
