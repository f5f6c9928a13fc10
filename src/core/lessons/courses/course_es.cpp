#include "core/lessons/builtin_courses.h"

namespace clavora {

// The Spanish course, written for the QWERTY-ES keyboard.
const std::array<BuiltinLesson, 10> COURSE_ES{{
    {"es_01_fila_guia_indices.txt",
     "# Leçon 1 - Fila guía: índices\n"
     "# Ordre suggéré : 1\n"
     "# Description : Las teclas f g h j con los índices\n"
     "\n"
     "fj fj fj fj fj\n"
     "fg hj fg hj fg hj\n"
     "jh gf jh gf jh gf\n"
     "fgf jhj fgf jhj\n"
     "ff gg hh jj gg ff\n"
     "fjg hgj jfh gfj\n"
     "gh fj gh fj gh fj\n"},
    {"es_02_fila_guia_completa.txt",
     "# Leçon 2 - Fila guía completa\n"
     "# Ordre suggéré : 2\n"
     "# Description : asdf y jklñ - los ocho dedos\n"
     "\n"
     "asdf jklñ asdf jklñ\n"
     "aa ss dd ff gg hh jj kk ll ññ\n"
     "asdfg hjklñ ñlkjh gfdsa\n"
     "la sala las alas\n"
     "haga la salsa\n"
     "halla las hadas\n"
     "la sal daña la falda\n"
     "las salsas saladas\n"},
    {"es_03_fila_superior.txt",
     "# Leçon 3 - Fila superior\n"
     "# Ordre suggéré : 3\n"
     "# Description : qwert y yuiop, con la fila guía\n"
     "\n"
     "qwert yuiop qwert yuiop\n"
     "que quiero todo tipo\n"
     "yo quiero ir a la playa\n"
     "el perro está de paseo\n"
     "papá quiere té y agua\n"
     "la tarde es del equipo\n"},
    {"es_04_fila_inferior.txt",
     "# Leçon 4 - Fila inferior\n"
     "# Ordre suggéré : 4\n"
     "# Description : zxcv y bnm,.- con todas las filas\n"
     "\n"
     "zxcv bnm,.- zxcv bnm,.-\n"
     "zz xx cc vv bb nn mm\n"
     "mañana vamos a cenar.\n"
     "Buen viaje, amigo.\n"
     "Nunca es tarde para comenzar.\n"
     "El zorro come un bizcocho.\n"},
    {"es_05_palabras_frecuentes.txt",
     "# Leçon 5 - Palabras frecuentes\n"
     "# Ordre suggéré : 5\n"
     "# Description : Las palabras más frecuentes del español\n"
     "\n"
     "de la que el en y a los se del\n"
     "las un por con no una su para es al\n"
     "lo como más pero sus le ya o este\n"
     "sí porque esta entre cuando muy sin sobre\n"
     "también me hasta hay donde quien desde todo\n"
     "nos durante todos uno les ni contra otros\n"
     "ser estar tener hacer poder decir ir ver\n"
     "año día vez tiempo cosa hombre mundo vida\n"},
    {"es_06_frases_sencillas.txt",
     "# Leçon 6 - Frases sencillas\n"
     "# Ordre suggéré : 6\n"
     "# Description : Primeras frases completas\n"
     "\n"
     "El gato duerme sobre la alfombra.\n"
     "La casa es grande y luminosa.\n"
     "Hoy hace buen tiempo.\n"
     "Vamos al mercado esta mañana.\n"
     "Los niños juegan en el jardín.\n"
     "Mi amigo vive en esta calle.\n"
     "El libro está sobre la mesa.\n"},
    {"es_07_numeros_puntuacion.txt",
     "# Leçon 7 - Números y puntuación\n"
     "# Ordre suggéré : 7\n"
     "# Description : Los números y la puntuación habitual\n"
     "\n"
     "123 456 789 0\n"
     "1234567890\n"
     "Son las 14:30.\n"
     "El precio es de 12,50 €.\n"
     "Llámame al 912 345 678.\n"
     "¡Hola! ¿Cómo estás?\n"
     "Sí, claro: es posible.\n"},
    {"es_08_texto_continuo.txt",
     "# Leçon 8 - Texto continuo\n"
     "# Ordre suggéré : 8\n"
     "# Description : Un texto real a velocidad normal\n"
     "\n"
     "La mecanografía es el arte de escribir deprisa y con precisión sin mirar el teclado. Antes era cosa "
     "de secretarias; hoy resulta imprescindible para cualquiera que use un ordenador. Con una práctica "
     "regular se alcanzan velocidades sorprendentes sin perder exactitud.\n"},
    {"es_09_velocidad_avanzada.txt",
     "# Leçon 9 - Velocidad avanzada\n"
     "# Ordre suggéré : 9\n"
     "# Description : Texto denso para ganar velocidad\n"
     "\n"
     "El desarrollo de software exige un dominio sólido del teclado. Quien escribe rápido gana cada día un "
     "tiempo valioso. La práctica diaria mejora la velocidad y reduce los errores. Busca primero un ritmo "
     "constante: un paso regular rinde más que las ráfagas irregulares, y cualquier lingüista te dirá que "
     "la exactitud va antes que la prisa.\n"},
    {"es_10_programacion.txt",
     "# Leçon 10 - Símbolos de programación\n"
     "# Ordre suggéré : 10\n"
     "# Description : Caracteres especiales usados en el código\n"
     "\n"
     "int main() {\n"
     "printf(\"¡Hola, mundo!\\n\");\n"
     "return 0;\n"
     "}\n"
     "\n"
     "def promedio(valores):\n"
     "return sum(valores) / len(valores)\n"
     "\n"
     "SELECT nombre FROM clientes WHERE edad >= 18;\n"
     "git commit -m \"fix: lista vacía (#42)\"\n"
     "precios[i] = {\"neto\": 10, \"iva\": 0.21} | {\"total\": 12};\n"},
}};

}  // namespace clavora
