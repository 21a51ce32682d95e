#include "shell/texts.h"

#include <QHash>
#include <atomic>

namespace zunel::texts {

namespace {

std::atomic<bool> g_polish{false};

const QHash<QString, QString>& polishTexts() {
    static const QHash<QString, QString> table = [] {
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
            // The serial link.
            {"Could not open serial port %1", "Nie można otworzyć portu szeregowego %1"},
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
            {"Cannot open the recording \"%1\": %2", "Nie można otworzyć zapisu \"%1\": %2"},
            {"Cannot write the recording \"%1\": %2", "Nie można zapisać zapisu \"%1\": %2"},
            {"Recording stopped: %1", "Zapis zatrzymany: %1"},
            {"New recording", "Nowy zapis"},
            {"Rows: %1", "Wiersze: %1"},
            // The window's own words.
            {"Close", "Zamknij"},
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
        QHash<QString, QString> t;
        for (const auto& [en, pl] : pairs)
            t.insert(QString::fromUtf8(en), QString::fromUtf8(pl));
        return t;
    }();
    return table;
}

} // namespace

void setLanguage(const QString& code) {
    g_polish.store(code.compare(QLatin1String("PL"), Qt::CaseInsensitive) == 0, std::memory_order_relaxed);
}

bool polish() {
    return g_polish.load(std::memory_order_relaxed);
}

QString tr(const char* english) {
    const QString key = QString::fromUtf8(english);
    if (!polish()) return key;
    return polishTexts().value(key, key);
}

QLocale locale() {
    return polish() ? QLocale(QLocale::Polish, QLocale::Poland)
                    : QLocale(QLocale::English, QLocale::UnitedKingdom);
}

} // namespace zunel::texts
