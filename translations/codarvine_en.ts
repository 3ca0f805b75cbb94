<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pl_PL">
<context>
    <name>AccessFailure</name>
    <message>
        <source>Sterownik D2XX widzi czytnik „%1”, ale nie może go otworzyć%2. Zwykle trzyma go sterownik systemowy ftdi_sio albo brak uprawnień do urządzenia USB.</source>
        <translation>The D2XX driver sees the reader “%1” but cannot open it%2. Usually the system&apos;s ftdi_sio driver holds it, or there are no rights to the USB device.</translation>
    </message>
    <message>
        <source>Sterownik D2XX nie może otworzyć czytnika%2; program łączy się z nim przez port szeregowy systemu.</source>
        <translation>The D2XX driver cannot open the reader%2; the program reaches it through the system&apos;s serial port.</translation>
    </message>
    <message>
        <source>Nie można otworzyć %1: brak uprawnień. Zainstaluj regułę udev packaging/70-zorva-reader.rules (opis w README) i podłącz czytnik ponownie albo dodaj użytkownika do grupy dialout i zaloguj się ponownie.</source>
        <translation>Cannot open %1: no permission. Install the udev rule packaging/70-zorva-reader.rules (see the README) and plug the reader in again, or add the user to the dialout group and log in again.</translation>
    </message>
    <message>
        <source>Nie można otworzyć %1: port jest zajęty przez inny program.</source>
        <translation>Cannot open %1: the port is in use by another program.</translation>
    </message>
    <message>
        <source>Nie można otworzyć %1: port zniknął (czytnik odłączony?).</source>
        <translation>Cannot open %1: the port has gone (reader unplugged?).</translation>
    </message>
    <message>
        <source>Połączenie z czytnikiem%1 zostało przerwane%2; czytnik odłączony?</source>
        <translation>The connection to the reader%1 was broken%2; reader unplugged?</translation>
    </message>
    <message>
        <source>Nie można otworzyć %1%2.</source>
        <translation>Cannot open %1%2.</translation>
    </message>
</context>
<context>
    <name>ChipDescription</name>
    <message>
        <source>Symbol</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <source>Technologia</source>
        <translation>Technology</translation>
    </message>
    <message>
        <source>Rozmiar kodu</source>
        <translation>Code size</translation>
    </message>
    <message>
        <source>Rozmiar pamieci użytkownika</source>
        <translation>User memory size</translation>
    </message>
    <message>
        <source>Zbliżeniowy 125kHz</source>
        <translation>Contactless 125kHz</translation>
    </message>
    <message>
        <source>Zbliżeniowy 13,56MHz</source>
        <translation>Contactless 13.56MHz</translation>
    </message>
    <message>
        <source>Dotykowy</source>
        <translation>Contact (touch)</translation>
    </message>
    <message>
        <source>Posiada wbudowany zegar RTC</source>
        <translation>Has a built-in RTC clock</translation>
    </message>
    <message>
        <source>Posiada wbudowany termometr</source>
        <translation>Has a built-in thermometer</translation>
    </message>
</context>
<context>
    <name>DumpOpening</name>
    <message>
        <source>nie ma takiego pliku</source>
        <translation>no such file</translation>
    </message>
    <message>
        <source>to nie jest zwykły plik</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>Nie można odczytać pliku %1: %2.</source>
        <translation>The file %1 cannot be read: %2.</translation>
    </message>
    <message>
        <source>Z pliku %1 nie odczytano karty:
%2
Pola pozostały bez zmian.</source>
        <translation>No card was read from the file %1:
%2
The fields are unchanged.</translation>
    </message>
    <message>
        <source>Plik %1 nie jest zrzutem karty (pliki Flipper Zero .rfid, .nfc, .ibtn i zrzuty JSON Proxmark3).</source>
        <translation>The file %1 is no tag dump (Flipper Zero .rfid, .nfc and .ibtn files, Proxmark3 JSON dumps).</translation>
    </message>
    <message>
        <source>Karty z pliku %1 nie można pokazać w żadnym standardzie programu. Pola pozostały bez zmian.</source>
        <translation>The card of the file %1 fits no standard of this program. The fields are unchanged.</translation>
    </message>
    <message>
        <source>Otwórz zrzut karty</source>
        <translation>Open tag dump</translation>
    </message>
    <message>
        <source>Zrzuty kart (*.rfid *.nfc *.ibtn *.json);;Wszystkie pliki (*)</source>
        <translation>Tag dumps (*.rfid *.nfc *.ibtn *.json);;All files (*)</translation>
    </message>
</context>
<context>
    <name>ReaderGroup</name>
    <message>
        <source>Nie znaleziono czytnika Zorva Reader.</source>
        <translation>No Zorva Reader found.</translation>
    </message>
    <message>
        <source>Czytnik Zorva Reader jest podłączony, ale nie odpowiada.</source>
        <translation>The Zorva Reader is plugged in but does not answer.</translation>
    </message>
    <message>
        <source>Czytnik Zorva Reader odpowiada.</source>
        <translation>The Zorva Reader answers.</translation>
    </message>
    <message>
        <source>Czytnik szeregowy 125 kHz (%1): otwieranie portu.</source>
        <translation>Serial 125 kHz reader (%1): opening the port.</translation>
    </message>
    <message>
        <source>Czytnik szeregowy 125 kHz (%1): port otwarty.</source>
        <translation>Serial 125 kHz reader (%1): port open.</translation>
    </message>
    <message>
        <source>Czytnik szeregowy 125 kHz (%1): portu nie można odczytać (%2); kolejna próba co sekundę.</source>
        <translation>Serial 125 kHz reader (%1): the port cannot be read (%2); tried again every second.</translation>
    </message>
    <message>
        <source>Pominięte bajty: %1, ramki ze złą sumą kontrolną: %2, ramki uszkodzone: %3.</source>
        <translation>Skipped bytes: %1, frames with a wrong checksum: %2, broken frames: %3.</translation>
    </message>
</context>
<context>
    <name>ReaderSession</name>
    <message>
        <source>Czytniki PC/SC:</source>
        <translation>PC/SC readers:</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>Kod [hex]</source>
        <translation>Code [hex]</translation>
    </message>
    <message>
        <source>Standard/chip</source>
        <translation>Standard/chip</translation>
    </message>
    <message>
        <source>Dane [hex]</source>
        <translation>Data [hex]</translation>
    </message>
    <message>
        <source>Normalny</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Rewersyjny</source>
        <translation>Reversed</translation>
    </message>
    <message>
        <source>Wygenerowano</source>
        <translation>Generated</translation>
    </message>
</context>
<context>
    <name>ReportDialogs</name>
    <message>
        <source>Pliki tekstowe (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>Zastąpić plik?</source>
        <translation>Replace the file?</translation>
    </message>
    <message>
        <source>Plik juz istnieje,<byte value="xd"/>
czy chcesz go zastąpić?</source>
        <translation>The file already exists,<byte value="xd"/>
do you want to replace it?</translation>
    </message>
    <message>
        <source>Tak</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Nie</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Zapis do pliku</source>
        <translation>Saved to file</translation>
    </message>
    <message>
        <source>Poprawnie zapisano do pliku:<byte value="xd"/>
</source>
        <translation>Saved successfully to the file:<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Zapis do pliku NIEUDANY!</source>
        <translation>Saving to the file FAILED!</translation>
    </message>
    <message>
        <source>Podczas zapisu wystapił błąd:<byte value="xd"/>
</source>
        <translation>An error occurred while saving:<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>ReportFile</name>
    <message>
        <source>Nie udało się zapisać całego pliku.</source>
        <translation>Could not write the whole file.</translation>
    </message>
</context>
<context>
    <name>SerialModule</name>
    <message>
        <source>brak</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Czytnik szeregowy 125 kHz</source>
        <translation>Serial 125 kHz reader</translation>
    </message>
    <message>
        <source>Port modułu 125 kHz (9600 bodów, 8N1), albo „brak”:</source>
        <translation>Port of the 125 kHz module (9600 baud, 8N1), or &quot;none&quot;:</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Rozłączony</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>Standard / chip:</source>
        <translation>Standard / chip:</translation>
    </message>
    <message>
        <source>Dane [hex]:</source>
        <translation>Data [hex]:</translation>
    </message>
    <message>
        <source>Normalny</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Rewersyjny</source>
        <translation>Reversed</translation>
    </message>
    <message>
        <source>Kod [hex]</source>
        <translation>Code [hex]</translation>
    </message>
    <message>
        <source>Zapisz</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Zamknij</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Brak</source>
        <translation>No reader</translation>
    </message>
    <message>
        <source>Połączony</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>&amp;Program</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Po wpisaniu kodu</source>
        <translation>&amp;After the code</translation>
    </message>
    <message>
        <source>&amp;Język / Language</source>
        <translation>Język / &amp;Language</translation>
    </message>
    <message>
        <source>&amp;Zapisz wyniki</source>
        <translation>&amp;Save results</translation>
    </message>
    <message>
        <source>&amp;Lista odczytów</source>
        <translation>&amp;Read cards</translation>
    </message>
    <message>
        <source>Wyłącz &amp;dżwięk</source>
        <translation>So&amp;und off</translation>
    </message>
    <message>
        <source>Włącz &amp;dżwięk</source>
        <translation>So&amp;und on</translation>
    </message>
    <message>
        <source>Wyłącz &amp;klawiaturę</source>
        <translation>&amp;Keyboard off</translation>
    </message>
    <message>
        <source>Włącz &amp;klawiaturę</source>
        <translation>&amp;Keyboard on</translation>
    </message>
    <message>
        <source>&amp;Nic</source>
        <translation>&amp;Nothing</translation>
    </message>
    <message>
        <source>Za&amp;mknij</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Pomo&amp;c</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Otwórz zrzut karty…</source>
        <translation>&amp;Open tag dump…</translation>
    </message>
    <message>
        <source>Czytnik &amp;szeregowy 125 kHz…</source>
        <translation>S&amp;erial 125 kHz reader…</translation>
    </message>
</context>
<context>
    <name>TFormPomoc</name>
    <message>
        <source>Codarvine RFID - o programie</source>
        <translation>Codarvine RFID - about</translation>
    </message>
    <message>
        <source>Zamknij</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>  Codarvine ułatwia odczytywanie i przeliczanie popularnych numerów drukowanych na tagach RFID / NFC.
Program od wersji 1.2 współpracuje z czytnikami tagów Zorva Reader pozwalającymi na odczytywanie danych i rozpoznawanie popularnych standardów chipów stykowych oraz RFID LF (100-150kHz) / HF (13,56MHz).</source>
        <translation>  Codarvine makes reading and converting the common numbers printed on RFID / NFC tags easier.
Since version 1.2 the program works with Zorva Reader tag readers, which read the data and recognise the common standards of contact chips and RFID LF (100-150kHz) / HF (13.56MHz) chips.</translation>
    </message>
    <message>
        <source>Obsługa</source>
        <translation>How to use</translation>
    </message>
    <message>
        <source>  Wybierz standard  tagów którego używasz i wpisz cyfry numeru, które znasz we właściwym polu.
  Codarvine przeliczy numer na popularne sposoby przezentacji po wpisaniu wszystkich cyfr lub po naciśnięciu Enter.
  Możesz też podłączyć czytnik Zorva Reader (ZR) poprzez USB i odczytać tag - jeśli zostanie on rozpoznany to ustawienie standardu oraz wpisanie i przeliczenie kodu nastąpi automatycznie.  

  Wypełniane są tylko te pozycje, które można wyliczyć na podstawie podanych cyfr, w pozostałych pojawia się znak &quot;x&quot;.
  Po najechaniu myszką na numer dziesiętny pojawi się podpowiedź z szesnastkowym kodem z którego został on wyliczony.
  
 Możesz zapisać wyliczone wartości do pliku tekstowego.
 
 Codarvine może też automatycznie wpisywać kody (zastępując klawiaturę) zgodnie z zaznaczonym standardem po wybraniu opcji Włącz klawiaturę i odczytaniu taga w czytniku Zorva Reader.    

Dla dociekliwych.
  Pola oznaczone &quot;hex&quot; zawierają cyfry szesnastkowe, a pozostałe zwykłe dziesiętne.
  xHyD oznacza, że x cyfr szesnastkowych kodu taga prezentujemy za pomocą y cyfr dziesiętnych nadruku (np. 6H8D oznacza, że 6 cyfr szesnastkowych czyli 3 Bajty kodu zapisanego w tagu prezentujemy za pomocą 8 cyfr dziesiętnych).
  Dane [hex] to pole zawierające pełną wartość kodu w formacie w jakim jest ona zapisywana w pamięci taga.
  Kod [hex] to praktycznie  wykorzystywana część kodu.
  Normalny / rewersyjny to najczęściej wykorzystywane metody interpretowania kodu.

W indywidualnych przypadkach mogą być udostępnione przez producenta informacje potrzebne do integracji czytników i/lub programu z innymi rozwiązaniami (SDK).</source>
        <translation>  Choose the standard of the tags you use and type the digits of the number that you know into the right field.
  Codarvine converts the number into the common forms of presentation once all the digits are typed or Enter is pressed.
  You can also connect the Zorva Reader (ZR) by USB and read a tag - if the tag is recognised, its standard is set and its code typed in and converted automatically.  

  Only the positions that can be calculated from the given digits are filled in; the others show the character &quot;x&quot;.
  Resting the mouse on a decimal number shows a hint with the hexadecimal code it was calculated from.
  
 You can save the calculated values to a text file.
 
 Codarvine can also type the codes automatically (in place of the keyboard) in the chosen form after you choose Keyboard on and read a tag with the Zorva Reader.    

For the curious.
  Fields marked &quot;hex&quot; hold hexadecimal digits, the others ordinary decimal ones.
  xHyD means that x hexadecimal digits of the tag&apos;s code are shown as y decimal digits of the print (e.g. 6H8D means that 6 hexadecimal digits, that is 3 bytes of the code stored in the tag, are shown as 8 decimal digits).
  Data [hex] is the field holding the full value of the code in the form in which it is stored in the tag&apos;s memory.
  Code [hex] is the part of the code used in practice.
  Normal / reversed are the most common ways of reading the code.

In individual cases the maker can provide the information needed to integrate the readers and/or the program with other solutions (SDK).</translation>
    </message>
    <message>
        <source>Umowa licencyjna</source>
        <translation>Licence agreement</translation>
    </message>
    <message>
        <source>  Wszelkie uwagi o działaniu programu oraz oczekiwanej funkcjonalności prosimy kierować do producenta programu.</source>
        <translation>  Please send any remarks on how the program works and on the functions you would like to see to the program&apos;s maker.</translation>
    </message>
    <message>
        <source>Producent</source>
        <translation>Maker</translation>
    </message>
    <message>
        <source>Codarvine RFID, wersja %1.%2.</source>
        <translation>Codarvine RFID, version %1.%2.</translation>
    </message>
    <message>
        <source>
Lista odczytów.
  Program › Lista odczytów otwiera okno z każdą kartą odczytaną z dowolnego czytnika: czas, czytnik, standard, wybrane kolumny i liczba odczytów. Każdy odczyt od razu trafia do pliku na dysku, więc lista wraca przy następnym uruchomieniu programu; można ją wyeksportować do pliku CSV, skopiować do schowka albo wyczyścić.
  Program › Po wpisaniu kodu wybiera, co tryb klawiatury wpisuje po kodzie: nic, Enter albo Tab.

Czytniki PC/SC.
  Każdy zbliżeniowy czytnik PC/SC (np. ACR122U, w Linuksie przez usługę pcscd) odczytuje tagi tak jak Zorva Reader: karta położona na czytniku ustawia standard, wypełnia pola, trafia na listę odczytów i jest wpisywana w trybie klawiatury.
  Po najechaniu myszką na ramkę Zorva Reader pojawia się stan czytnika, powód czerwonego „Rozłączony” (np. brak uprawnień do portu) i lista obecnych czytników PC/SC.

Pola Wiegand.
  WEG24A i WEG32A pokazują kod jako parę Wiegand: kod obiektu i numer karty, liczby dziesiętne rozdzielone przecinkiem. WEG24A to 3 ostatnie bajty kodu (1 bajt obiektu: 000-255, 2 bajty numeru karty: 00000-65535), WEG32A to 4 ostatnie bajty (po 2 bajty na obiekt i na numer karty: 00000-65535). Przecinek można pominąć.</source>
        <translation>
List of cards read.
  File › Read cards opens a window with every card read on any reader: the time, the reader, the standard, the chosen columns and how often it was read. Each reading goes to a file on the disk at once, so the list comes back at the next start of the program; it can be exported to a CSV file, copied to the clipboard or cleared.
  File › After the code chooses what keyboard mode types after the code: nothing, Enter or Tab.

PC/SC readers.
  Any PC/SC contactless reader (such as the ACR122U, through the pcscd service on Linux) reads tags as the Zorva Reader does: a card laid on it selects its standard, fills the fields, goes into the list of cards read and is typed in keyboard mode.
  Resting the mouse on the Zorva Reader group shows the reader&apos;s state, why a red &quot;Disconnected&quot; is red (for example no permission to open the port) and the PC/SC readers present.

Wiegand fields.
  WEG24A and WEG32A show the code as a Wiegand pair: the facility code and the card number, decimal numbers parted by a comma. WEG24A is the code&apos;s last 3 bytes (1 byte of facility: 000-255, 2 bytes of card number: 00000-65535), WEG32A its last 4 bytes (2 bytes each for the facility and the card number: 00000-65535). The comma may be left out.</translation>
    </message>
    <message>
        <source>
Zrzuty kart i czytnik szeregowy 125 kHz.
  Program › Otwórz zrzut karty… (albo plik upuszczony na okno) wczytuje kartę z pliku Flipper Zero (.rfid, .nfc, .ibtn) albo ze zrzutu JSON Proxmark3: ustawia standard i wypełnia pola jak odczyt z czytnika, bez dźwięku, trybu klawiatury i listy odczytów. Uszkodzony plik jest zgłaszany z numerem wiersza, a pola zostają bez zmian.
  Program › Czytnik szeregowy 125 kHz… wybiera port modułu 125 kHz (np. RDM6300, 9600 bodów, 8N1) albo „brak”; wybór jest zapamiętany. Każdy tag położony na module to jeden odczyt, jak z Zorva Reader. Po najechaniu myszką na ramkę Zorva Reader widać, czy port modułu jest otwarty, i ile bajtów i ramek pominięto.</source>
        <translation>
Tag dumps and the serial 125 kHz reader.
  File › Open tag dump… (or a file dropped on the window) reads the card of a Flipper Zero file (.rfid, .nfc, .ibtn) or a Proxmark3 JSON dump: it selects the standard and fills the fields as a reading from a reader does, without the sound, keyboard mode or the list of cards read. A damaged file is reported with its line number, and the fields stay unchanged.
  File › Serial 125 kHz reader… chooses the port of a 125 kHz module (such as the RDM6300, 9600 baud, 8N1) or &quot;none&quot;; the choice is remembered. Each tag laid on the module is one reading, as from the Zorva Reader. Hovering over the Zorva Reader frame shows whether the module&apos;s port is open, and how many bytes and frames were skipped.</translation>
    </message>
</context>
<context>
    <name>codarvine::CardList</name>
    <message>
        <source>Czas</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Czytnik</source>
        <translation>Reader</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Liczba</source>
        <translation>Count</translation>
    </message>
</context>
<context>
    <name>codarvine::CardListWindow</name>
    <message>
        <source>Wyczyścić listę?</source>
        <translation>Clear the list?</translation>
    </message>
    <message>
        <source>Usunąć z listy wszystkie odczytane karty?</source>
        <translation>Remove all read cards from the list?</translation>
    </message>
    <message>
        <source>Tak</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Nie</source>
        <translation>No</translation>
    </message>
    <message>
        <source>CSV, pola rozdzielone przecinkami (*.csv)</source>
        <translation>CSV, comma-separated (*.csv)</translation>
    </message>
    <message>
        <source>CSV, pola rozdzielone średnikami (*.csv)</source>
        <translation>CSV, semicolon-separated (*.csv)</translation>
    </message>
    <message>
        <source>Eksport listy odczytów</source>
        <translation>Export the read cards</translation>
    </message>
    <message>
        <source>Eksport NIEUDANY!</source>
        <translation>Export FAILED!</translation>
    </message>
    <message>
        <source>Podczas zapisu wystąpił błąd:
%1</source>
        <translation>An error occurred while writing:
%1</translation>
    </message>
    <message>
        <source>Lista odczytów</source>
        <translation>Read cards</translation>
    </message>
    <message>
        <source>Kolumny</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>Eksportuj do CSV…</source>
        <translation>Export to CSV…</translation>
    </message>
    <message>
        <source>Kopiuj</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Wyczyść…</source>
        <translation>Clear…</translation>
    </message>
    <message>
        <source>Lista nie jest zapisywana w pliku %1: %2</source>
        <translation>The list is not being saved to %1: %2</translation>
    </message>
    <message>
        <source>Kopiuj wiersz</source>
        <translation>Copy row</translation>
    </message>
    <message>
        <source>Kopiuj wartość</source>
        <translation>Copy value</translation>
    </message>
    <message>
        <source>Pokaż w oknie głównym</source>
        <translation>Show in the main window</translation>
    </message>
    <message>
        <source>Lista jest pusta: nic nie skopiowano.</source>
        <translation>The list is empty: nothing was copied.</translation>
    </message>
</context>
<context>
    <name>codarvine::FieldBinding</name>
    <message>
        <source>Nie można odczytać: znak %1 nie pasuje do tego pola</source>
        <translation>Cannot be read: the character %1 does not belong in this field</translation>
    </message>
    <message>
        <source>Nie można odczytać: tekst jest o %1 znak za długi dla tego pola</source>
        <translation>Cannot be read: the text is %1 character too long for this field</translation>
    </message>
    <message>
        <source>Nie można odczytać: tekst jest o %1 znaki za długi dla tego pola</source>
        <translation>Cannot be read: the text is %1 characters too long for this field</translation>
    </message>
    <message>
        <source>Nie można odczytać: tekst jest o %1 znaków za długi dla tego pola</source>
        <translation>Cannot be read: the text is %1 characters too long for this field</translation>
    </message>
    <message>
        <source>Nieaktualne: należy do poprzedniego kodu</source>
        <translation>Out of date: belongs to the previous code</translation>
    </message>
</context>
<context>
    <name>codarvine::KeyboardWayIn</name>
    <message>
        <source>Wpisywanie kodów z klawiatury nie jest dostępne w tej sesji: pulpit Wayland nie udostępnia wirtualnej klawiatury ani portalu zdalnego pulpitu, a serwera X nie ma. Kody można skopiować z pól okna.</source>
        <translation>Keyboard mode cannot type codes in this session: the Wayland desktop offers neither a virtual keyboard nor the remote desktop portal, and there is no X server. Codes can be copied from the window&apos;s fields.</translation>
    </message>
    <message>
        <source>Wpisywanie kodów z klawiatury nie jest dostępne w tej sesji (brak serwera X).</source>
        <translation>Keyboard mode cannot type codes in this session (no X server).</translation>
    </message>
    <message>
        <source>Wpisuje odczytany kod do programu, który ma fokus klawiatury.</source>
        <translation>Types the code read into the program that has the keyboard focus.</translation>
    </message>
    <message>
        <source>Wpisywanie kodów nie jest dostępne w tej sesji.</source>
        <translation>Typing codes is not available in this session.</translation>
    </message>
    <message>
        <source>Kody wpisuje XTest (X11).</source>
        <translation>Codes are typed through XTest (X11).</translation>
    </message>
    <message>
        <source>Kody wpisuje wirtualna klawiatura Waylanda.</source>
        <translation>Codes are typed through a Wayland virtual keyboard.</translation>
    </message>
    <message>
        <source>Kody wpisuje portal pulpitu (zdalny pulpit).</source>
        <translation>Codes are typed through the desktop portal (remote desktop).</translation>
    </message>
    <message>
        <source>Kody wpisuje SendInput (Windows).</source>
        <translation>Codes are typed through SendInput (Windows).</translation>
    </message>
    <message>
        <source>Kody są zapisywane do sprawdzenia.</source>
        <translation>Codes are recorded for checking.</translation>
    </message>
    <message>
        <source>Kod „%1” nie został wpisany: znaku „%2” (%3) nie da się wpisać w tej sesji.</source>
        <translation>The code “%1” was not typed: the character “%2” (%3) cannot be typed in this session.</translation>
    </message>
    <message>
        <source>Kod „%1” nie został wpisany: zawiera znak sterujący %2, którego nie da się wpisać.</source>
        <translation>The code “%1” was not typed: it holds the control character %2, which cannot be typed.</translation>
    </message>
    <message>
        <source>Pulpit %1 nie zezwolił na wpisywanie kodów, więc tryb klawiatury nie wpisze kodu do innych programów. Aby zapytać ponownie, wyłącz i włącz tryb klawiatury i zezwól w oknie pulpitu na sterowanie klawiaturą.</source>
        <translation>The %1 desktop did not allow typing codes, so keyboard mode will not type codes into other programs. To be asked again, switch keyboard mode off and on and allow keyboard control in the desktop&apos;s window.</translation>
    </message>
    <message>
        <source>Pulpit %1 nie udostępnia portalu zdalnego pulpitu (xdg-desktop-portal z obsługą pulpitu GNOME lub KDE), przez który program wpisuje kody do innych programów. Zainstaluj go albo korzystaj z kopiowania kodów z pól okna.</source>
        <translation>The %1 desktop offers no remote desktop portal (xdg-desktop-portal with the GNOME or KDE back end), through which the program types codes into other programs. Install it, or copy the codes from the window&apos;s fields.</translation>
    </message>
    <message>
        <source>Czekam na zgodę pulpitu na wpisywanie kodów (portal pulpitu).</source>
        <translation>Waiting for the desktop to allow typing codes (desktop portal).</translation>
    </message>
    <message>
        <source>Pulpit zakończył wpisywanie kodów; włącz tryb klawiatury ponownie, aby zapytać jeszcze raz.</source>
        <translation>The desktop ended the typing of codes; switch keyboard mode on again to be asked again.</translation>
    </message>
</context>
</TS>
