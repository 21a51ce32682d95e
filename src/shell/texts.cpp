/*
 * Translates the program's English interface and message texts into Polish when the language is
 * set to Polish, and otherwise hands them back unchanged. A process-wide flag decides which
 * language tr and locale serve. setLanguage writes the flag, polish reads it, and the flag starts
 * as English. tr builds a lookup key from the caller's English text and, only in Polish mode,
 * looks it up in a table of English-to-Polish pairs. That table is built once on first use and
 * kept for the rest of the run. Texts missing from the table fall back to their English form, so
 * an untranslated string still shows, just in English.
 */
#include "shell/texts.h"

#include <QHash>
#include <atomic>

namespace zunel::texts {

namespace {

// Process-wide language switch: true means Polish, false means English. It starts false, so every
// call to tr or locale made before setLanguage serves English texts and a British locale. It is
// atomic so that setLanguage on one thread and readers on other threads never race on the bool. It
// carries no other data, which is why the relaxed memory order used below is enough: nothing else
// has to become visible together with it.
std::atomic<bool> g_polish{false};

// Returns the English-to-Polish table, building it on the first call. Being in the unnamed
// namespace, it has internal linkage and is reached only through tr. tr calls it only in Polish
// mode, so a run that stays in English never builds the table. The returned reference stays valid
// until static objects are destroyed at program exit. Being const, it cannot be changed through
// the reference; adding a translation means adding a pair to the list below.
const QHash<QString, QString>& polishTexts() {
    // A function-local static initialised by a lambda that is called at once. The language
    // guarantees the initialisation runs only once, even if several threads make the first call
    // together; the others wait until it finishes. Every later call skips the lambda and returns
    // the same table. If construction threw, the static would stay uninitialised and the next call
    // would try to build it again.
    static const QHash<QString, QString> table = [] {
        // Each entry holds an English key and its Polish text as narrow string literals. The
        // literals have static storage, so the pointers stay valid, while the array itself exists
        // only while the lambda runs. A key must equal, byte for byte, the text a caller passes to
        // tr. That includes placeholders such as %1, quotes, trailing spaces, punctuation and
        // signs such as the en dash, the ellipsis or °. A key that differs in any of these is
        // never found, and its text shows in English. The Polish side has to keep the key's
        // placeholders, since anything that fills them works on the returned text.
        const std::pair<const char*, const char*> pairs[] = {
            // Files and folders.
            {"Cannot open file \"%1\". %2", "Nie można otworzyć pliku \"%1\". %2"},
            {"Cannot read file \"%1\". %2", "Nie można odczytać pliku \"%1\". %2"},
            {"Cannot create file \"%1\". %2", "Nie można utworzyć pliku \"%1\". %2"},
            {"Cannot write file \"%1\". %2", "Nie można zapisać pliku \"%1\". %2"},
            {"Cannot create folder \"%1\".", "Nie można utworzyć folderu \"%1\"."},
            {"Cannot delete file \"%1\"; it is also in \"%2\".",
             "Nie można usunąć pliku \"%1\"; jest on już także w \"%2\"."},
            {"Disk full", "Dysk jest pełny."},
            {"There is no such file or folder.", "Nie ma takiego pliku ani folderu."},
            {"Access is denied.", "Odmowa dostępu."},
            {"The disk is read-only.", "Dysk jest tylko do odczytu."},
            {"It is a folder.", "To jest folder."},
            {"A part of the path is not a folder.", "Część ścieżki nie jest folderem."},
            {"A file of that name already exists.", "Plik o tej nazwie już istnieje."},
            {"The disk could not be read or written (input/output error).",
             "Nie udało się odczytać ani zapisać dysku (błąd wejścia/wyjścia)."},
            {"The name is too long.", "Nazwa jest za długa."},
            {"The path has too many links.", "Ścieżka ma za dużo dowiązań."},
            {"Too many files are open.", "Otwartych jest za dużo plików."},
            {"The file is in use.", "Plik jest w użyciu."},
            {"The file is too large.", "Plik jest za duży."},
            {"There is no such device.", "Nie ma takiego urządzenia."},
            {"There is not enough memory.", "Brakuje pamięci."},
            {"The file cannot be moved to another disk this way.",
             "Tak nie można przenieść pliku na inny dysk."},
            {"The language code \"%1\" names no language file.",
             "Kod języka \"%1\" nie wskazuje żadnego pliku języka."},
            {"There is no language file \"%1\".", "Nie ma pliku języka \"%1\"."},
            {"The program's own Polish texts are shown instead.",
             "Zamiast nich pokazano wbudowane teksty polskie."},
            {"The program's own English texts are shown instead.",
             "Zamiast nich pokazano wbudowane teksty angielskie."},
            {"Cannot read file \"%1\". It became shorter while it was read.",
             "Nie można odczytać pliku \"%1\". Plik skrócił się podczas odczytu."},
            {"Cannot read file \"%1\". It is larger than %2 MB, more than such a file ever holds.",
             "Nie można odczytać pliku \"%1\". Jest większy niż %2 MB, więcej niż taki plik kiedykolwiek "
             "zawiera."},
            {"Short write", "Zapisano tylko część pliku."},
            {"The previous contents are kept in %1.", "Poprzednia zawartość pozostała w %1."},
            {"Cannot create file \"%1\". The picture could not be encoded as %2.",
             "Nie można utworzyć pliku \"%1\". Obrazu nie udało się zapisać w formacie %2."},
            {"Directory exists", "Folder już istnieje"},
            {"Error creating directory ", "Błąd tworzenia folderu "},
            {"Error copying file ", "Błąd kopiowania pliku "},
            {"Cannot open file \"%1\". It is not a regular file.",
             "Nie można otworzyć pliku \"%1\". To nie jest zwykły plik."},
            {"This is not a cycle file: line 2 holds %1 fields, a cycle data row at least %2.",
             "To nie jest plik cyklu: wiersz 2 ma %1 pól, a wiersz danych cyklu co najmniej %2."},
            {"Backup already holds %1; the file stays on the drive.",
             "Folder Backup zawiera już plik %1; plik pozostaje na dysku."},
            // Numbers, dates and fields read from files.
            {"'%1' is not a valid integer value", "'%1' nie jest poprawną liczbą całkowitą"},
            {"'%1' is not a valid floating point value", "'%1' nie jest poprawną liczbą dziesiętną"},
            {"Line %1: %2", "Wiersz %1: %2"},
            {"List index out of bounds (%1)", "Brak pola o numerze %1 w wierszu"},
            {"'%1-%2-%3 %4:%5:%6' is not a valid date and time",
             "'%1-%2-%3 %4:%5:%6' nie jest poprawną datą i godziną"},
            {"'%1:%2:%3' is not a valid time", "'%1:%2:%3' nie jest poprawną godziną"},
            {"'%1' is not a valid year", "'%1' nie jest poprawnym rokiem"},
            {"'%1:%2' is not a valid curing time", "'%1:%2' nie jest poprawnym czasem wygrzewania"},
            {"'%1' is not a valid set temperature", "'%1' nie jest poprawną temperaturą zadaną"},
            {"Line %1: the rows' clock goes back by %2 s (from %3 to %4); the step counts as no time.",
             "Wiersz %1: zegar wierszy cofa się o %2 s (z %3 na %4); cofnięcie nie liczy się jako czas."},
            {"The clock goes back %1 times in this cycle.", "Zegar cofa się w tym cyklu %1 razy."},
            {"Clock set back", "Cofnięcie zegara"},
            // The serial link.
            {"Could not open serial port %1", "Nie można otworzyć portu szeregowego %1"},
            {"Could not open serial port %1: %2", "Nie można otworzyć portu szeregowego %1: %2"},
            {"no such device", "nie ma takiego urządzenia"},
            {"permission denied (another program may hold it, or the user may not use it)",
             "brak uprawnień (port ma inny program albo użytkownik nie ma do niego prawa)"},
            {"the port is busy (opened by another program)", "port jest zajęty (otwarty przez inny program)"},
            {"the device refuses a setting (%1)", "urządzenie odrzuca ustawienie (%1)"},
            {"unknown reason", "przyczyna nieznana"},
            {"Modbus Connection Settings", "Ustawienia połączenia Modbus"},
            {"Serial port", "Port szeregowy"},
            {"Baud rate, bit/s", "Prędkość, bit/s"},
            {"Custom rate", "Prędkość własna"},
            {"Custom", "Własna"},
            {"Data bits", "Bity danych"},
            {"Parity", "Parzystość"},
            {"None", "Brak"},
            {"Odd", "Nieparzysta"},
            {"Even", "Parzysta"},
            {"Stop bits", "Bity stopu"},
            {"Flow control", "Sterowanie przepływem"},
            {"RTS toggle", "Przełączanie RTS"},
            {"DTR enabled", "DTR włączony"},
            {"RTS enabled", "RTS włączony"},
            {"Echo query before reply", "Echo zapytania przed odpowiedzią"},
            {"Transmission mode", "Tryb transmisji"},
            {"Silent interval", "Przerwa między ramkami"},
            {"Connection mode", "Tryb połączenia"},
            {"Client", "Klient"},
            {"Server", "Serwer"},
            {"Monitor", "Podgląd"},
            {"Send timeout, ms", "Limit czasu wysyłania, ms"},
            {"Receive timeout, ms", "Limit czasu odbioru, ms"},
            {"Maximum retries", "Maksymalna liczba powtórzeń"},
            {"Turnaround delay, ms", "Opóźnienie po rozgłoszeniu, ms"},
            {"Thread priority", "Priorytet wątku"},
            {"Idle", "Bezczynny"},
            {"Lowest", "Najniższy"},
            {"Lower", "Niski"},
            {"Normal", "Normalny"},
            {"Higher", "Wysoki"},
            {"Highest", "Najwyższy"},
            {"Time critical", "Krytyczny"},
            {"There is no active connection", "Brak aktywnego połączenia"},
            {"Starting register index is invalid (%1)", "Nieprawidłowy adres pierwszego rejestru (%1)"},
            {"COM: polling stopped: %1", "COM: odpytywanie zatrzymane: %1"},
            {"COM: Reconnecting %1 (attempt %2)", "COM: Ponowne łączenie z %1 (próba %2)"},
            {"Link counter", "Licznik łącza"},
            {"Requests: %1", "Zapytania: %1"},
            {"Good replies: %1", "Poprawne odpowiedzi: %1"},
            {"Timeouts: %1", "Brak odpowiedzi: %1"},
            {"CRC errors: %1", "Błędy CRC: %1"},
            {"Exceptions: %1", "Odmowy (wyjątki): %1"},
            {"Other failures: %1", "Inne błędy: %1"},
            {"Reconnects: %1", "Ponowne połączenia: %1"},
            {"Frames sent again: %1", "Ramki wysłane ponownie: %1"},
            {"Last 30 min", "Ostatnie 30 min"},
            {"T%1: %2 above the limit of %3 at %4", "T%1: %2 powyżej granicy %3 o %4"},
            {"Spread between the channels %1, above the limit of %2 at %3",
             "Różnica między kanałami %1, powyżej granicy %2 o %3"},
            {"No reading for %1 s at %2", "Brak odczytu od %1 s o %2"},
            {"ALARM", "ALARM"},
            {"Acknowledge alarm", "Potwierdź alarm"},
            {"Scroll the live chart with the last 30 minutes, or show the whole session",
             "Wykres na żywo przewija ostatnie 30 minut albo pokazuje całą sesję"},
            {"COM: Timed out (no reply)", "COM: Brak odpowiedzi (minął limit czasu)"},
            {"COM: Timed out (reply frame is corrupted)",
             "COM: Brak odpowiedzi (ramka odpowiedzi uszkodzona)"},
            {"COM: Timed out (reply from unexpected server)",
             "COM: Brak odpowiedzi (odpowiedź innego urządzenia)"},
            {"COM: Failed (reply does not match request)", "COM: Błąd (odpowiedź nie pasuje do zapytania)"},
            {"COM: Failed (server returned exception reply): %1", "COM: Błąd (urządzenie odmówiło): %1"},
            {"COM: Connection lost (%1 closed after a read error)",
             "COM: Utracono połączenie (%1 zamknięty po błędzie odczytu)"},
            {"Illegal command", "Niedozwolona funkcja"},
            {"Illegal data address", "Niedozwolony adres danych"},
            {"Illegal data value", "Niedozwolona wartość danych"},
            {"Server failure", "Awaria urządzenia"},
            {"Acknowledge", "Potwierdzenie (trwa wykonywanie)"},
            {"Server is busy", "Urządzenie zajęte"},
            {"Negative acknowledge", "Odmowa wykonania"},
            {"Memory parity error", "Błąd parzystości pamięci"},
            {"Unknown exception code", "Nieznany kod wyjątku"},
            {"COM: Connected – reading %1 ago", "COM: Połączono – odczyt %1 temu"},
            {"COM: Connected – no reading yet", "COM: Połączono – jeszcze bez odczytu"},
            {"%1 – reading %2 ago", "%1 – odczyt %2 temu"},
            {"COM: Disconnected", "COM: Rozłączono"},
            {"%1 s", "%1 s"},
            {"%1 min %2 s", "%1 min %2 s"},
            {"%1 h %2 min", "%1 h %2 min"},
            {"Server address (1-247)", "Adres urządzenia (1-247)"},
            {"Do not show this again at start", "Nie pokazuj tego więcej przy starcie"},
            {"Cannot save the connection settings: %1", "Nie można zapisać ustawień połączenia: %1"},
            {"Lines %1 could not be read; their settings keep the defaults.",
             "Nie można odczytać wierszy %1; ich ustawienia mają wartości domyślne."},
            {"The connection settings \"%1\" are damaged: %2",
             "Ustawienia połączenia \"%1\" są uszkodzone: %2"},
            {"Readings recovered by a retry: %1", "Odczyty uzyskane przy powtórzeniu: %1"},
            {"Late replies thrown away: %1", "Spóźnione odpowiedzi odrzucone: %1"},
            {"Cannot open the recording \"%1\": %2", "Nie można otworzyć zapisu \"%1\": %2"},
            {"Cannot write the recording \"%1\": %2", "Nie można zapisać zapisu \"%1\": %2"},
            {"Recording stopped: %1", "Zapis zatrzymany: %1"},
            {"it is not a regular file", "to nie jest zwykły plik"},
            {"it is no recording of this program: %1", "to nie jest zapis tego programu: %1"},
            {"it ends in a long run of zero bytes", "kończy się długim ciągiem bajtów zerowych"},
            {"its first line is not a recording's header", "jego pierwszy wiersz nie jest nagłówkiem zapisu"},
            {"its last lines are not recording rows", "jego ostatnie wiersze nie są wierszami zapisu"},
            {"its rows were written with the decimal separator \"%1\"",
             "jego wiersze zapisano z separatorem dziesiętnym \"%1\""},
            {"No free recording number after %1 in \"%2\"", "Brak wolnego numeru zapisu po %1 w \"%2\""},
            {"Channels", "Kanały"},
            {"New recording", "Nowy zapis"},
            {"Rows: %1", "Wiersze: %1"},
            // The window's own words.
            {"Close", "Zamknij"},
            // The window's pages and fields.
            {"Chart", "Wykres"},
            {"Oven settings", "Ustawienia pieca"},
            {"Oven", "Piec"},
            {"Oven model", "Model pieca"},
            {"Serial no.", "Nr. seryjny"},
            {"Absolute time", "Czas bezwzględny"},
            {"spread", "roznica"},
            {"Open a cycle file", "Otwórz plik cyklu"},
            {"Save the chart", "Zapisz wykres"},
            {"%1 of %2 files archived.", "Zarchiwizowano plików: %1 z %2."},
            {"Left on the drive:", "Pozostawione na dysku:"},
            {"No cycle files on the drive.", "Na dysku nie ma plików cykli."},
            {"the file is empty", "plik jest pusty"},
            {"the file is binary, not text", "plik jest binarny, nie tekstowy"},
            {"not a cycle file: no line is a data row",
             "to nie jest plik cyklu: żaden wiersz nie jest wierszem danych"},
            {"Backup already holds a file of this name", "folder Backup zawiera już plik o tej nazwie"},
            {"the archive already holds another file of this name",
             "archiwum zawiera już inny plik o tej nazwie"},
            {"its oven folder is a link, hidden or read-only: the oven list would not show it",
             "jego folder pieca jest łączem, jest ukryty lub tylko do odczytu: lista pieców by go nie "
             "pokazała"},
            // Cure schedules.
            {"A cure schedule needs at least two points",
             "Harmonogram utwardzania wymaga co najmniej dwóch punktów"},
            {"The minutes of a cure schedule must lie between 0.01 and 1000000",
             "Minuty harmonogramu utwardzania muszą mieścić się między 0.01 a 1000000"},
            {"The temperatures of a cure schedule must lie between -273.15 and 10000 °C",
             "Temperatury harmonogramu utwardzania muszą mieścić się między -273.15 a 10000 °C"},
            {"A cure schedule names %1 °C twice", "Harmonogram utwardzania podaje %1 °C dwa razy"},
            {"The minutes of a cure schedule must fall as the temperature rises",
             "Minuty harmonogramu utwardzania muszą maleć wraz ze wzrostem temperatury"},
            {"The over-bake limit of a cure schedule must be above 100%",
             "Granica przepalenia harmonogramu utwardzania musi przekraczać 100%"},
            {"'%1' is not a temperature:minutes pair", "'%1' nie jest parą temperatura:minuty"},
            {"'%1' is not NAME = TEMPERATURE:MINUTES, ...",
             "'%1' nie ma postaci NAZWA = TEMPERATURA:MINUTY, ..."},
            {"A cure schedule needs a name", "Harmonogram utwardzania wymaga nazwy"},
            {"'%1' is not \"over-bake PERCENT\"", "'%1' nie ma postaci \"over-bake PROCENT\""},
            {"A cure schedule named \"%1\" is already defined",
             "Harmonogram utwardzania o nazwie \"%1\" jest już zdefiniowany"},
            {"Line %1: %2", "Wiersz %1: %2"},
            {"Unknown cure schedule \"%1\"", "Nieznany harmonogram utwardzania \"%1\""},
            {"Cure schedule", "Harmonogram utwardzania"},
            {"Schedule", "Harmonogram"},
            {"Series", "Seria"},
            {"Cure", "Utwardzenie"},
            {"Verdict", "Ocena"},
            {"under-cured", "niedoutwardzone"},
            {"cured", "utwardzone"},
            {"over-baked", "przepalone"},
            {"Over-bake above %1%", "Przepalenie powyżej %1%"},
            {"Load a cycle to see its cure.", "Wczytaj cykl, aby zobaczyć jego utwardzenie."},
            {"No cure schedules yet: add one below.", "Brak harmonogramów utwardzania: dodaj poniżej."},
            {"Name", "Nazwa"},
            {"Points (°C:min, ...)", "Punkty (°C:min, ...)"},
            {"Save schedule", "Zapisz harmonogram"},
            // Cursors.
            {"Mean", "Średnia"},
            {"Min", "Min"},
            {"Max", "Maks"},
            {"Clear cursors", "Usuń kursory"},
            // Comparison with a reference cycle.
            {"Compare with …", "Porównaj z …"},
            // Shortcuts, tooltips, help and the remembered window.
            {"Recent files", "Ostatnie pliki"},
            {"Help", "Pomoc"},
            {"Compact list", "Zwarta lista"},
            {"About the program", "O programie"},
            {"About Qt", "O Qt"},
            {"Keyboard shortcuts", "Skróty klawiszowe"},
            {"Print the cycle report", "Drukuj raport cyklu"},
            {"Save the cycle on screen", "Zapisz cykl z ekranu"},
            {"Quit the program", "Zakończ program"},
            {"Zoom in", "Powiększ"},
            {"Zoom out", "Pomniejsz"},
            {"Whole cycle (zoom reset)", "Cały cykl (bez powiększenia)"},
            {"Import the cycles from the oven controller's drive into the archive",
             "Importuj cykle z dysku sterownika pieca do archiwum"},
            {"Open a cycle file (%1); a file dropped on the window opens too",
             "Otwórz plik cyklu (%1); plik upuszczony na okno też się otworzy"},
            {"Cycle files opened lately", "Ostatnio otwierane pliki cykli"},
            {"Check the cycle against a cure schedule", "Sprawdź cykl według harmonogramu wypalania"},
            {"Draw another cycle over this one to compare them", "Narysuj inny cykl na tym, aby je porównać"},
            {"Time axis as clock time (ticked) or as time from the cycle's start",
             "Oś czasu jako godzina (zaznaczone) lub jako czas od początku cyklu"},
            {"How to use the program, and its keyboard shortcuts (%1)",
             "Jak korzystać z programu i jego skróty klawiszowe (%1)"},
            {"The program's version and licences", "Wersja programu i licencje"},
            {"Choose the oven whose cycles the list shows", "Wybierz piec, którego cykle pokazuje lista"},
            {"Choose the days whose cycles the list and the time line show",
             "Wybierz dni, których cykle pokazują lista i oś czasu"},
            {"Cycles of the chosen days; click one to draw it. The bar rates the cycle: the time from "
             "reaching its "
             "set temperature to its end as a share of its programmed time",
             "Cykle wybranych dni; kliknij cykl, aby go narysować. Pasek ocenia cykl: czas od osiągnięcia "
             "temperatury zadanej do końca jako część czasu zaprogramowanego"},
            {"The cycles of the chosen days on a time line; point at a bar for its times, click it to draw "
             "it",
             "Cykle wybranych dni na osi czasu; wskaż pasek, aby zobaczyć jego czasy, kliknij, aby go "
             "narysować"},
            {"Tick the series the chart shows", "Zaznacz serie pokazywane na wykresie"},
            {"Show every series", "Pokaż wszystkie serie"},
            {"Hide every series", "Ukryj wszystkie serie"},
            {"Zoom in (%1)", "Powiększ (%1)"},
            {"Zoom out (%1)", "Pomniejsz (%1)"},
            {"Whole cycle (%1)", "Cały cykl (%1)"},
            {"Zoom of the time axis", "Powiększenie osi czasu"},
            {"Polish", "Polski"},
            {"English", "Angielski"},
            {"Start a new recording of the live readings", "Rozpocznij nowy zapis odczytów na żywo"},
            {"Start the largest spread on the oven drawing anew",
             "Zeruj największy rozrzut na rysunku pieca"},
            {"The curing window the Cure Index counts against",
             "Okno wypalania, według którego liczony jest Cure Index"},
            {"Time spent at a temperature", "Czas spędzony w temperaturze"},
            {"Close the panel", "Zamknij panel"},
            {"Take the curing window", "Przyjmij okno wypalania"},
            {"Take the description", "Przyjmij opis"},
            {"One line a cycle in the list, to see many more at once",
             "Jeden wiersz na cykl, aby widzieć ich naraz znacznie więcej"},
            {"Service: the test controls", "Serwis: elementy testowe"},
            {"Acknowledge the alarm: the banner goes until the next one",
             "Potwierdź alarm: pasek znika do następnego alarmu"},
            {"The cure schedule the cycle is checked against",
             "Harmonogram, według którego sprawdzany jest cykl"},
            {"Keep the schedule in the program folder", "Zachowaj harmonogram w folderze programu"},
            {"Remove the cursors from the chart", "Usuń kursory z wykresu"},
            {"How the two cycles are laid over each other", "Jak nałożyć na siebie oba cykle"},
            {"Choose the cycle to compare with", "Wybierz cykl do porównania"},
            {"Remove the compared cycle from the chart", "Usuń porównywany cykl z wykresu"},
            {"The channel shown at this point of the oven drawing",
             "Kanał pokazywany w tym punkcie rysunku pieca"},
            {"Rating %1 %: the time from reaching the set temperature to the end, as a share of the "
             "programmed time",
             "Ocena %1 %: czas od osiągnięcia temperatury zadanej do końca jako część czasu "
             "zaprogramowanego"},
            {"Lines %1 could not be read.", "Nie udało się odczytać wierszy %1."},
            {"The window's settings \"%1\" are damaged and were passed over: %2",
             "Ustawienia okna \"%1\" są uszkodzone i zostały pominięte: %2"},
            {"This program is free software: you can redistribute it and/or modify it under the terms of "
             "the GNU General Public License as published by the Free Software Foundation, either "
             "version 3 of the License, or (at your option) any later version. It comes with NO "
             "WARRANTY.<br><br>It uses Qt (LGPL-3.0), QCustomPlot (GPL-3.0) and libxlsxwriter "
             "(BSD-2-Clause). The licence texts are in the files LICENSE and THIRD-PARTY-NOTICES "
             "shipped with the program.",
             "Ten program jest wolnym oprogramowaniem: możesz go rozpowszechniać i/lub zmieniać na "
             "warunkach Powszechnej Licencji Publicznej GNU, wydanej przez Fundację Wolnego "
             "Oprogramowania, w wersji 3 tej Licencji lub (według twojego wyboru) dowolnej późniejszej. "
             "Jest dostarczany BEZ ŻADNEJ GWARANCJI.<br><br>Korzysta z Qt (LGPL-3.0), QCustomPlot "
             "(GPL-3.0) i libxlsxwriter (BSD-2-Clause). Teksty licencji są w plikach LICENSE i "
             "THIRD-PARTY-NOTICES dostarczanych z programem."},

            {"Nothing to save yet: open a cycle from the list or a file first.",
             "Nie ma jeszcze czego zapisać: najpierw otwórz cykl z listy lub z pliku."},
            {"Save the cycle on screen as a spreadsheet, picture, protocol or report (Ctrl+S)",
             "Zapisz cykl z ekranu jako arkusz, obraz, protokół lub raport (Ctrl+S)"},
            {"Choose a cycle…", "Wybierz cykl…"},
            {"Remove the overlay", "Usuń nakładkę"},
            {"Align at", "Wyrównaj do"},
            {"the start", "startu"},
            {"reaching the set point", "osiągnięcia temperatury zadanej"},
            {"Compared with: %1", "Porównanie z: %1"},
            {"Nothing to compare with yet.", "Brak cyklu do porównania."},
            {"Choose the cycle to compare with", "Wybierz cykl do porównania"},
            {"The cycle to compare with holds no readings", "Cykl do porównania nie zawiera odczytów"},
            {"The cycle on the chart holds no readings", "Cykl na wykresie nie zawiera odczytów"},
            {"The cycle to compare with never reaches its set point",
             "Cykl do porównania nie osiąga temperatury zadanej"},
            {"The cycle on the chart never reaches its set point",
             "Cykl na wykresie nie osiąga temperatury zadanej"},
            // The cycle reports (workbook, CSV table, PDF).
            {"Consumption", "Zużycie"},
            {"yes", "tak"},
            {"no", "nie"},
            {"Input parameters", "Parametry wejściowe"},
            {"Dynamics and combustion", "Dynamika i spalanie"},
            {"Temperature", "Temperatura"},
            {"Cycle", "Cykl"},
            {"Programmed curing time (min:s)", "Zaprogramowany czas wygrzewania (min:s)"},
            {"Set point", "Temperatura zadana"},
            {"Burners", "Palniki"},
            {"Part temperature %1", "Temp detalu %1"},
            {"Burner %1 – exchanger", "Palnik %1 – Wymiennik"},
            {"Second channel", "Drugi kanał"},
            {"Airing", "Przewietrzanie"},
            {"Power regulation", "Regulacja mocy"},
            {"Heating", "Ogrzewanie"},
            {"Mean T1/T2 difference", "Średnia różnica T1/T2"},
            {"Set point reached", "Osiągnięcie temperatury zadanej"},
            {"Burner %1 duty cycle", "Palnik %1, cykl pracy"},
            {"Burner %1 switch-ons", "Palnik %1, włączenia"},
            {"Temperature coefficient Z1", "Współczynnik temperatury Z1"},
            {"oil", "olej"},
            {"gas", "gaz"},
            {"electric", "prąd"},
            {"The cycle holds no data row to report.", "Cykl nie zawiera żadnego wiersza danych do raportu."},
            {"Date and time", "Data i godzina"},
            {"Elapsed [s]", "Czas od startu [s]"},
            {"Elapsed", "Czas od startu"},
            {"Saved the table to %1", "Zapisano tabelę do pliku %1"},
            {"Saved the workbook to %1", "Zapisano skoroszyt do pliku %1"},
            {"%1 is cut to its first %2 of %3 characters (sheet \"%4\", cell %5): a cell holds no more.",
             "%1: w skoroszycie zostaje pierwszych %2 z %3 znaków (arkusz \"%4\", komórka %5), więcej "
             "komórka "
             "nie mieści."},
            {"A column header", "Nagłówek kolumny"},
            {"Rows", "Wiersze"},
            {"%1, on sheet \"%2\" and continued on %3", "%1, w arkuszu \"%2\" i dalej w %3"},
            {"(the rows of sheet \"%1\")", "(wiersze arkusza \"%1\")"},
            {"The table has %1 rows, more than a sheet holds: it goes on from sheet \"%2\" on %3. The chart "
             "shows the rows of \"%2\".",
             "Tabela ma %1 wierszy, więcej niż mieści arkusz: z arkusza \"%2\" przechodzi dalej do %3. "
             "Wykres "
             "pokazuje wiersze arkusza \"%2\"."},
            {"Saved the report to %1", "Zapisano raport do pliku %1"},
            {"Cycle report", "Raport cyklu"},
            {"Oven", "Piec"},
            {"Cycle number", "Numer cyklu"},
            {"File", "Plik"},
            {"Start", "Początek"},
            {"End", "Koniec"},
            {"Duration", "Czas trwania"},
            {"Set point [°C]", "Temperatura zadana [°C]"},
            {"Oven model", "Model pieca"},
            {"Serial number", "Numer seryjny"},
            {"Cure Index [%]", "Cure Index [%]"},
            {"Cure Index result", "Wynik Cure Index"},
            {"met", "spełniony"},
            {"not met", "niespełniony"},
            {"Cure %1 [%]", "Utwardzenie %1 [%]"},
            {"Cycle %1, oven %2", "Cykl %1, piec %2"},
            {"Time", "Czas"},
            {"Temperature [°C]", "Temperatura [°C]"},
            {"Page %1 of %2", "Strona %1 z %2"},
            {"Elapsed [h:mm]", "Czas od startu [h:mm]"},
            {"Product or part", "Wyrób lub detal"},
            {"Period report", "Raport okresu"},
            {"One PDF of every cycle listed: a summary page, then each cycle's report",
             "Jeden PDF wszystkich cykli z listy: strona podsumowania, potem raport każdego cyklu"},
            {"Choose an oven and the dates of the period first.", "Najpierw wybierz piec i daty okresu."},
            {"Period report %1 %2 to %3", "Raport okresu %1 %2 do %3"},
            {"No cycle started in the period.", "W tym okresie nie rozpoczął się żaden cykl."},
            {"Writing the period report (cycles: %1) …", "Zapisywanie raportu okresu (cykli: %1) …"},
            {"Cancel", "Anuluj"},
            {"Cancelling …", "Anulowanie …"},
            {"Page %1", "Strona %1"},
            {"Period", "Okres"},
            {"Cycles", "Cykle"},
            {"Passed", "Zaliczone"},
            {"%1 of %2 (%3 %)", "%1 z %2 (%3 %)"},
            {"Not readable", "Nieczytelne"},
            {"none (curing window)", "brak (okno wygrzewania)"},
            {"Duration [hh:mm:ss]", "Czas trwania [hh:mm:ss]"},
            {"Maximum T1 [°C]", "Maksimum T1 [°C]"},
            {"not readable: %1", "nieczytelny: %1"},
            {"Cure: the lowest cure of the probes that decide the verdict (the part probes, or T1 and T2 "
             "without "
             "them).",
             "Utwardzenie: najniższe utwardzenie sond, które decydują o werdykcie (sond detalu, a bez nich "
             "T1 i T2)."},
            {"The period report was cancelled.", "Raport okresu przerwano."},
            {"Cycle %1 is not readable: %2", "Cykl %1 jest nieczytelny: %2"},
            {"The file holds no cycle.", "Plik nie zawiera cyklu."},
            {"Report (workbook, CSV, PDF)", "Raport (skoroszyt, CSV, PDF)"},
            {"Coating line", "Linia lakiernicza"},
            {"Paint batch", "Partia farby"},
            {"Operator", "Operator"},
            {"Verdict", "Werdykt"},
            {"Verdict rule", "Reguła werdyktu"},
            {"Verdict: PASSED", "Werdykt: ZALICZONY"},
            {"Verdict: FAILED", "Werdykt: NIEZALICZONY"},
            {"Rule: the cycle passes when every part probe has received at least 100% of the cure schedule "
             "and no "
             "more than %1%.",
             "Reguła: cykl jest zaliczony, gdy każda sonda detalu otrzymała co najmniej 100% harmonogramu "
             "utwardzania i nie więcej niż %1%."},
            {"Rule: the cycle has no part probe, so T1 and T2 stand for the part: it passes when both have "
             "received "
             "at least 100% of the cure schedule and no more than %1%.",
             "Reguła: cykl nie ma sondy detalu, więc T1 i T2 zastępują detal: cykl jest zaliczony, gdy obie "
             "otrzymały co najmniej 100% harmonogramu utwardzania i nie więcej niż %1%."},
            {"Rule: no cure schedule is chosen, so the curing window decides: the cycle passes when its Cure "
             "Index "
             "(T1) reaches 100%.",
             "Reguła: nie wybrano harmonogramu utwardzania, więc decyduje okno wygrzewania: cykl jest "
             "zaliczony, "
             "gdy jego Cure Index (T1) osiąga 100%."},
            {"Probe", "Sonda"},
            {"Maximum [°C]", "Maks. [°C]"},
            {"To the set point [hh:mm:ss]", "Do temp. zadanej [hh:mm:ss]"},
            {"At %1 °C or above [hh:mm:ss]", "≥ %1 °C [hh:mm:ss]"},
            {"Heating rate [°C/min]", "Nagrzewanie [°C/min]"},
            {"Cure [%]", "Utwardz. [%]"},
            {"not reached", "nie osiągnięto"},
            {"Probes", "Sondy"},
            {"Probes under the cure schedule \"%1\"", "Sondy wg harmonogramu utwardzania \"%1\""},
            {"%1 min at %2 °C", "%1 min w %2 °C"},
            {"Cure %: the share of the cure schedule (%1) each probe received, its time at each temperature "
             "counted "
             "against the minutes the schedule asks for there; 100% is a full cure, above %2% over-baked.",
             "Utwardzenie %: część harmonogramu utwardzania (%1), którą otrzymała każda sonda: jej czas w "
             "każdej "
             "temperaturze liczony wobec minut, których harmonogram tam wymaga; 100% to pełne utwardzenie, "
             "powyżej %2% przepalenie."},
            {"Heating rate: the mean rise from the first reading to reaching the set point (to the maximum "
             "when the "
             "probe never reaches it).",
             "Szybkość nagrzewania: średni przyrost od pierwszego odczytu do osiągnięcia temperatury zadanej "
             "(do "
             "maksimum, gdy sonda jej nie osiąga)."},
            {"Cure Index: the chamber air (T1) against the curing window: the larger share of the window's "
             "minutes T1 "
             "spent at or above either of its temperatures. Rating: the time from reaching the set point to "
             "the end "
             "against the programmed curing time, as the cycle list rates the cycle. Neither measures the "
             "part: the "
             "probes' cure above does.",
             "Cure Index: powietrze komory (T1) wobec okna wygrzewania: większa część minut okna, jaką T1 "
             "spędziła "
             "w jednej z jego temperatur lub wyżej. Ocena cyklu: czas od osiągnięcia temperatury zadanej do "
             "końca "
             "wobec zaprogramowanego czasu wygrzewania, jak ocenia lista cykli. Żadna z nich nie mierzy "
             "detalu: "
             "mierzy go utwardzenie sond powyżej."},
            {"%1, cycle %2", "%1, cykl %2"},
            {"%1 · Cycle %2", "%1 · Cykl %2"},
            {"Chart", "Wykres"},
            {"Cure Index", "Cure Index"},
            {"%1 °C for %2 min or %3 °C for %4 min", "%1 °C przez %2 min lub %3 °C przez %4 min"},
            {"Measure", "Miara"},
            {"Value", "Wartość"},
            {"Curing window", "Okno wygrzewania"},
            {"Time at %1 °C or above (T1)", "Czas w %1 °C lub wyżej (T1)"},
            {"Time from reaching the set point to the end",
             "Czas od osiągnięcia temperatury zadanej do końca"},
            {"Programmed curing time", "Zaprogramowany czas wygrzewania"},
            {"Rating", "Ocena cyklu"},
            {"Result: curing window met", "Wynik: okno wygrzewania spełnione"},
            {"Result: curing window not met", "Wynik: okno wygrzewania niespełnione"},
            {"Cure schedule \"%1\"", "Harmonogram utwardzania \"%1\""},
            {"Statistics", "Statystyki"},
            {"Page", "Strona"},
            {"Figure", "Wielkość"},
            {"Date", "Data"},
            {"Signature", "Podpis"},
            {"Excel file (*.xls)", "Plik Excel (*.xls)"},
            {"Bitmap (*.bmp)", "Mapa bitowa (*.bmp)"},
            {"Protocol (*.htm)", "Protokół (*.htm)"},
            {"Excel workbook (*.xlsx)", "Skoroszyt Excel (*.xlsx)"},
            {"CSV table (*.csv)", "Tabela CSV (*.csv)"},
            {"PDF cycle report (*.pdf)", "Raport cyklu PDF (*.pdf)"},
            // Saving a report.
            {"\"%1\" belongs to the program's archive, and a report never replaces a file there. Choose "
             "another name or folder.",
             "\"%1\" należy do archiwum programu, a raport nigdy nie zastępuje pliku archiwum. Wybierz "
             "inną nazwę lub folder."},
            {"\"%1\" already exists.\nDo you want to replace it?",
             "\"%1\" już istnieje.\nCzy chcesz go zastąpić?"},
            {"These files already exist:\n%1\nDo you want to replace them?",
             "Te pliki już istnieją:\n%1\nCzy chcesz je zastąpić?"},
        };
        // Filled from the pairs and then returned by value into the static table. Repeated keys
        // are allowed in the list, because QHash::insert replaces the value of a key already
        // present. For a key given twice, the later pair is the one tr serves. For example, "Line
        // %1: %2" is listed twice with the same Polish text and ends up as a single entry.
        QHash<QString, QString> t;
        // Both sides are read as UTF-8, which Polish letters such as ą, ł or ż need. The build has
        // to store these literals as UTF-8 bytes for them to come out right. The key is converted
        // the same way tr converts its argument, which is what makes a caller's English text and
        // the stored key compare equal, including keys with non-ASCII signs.
        for (const auto& [en, pl] : pairs)
            t.insert(QString::fromUtf8(en), QString::fromUtf8(pl));
        // Returned by value into the static; the compiler may move or elide the copy. From here on
        // the table is only read, since the static is const and no code path inserts into it
        // again.
        return t;
    }();
    // Every call returns the same object. The cost of converting and inserting every pair is
    // therefore paid once per run, on the first Polish lookup, and each later lookup is a single
    // hash search.
    return table;
}

} // namespace

// Chooses the language for all later tr and locale calls in the whole process. Only the code "PL"
// selects Polish, compared without regard to case, so "pl" and "Pl" work as well. Every other
// value selects English, including an empty string, "EN", or a longer code such as "pl_PL".
// Calling it again simply overwrites the flag. Texts produced earlier are not changed: tr returns
// new strings, so anything already built keeps the language it was made in until it is built
// again.
void setLanguage(const QString& code) {
    // compare returns 0 only for equal strings, here ignoring case, so the stored value is true
    // exactly when the code is the two letters P and L. The store is relaxed because the flag
    // needs no ordering with other memory. The table is guarded by its own static initialisation
    // and does not depend on when the flag changed. A thread reading the flag soon after another
    // thread stores it may still see the old value for a short time.
    g_polish.store(code.compare(QLatin1String("PL"), Qt::CaseInsensitive) == 0, std::memory_order_relaxed);
}

// Reports whether Polish is the current language. tr and locale each read the flag separately on
// every call. A language change made between a tr call and a locale call can therefore give
// translated text and a locale of different languages.
bool polish() {
    // Relaxed load, matching the relaxed store in setLanguage. It only has to return a stored
    // value of the flag itself and orders no other reads.
    return g_polish.load(std::memory_order_relaxed);
}

// Returns the text to show for an English source text. In English mode it returns the input
// converted to a QString. In Polish mode it returns the Polish text listed for the input, or the
// English input when no pair matches. For example, in Polish mode tr("Close") gives "Zamknij" and
// tr("Page %1 of %2") gives "Strona %1 z %2", while an unlisted text comes back as given.
// Placeholders are left in the result, so values must be filled in after the call, on the returned
// string. Filling them before the call would change the key and miss the table.
QString tr(const char* english) {
    // Converted as UTF-8, the same conversion used for the table keys, so keys with non-ASCII
    // signs such as "Compare with …" or "COM: Disconnected" with plain ASCII match alike. The
    // conversion runs in both modes because the English result is this very string.
    const QString key = QString::fromUtf8(english);
    // English mode returns early without calling polishTexts. The table is therefore built only
    // when the first Polish lookup happens, and a run that never switches to Polish never builds
    // it at all.
    if (!polish()) return key;
    // value with a default returns the key itself when the text is missing, so a missing
    // translation shows the English text rather than an empty string. The lookup is exact and
    // case-sensitive: "close" would not match "Close", and "Error copying file" without its
    // trailing space would not match its entry.
    return polishTexts().value(key, key);
}

// Gives the locale that matches the current language, for formatting numbers and dates in the same
// language tr serves. Like tr, it reads the flag on each call, so it follows the latest
// setLanguage without any caching.
QLocale locale() {
    // Polish as used in Poland in Polish mode, British English otherwise. Among other differences,
    // the Polish locale writes a decimal comma where the British one writes a decimal point, so
    // 3.5 formats as "3,5" in Polish mode and "3.5" in English mode. A new QLocale value is built
    // on each call and returned by value, so callers holding an earlier one keep the language it
    // was built with.
    return polish() ? QLocale(QLocale::Polish, QLocale::Poland)
                    : QLocale(QLocale::English, QLocale::UnitedKingdom);
}

} // namespace zunel::texts
