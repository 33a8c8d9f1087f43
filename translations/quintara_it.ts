<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>AppError</name>
    <message>
        <source>Out of memory</source>
        <translation>Memoria esaurita</translation>
    </message>
    <message>
        <source>Unexpected error</source>
        <translation>Errore imprevisto</translation>
    </message>
</context>
<context>
    <name>FutureResult</name>
    <message>
        <source>The job was cancelled before it gave a result.</source>
        <translation>L&apos;operazione è stata annullata prima di dare un risultato.</translation>
    </message>
</context>
<context>
    <name>LogChart</name>
    <message>
        <source>Temperature</source>
        <translation>Temperatura</translation>
    </message>
    <message>
        <source>Set point, phase 1</source>
        <translation>Set point, fase 1</translation>
    </message>
    <message>
        <source>Set point, phase 2</source>
        <translation>Set point, fase 2</translation>
    </message>
    <message>
        <source>Heater on</source>
        <translation>Riscaldatore acceso</translation>
    </message>
</context>
<context>
    <name>LogTextReader</name>
    <message>
        <source>Not a regular file</source>
        <translation>Non è un file regolare</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Impossibile aprire il file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>The log &quot;%1&quot; changed while it was read.</source>
        <translation>Il log &quot;%1&quot; è cambiato durante la lettura.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Writing the PDF record…</source>
        <translation>Scrittura del registro PDF…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Writing the PDF record: page %1 of %2</source>
        <translation>Scrittura del registro PDF: pagina %1 di %2</translation>
    </message>
    <message>
        <source>Reading the logs…</source>
        <translation>Lettura dei log…</translation>
    </message>
    <message>
        <source>Reading the logs: %1 of %2</source>
        <translation>Lettura dei log: %1 di %2</translation>
    </message>
</context>
<context>
    <name>PageJob</name>
    <message>
        <source>The chart image vanished from &quot;%1&quot; before the page was written.</source>
        <translation>L&apos;immagine del grafico è scomparsa da &quot;%1&quot; prima che la pagina fosse scritta.</translation>
    </message>
</context>
<context>
    <name>PartFile</name>
    <message>
        <source>interrupted; no file was written.</source>
        <translation>interrotto; nessun file è stato scritto.</translation>
    </message>
    <message>
        <source>interrupted; the files finished before it stay, and no unfinished file was left.</source>
        <translation>interrotto; i file completati prima restano, e non è rimasto alcun file incompleto.</translation>
    </message>
    <message>
        <source>interrupted; no unfinished file was left.</source>
        <translation>interrotto; non è rimasto alcun file incompleto.</translation>
    </message>
    <message>
        <source>The program was interrupted.</source>
        <translation>Il programma è stato interrotto.</translation>
    </message>
</context>
<context>
    <name>PdfFile</name>
    <message>
        <source>The file &quot;%1&quot; already exists.</source>
        <translation>Il file &quot;%1&quot; esiste già.</translation>
    </message>
    <message>
        <source>The PDF writer could not start.</source>
        <translation>Impossibile avviare il generatore di PDF.</translation>
    </message>
</context>
<context>
    <name>PdfPages</name>
    <message>
        <source>The PDF writer could not start page %1.</source>
        <translation>Il generatore di PDF non ha potuto iniziare la pagina %1.</translation>
    </message>
    <message>
        <source>page %1 of %2</source>
        <translation>pagina %1 di %2</translation>
    </message>
</context>
<context>
    <name>RecordVerification</name>
    <message>
        <source>Cannot read file &quot;%1&quot;. %2</source>
        <translation>Impossibile leggere il file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a Quintara batch record: it names no log it was made from.</source>
        <translation>&quot;%1&quot; non è un registro di lavorazione di Quintara: non indica il log da cui è stato creato.</translation>
    </message>
    <message>
        <source>The record &quot;%1&quot; was made on %2 by %3 %4 from &quot;%5&quot;: %6 bytes, SHA-256 %7.</source>
        <translation>Il registro &quot;%1&quot; è stato creato il %2 da %3 %4 a partire da &quot;%5&quot;: %6 byte, SHA-256 %7.</translation>
    </message>
    <message>
        <source>The log &quot;%1&quot; is the one the record was made from.</source>
        <translation>Il log &quot;%1&quot; è quello da cui è stato creato il registro.</translation>
    </message>
    <message>
        <source>The log &quot;%1&quot; has grown since the record was made: its first %2 bytes are the ones the record was made from, the %3 bytes after them are not in the record.</source>
        <translation>Il log &quot;%1&quot; è cresciuto dopo la creazione del registro: i suoi primi %2 byte sono quelli da cui è stato creato il registro, i %3 byte successivi non sono nel registro.</translation>
    </message>
    <message>
        <source>The log &quot;%1&quot; is not the one the record was made from: it has %2 bytes, SHA-256 %3.</source>
        <translation>Il log &quot;%1&quot; non è quello da cui è stato creato il registro: ha %2 byte, SHA-256 %3.</translation>
    </message>
    <message>
        <source>unknown</source>
        <comment>a user or a computer</comment>
        <translation>sconosciuto</translation>
    </message>
    <message>
        <source>The record &quot;%1&quot; was made on %2 by %3 %4, user %5 on computer %6, from &quot;%7&quot;: %8 bytes, SHA-256 %9.</source>
        <translation>Il registro &quot;%1&quot; è stato creato il %2 da %3 %4, utente %5 sul computer %6, a partire da &quot;%7&quot;: %8 byte, SHA-256 %9.</translation>
    </message>
    <message>
        <source>The log &quot;%1&quot; is not the one the record was made from: it is shorter, %2 bytes where the record&apos;s log had %3.</source>
        <translation>Il log &quot;%1&quot; non è quello da cui è stato creato il registro: è più corto, %2 byte dove il log del registro ne aveva %3.</translation>
    </message>
    <message>
        <source>The record names it &quot;%1&quot;; it was given as &quot;%2&quot;.</source>
        <translation>Il registro lo indica come &quot;%1&quot;; è stato fornito come &quot;%2&quot;.</translation>
    </message>
</context>
<context>
    <name>ReportOptions</name>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>opzione sconosciuta &apos;%1&apos;</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 richiede un valore</translation>
    </message>
    <message>
        <source>--size wants WIDTHxHEIGHT in pixels, not &apos;%1&apos;</source>
        <translation>--size vuole LARGHEZZAxALTEZZA in pixel, non &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--dir needs a folder</source>
        <translation>--dir richiede una cartella</translation>
    </message>
    <message>
        <source>--paper wants a4 or letter, not &apos;%1&apos;</source>
        <translation>--paper vuole a4 o letter, non &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--summary writes no files: --size, --dir, --pdf and --paper do not apply</source>
        <translation>--summary non scrive file: --size, --dir, --pdf e --paper non si applicano</translation>
    </message>
    <message>
        <source>--pdf draws the chart to the paper&apos;s width: --size does not apply</source>
        <translation>--pdf disegna il grafico largo quanto la carta: --size non si applica</translation>
    </message>
    <message>
        <source>no log given</source>
        <translation>nessun log indicato</translation>
    </message>
    <message>
        <source>--verify takes a record and its log alone: --size, --dir, --pdf, --paper and --summary do not apply</source>
        <translation>--verify vuole soltanto un registro e il suo log: --size, --dir, --pdf, --paper e --summary non si applicano</translation>
    </message>
    <message>
        <source>--verify wants a record and its log: RECORD.pdf LOG</source>
        <translation>--verify vuole un registro e il suo log: REGISTRO.pdf LOG</translation>
    </message>
    <message>
        <source>%1 and %2 would both write %3</source>
        <translation>%1 e %2 scriverebbero entrambi %3</translation>
    </message>
    <message>
        <source>usage: quintara-report [--size WxH] [--dir DIR] LOG...
       quintara-report --pdf [--dir DIR] [--paper a4|letter] LOG...
       quintara-report --summary LOG...
       quintara-report --verify RECORD.pdf LOG
       quintara-report --review [--from DATE] [--to DATE] [--dir DIR]
                       [--paper a4|letter] [--quiet] PATH...
       quintara-report --help | --version

Writes each log&apos;s chart image (WxH pixels, default 1400x800) and report page
into DIR (default: the temporary folder) and prints the page&apos;s path.
With --pdf it writes each log&apos;s batch record, &lt;log&apos;s base name&gt;.pdf (PDF/A-1b,
paper A4 by default), into DIR (default: the current folder) and prints its
path; an existing file of that name is an error for that log and is kept.
With --summary it writes no files and prints one CSV line per log:
file,name,date,records,first,last,phase1_s,phase2_s,min_c,max_c,over2_s,over4_s,over6_s,heater_on_pct,lines_not_used
where over2_s, over4_s and over6_s are the seconds of a running machine
2–4 °C above the set point, 4–6 °C above and more than 6 °C above, each
second in its highest band, as the grid colours it, and lines_not_used the
lines of the log other than its start and name lines that gave no record.
With --verify it says whether LOG is the log that RECORD was made from, by
the size and SHA-256 the record carries, and who made the record: exit
status 0 when it is, 1 when it is not (changed, grown or shrunk since), 2
when it cannot tell (a file missing or unreadable, RECORD no batch record)
or for bad arguments. It ties a log to a record; it does not prove that the
record itself was not altered.
With --review it reads every log of the PATHs (logs, or folders searched
for *.log) whose start date lies in the period from --from to --to, both
included (YYYY-MM-DD; without them, every run found), and writes the
periodic review review_&lt;first&gt;_&lt;last&gt;.pdf (PDF/A-1b) and a CSV of the same
name into DIR (default: the current folder), and prints both paths. On a
terminal it shows how many logs it has read on standard error; --quiet
keeps it quiet. The CSV has one line per run, &quot;.&quot; as the decimal point:
path,file,sha256,start,name,recipe,duration_s,records,min_c,max_c,over2_s,
over4_s,over6_s,over2_after_lowering_s,over4_after_lowering_s,
over6_after_lowering_s,episodes,planned_episodes,lines_not_used,
peak_excess_unplanned_c,heat_up_s,flags
where start is YYYY-MM-DDThh:mm:ss, sha256 the log&apos;s whole SHA-256, recipe
the set points each phase ran at, the *_after_lowering_s the seconds of
each band that follow a lowered set point, peak_excess_unplanned_c and
heat_up_s (from the first running record to phase 1&apos;s set point) what the
control charts show, and flags, empty for a run without any, some of
beyond_limit, run_of_8, unplanned_episode, lines_not_used, nul and restart
joined by &quot;;&quot;. An existing review of that name is an error, and is kept.

Logs are handled side by side on every core; output keeps the order given.
A log that fails has its error on standard error. Exit status: 0 when every
log was handled, 1 when one failed, 2 for bad arguments. An interrupt
(Ctrl+C) removes the files not yet whole and says so on standard error.
</source>
        <translation>uso: quintara-report [--size LxA] [--dir CARTELLA] LOG...
     quintara-report --pdf [--dir CARTELLA] [--paper a4|letter] LOG...
     quintara-report --summary LOG...
     quintara-report --verify REGISTRO.pdf LOG
     quintara-report --review [--from DATA] [--to DATA] [--dir CARTELLA]
                     [--paper a4|letter] [--quiet] PERCORSO...
     quintara-report --help | --version

Scrive in CARTELLA (predefinita: la cartella temporanea) l&apos;immagine del grafico
(LxA pixel, predefinita 1400x800) e la pagina del report di ogni log, e stampa
il percorso della pagina.
Con --pdf scrive il registro di lavorazione di ogni log, &lt;nome base del log&gt;.pdf
(PDF/A-1b, carta A4 se non indicata), in CARTELLA (predefinita: la cartella
corrente) e ne stampa il percorso; un file con quel nome che esiste già è un
errore per quel log, e resta com&apos;è.
Con --summary non scrive file e stampa una riga CSV per ogni log:
file,name,date,records,first,last,phase1_s,phase2_s,min_c,max_c,over2_s,over4_s,over6_s,heater_on_pct,lines_not_used
dove over2_s, over4_s e over6_s sono i secondi con la macchina in marcia da 2 a
4 °C sopra il set point, da 4 a 6 °C sopra e oltre 6 °C sopra, ogni secondo
nella sua fascia più alta, come li colora la griglia, e lines_not_used le righe
del log, tranne quelle di avvio e del nome, che non hanno dato una registrazione.
Con --verify dice se LOG è il log da cui è stato creato REGISTRO, in base alla
dimensione e allo SHA-256 che il registro riporta, e chi ha creato il registro:
stato di uscita 0 se lo è, 1 se non lo è (modificato, cresciuto o accorciato da
allora), 2 se non può dirlo (un file mancante o illeggibile, REGISTRO che non è
un registro di lavorazione) o per argomenti errati. Lega un log a un registro;
non dimostra che il registro stesso non sia stato alterato.
Con --review legge ogni log dei PERCORSI (log, o cartelle in cui cercare i
*.log) la cui data di avvio cade nel periodo da --from a --to, estremi inclusi
(AAAA-MM-GG; senza di essi, ogni lavorazione trovata), scrive la revisione
periodica review_&lt;prima&gt;_&lt;ultima&gt;.pdf (PDF/A-1b) e un CSV con lo stesso nome
in CARTELLA (predefinita: la cartella corrente) e stampa i due percorsi. Su un
terminale mostra sullo standard error quanti log ha letto; --quiet lo fa
tacere. Il CSV ha una riga per lavorazione, con &quot;.&quot; come separatore decimale:
path,file,sha256,start,name,recipe,duration_s,records,min_c,max_c,over2_s,
over4_s,over6_s,over2_after_lowering_s,over4_after_lowering_s,
over6_after_lowering_s,episodes,planned_episodes,lines_not_used,
peak_excess_unplanned_c,heat_up_s,flags
dove start è AAAA-MM-GGThh:mm:ss, sha256 l&apos;intero SHA-256 del log, recipe i
set point a cui ha lavorato ogni fase, gli *_after_lowering_s i secondi di
ogni fascia che seguono un set point abbassato, peak_excess_unplanned_c e
heat_up_s (dalla prima registrazione in marcia al set point della fase 1)
ciò che mostrano le carte di controllo, e flags, vuoto per una lavorazione
senza segnalazioni, alcuni tra beyond_limit, run_of_8, unplanned_episode,
lines_not_used, nul e restart uniti da &quot;;&quot;. Una revisione con quel nome che
esiste già è un errore, e resta com&apos;è.

I log sono elaborati in parallelo su tutti i core; l&apos;output segue l&apos;ordine dato.
L&apos;errore di un log non riuscito va sullo standard error. Stato di uscita: 0 se
ogni log è stato elaborato, 1 se uno non è riuscito, 2 per argomenti errati.
Un&apos;interruzione (Ctrl+C) rimuove i file non ancora completi e lo dice sullo
standard error.
</translation>
    </message>
    <message>
        <source>%1 wants a date as YYYY-MM-DD, not &apos;%2&apos;</source>
        <translation>%1 vuole una data nella forma AAAA-MM-GG, non &apos;%2&apos;</translation>
    </message>
    <message>
        <source>--from, --to and --quiet apply to --review only</source>
        <translation>--from, --to e --quiet si applicano solo a --review</translation>
    </message>
    <message>
        <source>--review writes a review of its own: --size, --pdf, --summary and --verify do not apply</source>
        <translation>--review scrive una revisione a sé: --size, --pdf, --summary e --verify non si applicano</translation>
    </message>
    <message>
        <source>the period ends (%1) before it begins (%2)</source>
        <translation>il periodo finisce (%1) prima di cominciare (%2)</translation>
    </message>
    <message>
        <source>--paper applies to --pdf and --review only</source>
        <translation>--paper si applica solo a --pdf e --review</translation>
    </message>
    <message>
        <source>no log or folder given</source>
        <translation>nessun log né cartella indicati</translation>
    </message>
</context>
<context>
    <name>ReportPage</name>
    <message>
        <source>Cannot print: the chart has no area to draw. Make the chart panel larger and print again.</source>
        <translation>Impossibile stampare: il grafico non ha un&apos;area in cui essere disegnato. Ingrandire il pannello del grafico e stampare di nuovo.</translation>
    </message>
    <message>
        <source>Cannot draw the chart image (%1x%2): out of memory</source>
        <translation>Impossibile disegnare l&apos;immagine del grafico (%1x%2): memoria esaurita</translation>
    </message>
</context>
<context>
    <name>ReportPdf</name>
    <message>
        <source>Over-temperature episodes (continued)</source>
        <translation>Episodi di sovratemperatura (continua)</translation>
    </message>
    <message>
        <source>Cannabis processing report &quot;%1&quot; of %2</source>
        <translation>Report lavorazione cannabis &quot;%1&quot; del %2</translation>
    </message>
    <message>
        <source>day %1</source>
        <translation>giorno %1</translation>
    </message>
    <message>
        <source>2–4 °C above the set point</source>
        <translation>da 2 a 4 °C sopra il set point</translation>
    </message>
    <message>
        <source>4–6 °C above</source>
        <translation>da 4 a 6 °C sopra</translation>
    </message>
    <message>
        <source>more than 6 °C above</source>
        <translation>oltre 6 °C sopra</translation>
    </message>
    <message>
        <source>Log file</source>
        <translation>File di log</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 byte</translation>
    </message>
    <message>
        <source>Last modified</source>
        <translation>Ultima modifica</translation>
    </message>
    <message>
        <source>Record made</source>
        <translation>Registro creato</translation>
    </message>
    <message>
        <source>from %1 to %2</source>
        <translation>dal %1 al %2</translation>
    </message>
    <message>
        <source>Run summary</source>
        <translation>Riepilogo della lavorazione</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Registrazioni</translation>
    </message>
    <message>
        <source>Duration (h:mm:ss)</source>
        <translation>Durata (h:mm:ss)</translation>
    </message>
    <message>
        <source>First record</source>
        <translation>Prima registrazione</translation>
    </message>
    <message>
        <source>Last record</source>
        <translation>Ultima registrazione</translation>
    </message>
    <message>
        <source>Seconds in phase 1</source>
        <translation>Secondi in fase 1</translation>
    </message>
    <message>
        <source>Seconds in phase 2</source>
        <translation>Secondi in fase 2</translation>
    </message>
    <message>
        <source>Lowest temperature</source>
        <translation>Temperatura minima</translation>
    </message>
    <message>
        <source>Highest temperature</source>
        <translation>Temperatura massima</translation>
    </message>
    <message>
        <source>Seconds while running, each in its highest band:</source>
        <translation>Secondi con la macchina in marcia, ciascuno nella sua fascia più alta:</translation>
    </message>
    <message>
        <source>Heater on, share of the time</source>
        <translation>Riscaldatore acceso, quota del tempo</translation>
    </message>
    <message>
        <source>Limits and marks</source>
        <translation>Limiti e contrassegni</translation>
    </message>
    <message>
        <source>While the machine runs, a record whose temperature is more than 2, 4 or 6 °C above its own set point is marked and coloured, by the highest limit it passes, as the grid colours it:</source>
        <translation>Con la macchina in marcia, una registrazione la cui temperatura supera di oltre 2, 4 o 6 °C il proprio set point è contrassegnata e colorata secondo il limite più alto che supera, come nella griglia:</translation>
    </message>
    <message>
        <source>Set points while running</source>
        <translation>Set point con la macchina in marcia</translation>
    </message>
    <message>
        <source>none</source>
        <translation>nessuno</translation>
    </message>
    <message>
        <source>%1 and others</source>
        <translation>%1 e altri</translation>
    </message>
    <message>
        <source>Phase %1: %2</source>
        <translation>Fase %1: %2</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 e altre %2</translation>
    </message>
    <message>
        <source>Over-temperature episodes: %1</source>
        <translation>Episodi di sovratemperatura: %1</translation>
    </message>
    <message>
        <source>Over-temperature episodes: %1, of which %2 after the set point was lowered</source>
        <translation>Episodi di sovratemperatura: %1, di cui %2 dopo l&apos;abbassamento del set point</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Inizio</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Fine</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Secondi</translation>
    </message>
    <message>
        <source>Highest</source>
        <translation>Massimo</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Nota</translation>
    </message>
    <message>
        <source>after set point %1 → %2</source>
        <translation>dopo il set point %1 → %2</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Ora</translation>
    </message>
    <message>
        <source>Phase</source>
        <translation>Fase</translation>
    </message>
    <message>
        <source>Temp.
°C</source>
        <translation>Temp.
°C</translation>
    </message>
    <message>
        <source>Set p.
°C</source>
        <translation>Set p.
°C</translation>
    </message>
    <message>
        <source>Heater</source>
        <translation>Risc.</translation>
    </message>
    <message>
        <source>End of record</source>
        <translation>Fine del registro</translation>
    </message>
    <message>
        <source>Records of %1</source>
        <translation>Registrazioni del %1</translation>
    </message>
    <message>
        <source>Records of %1 to %2</source>
        <translation>Registrazioni dal %1 al %2</translation>
    </message>
    <message>
        <source>Cannabis processing report &quot;%1&quot; of %2 (%3)</source>
        <translation>Report lavorazione cannabis &quot;%1&quot; del %2 (%3)</translation>
    </message>
    <message>
        <source>Run</source>
        <comment>the run&apos;s first and last record</comment>
        <translation>Lavorazione</translation>
    </message>
    <message>
        <source>Run</source>
        <comment>column of the records: RUN or STOP</comment>
        <translation>Stato</translation>
    </message>
    <message>
        <source>of which after a lowered set point</source>
        <translation>di cui dopo un set point abbassato</translation>
    </message>
    <message>
        <source>the next record is timed %1</source>
        <translation>la registrazione seguente ha l&apos;ora %1</translation>
    </message>
    <message>
        <source>no record follows</source>
        <translation>nessuna registrazione segue</translation>
    </message>
    <message>
        <source>%1 (%2; %3)</source>
        <comment>a further start line: its number, its date and time, the next record</comment>
        <translation>%1 (%2; %3)</translation>
    </message>
    <message>
        <source>line %1</source>
        <translation>riga %1</translation>
    </message>
    <message>
        <source>lines %1</source>
        <translation>righe %1</translation>
    </message>
    <message>
        <source>Data lines that could not be read, skipped (%1): %2.</source>
        <translation>Righe di dati illeggibili, saltate (%1): %2.</translation>
    </message>
    <message>
        <source>Data lines before the start line, which give no record (%1): %2.</source>
        <translation>Righe di dati prima della riga di avvio, che non danno registrazioni (%1): %2.</translation>
    </message>
    <message>
        <source>Lines that are not data lines (%1): %2.</source>
        <translation>Righe che non sono righe di dati (%1): %2.</translation>
    </message>
    <message>
        <source>Further start lines, where the machine restarted (%1): %2.</source>
        <translation>Altre righe di avvio, dove la macchina è ripartita (%1): %2.</translation>
    </message>
    <message>
        <source>Name lines not used (%1): %2.</source>
        <translation>Righe del nome non usate (%1): %2.</translation>
    </message>
    <message>
        <source>The text ends at a NUL character in line %1, the file&apos;s last byte.</source>
        <translation>Il testo finisce a un carattere NUL nella riga %1, l&apos;ultimo byte del file.</translation>
    </message>
    <message>
        <source>The text ends at a NUL character in line %1; the %2 bytes after it are padding (NULs and white space).</source>
        <translation>Il testo finisce a un carattere NUL nella riga %1; i %2 byte che lo seguono sono riempimento (NUL e spazi).</translation>
    </message>
    <message>
        <source>The text ends at a NUL character in line %1: the %2 bytes after it were not read, and they hold more than padding.</source>
        <translation>Il testo finisce a un carattere NUL nella riga %1: i %2 byte che lo seguono non sono stati letti, e contengono più che riempimento.</translation>
    </message>
    <message>
        <source>Data not used: none</source>
        <translation>Dati non usati: nessuno</translation>
    </message>
    <message>
        <source>Data not used</source>
        <translation>Dati non usati</translation>
    </message>
    <message>
        <source>The start date %1 is not a calendar date: the record pages number the days instead of dating them.</source>
        <translation>La data di avvio %1 non è una data di calendario: le pagine delle registrazioni numerano i giorni invece di datarli.</translation>
    </message>
    <message>
        <source>Record times are the start line&apos;s time plus one second per record read: they follow the count of records, not the lines of the log.</source>
        <translation>L&apos;ora di ogni registrazione è l&apos;ora della riga di avvio più un secondo per ogni registrazione letta: segue il conteggio delle registrazioni, non le righe del log.</translation>
    </message>
    <message>
        <source>unknown</source>
        <comment>a user or a computer</comment>
        <translation>sconosciuto</translation>
    </message>
    <message>
        <source>%1 by %2 %3, user %4 on computer %5</source>
        <translation>%1 da %2 %3, utente %4 sul computer %5</translation>
    </message>
</context>
<context>
    <name>ReviewDialog</name>
    <message>
        <source>Browse…</source>
        <translation>Sfoglia…</translation>
    </message>
    <message>
        <source>Folder of the logs</source>
        <translation>Cartella dei log</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Dal</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Al</translation>
    </message>
    <message>
        <source>Choose the folder that holds the logs.</source>
        <translation>Scegliere la cartella che contiene i log.</translation>
    </message>
    <message>
        <source>The period ends before it begins.</source>
        <translation>Il periodo finisce prima di cominciare.</translation>
    </message>
</context>
<context>
    <name>ReviewJob</name>
    <message>
        <source>a folder that cannot be read</source>
        <translation>una cartella che non si può leggere</translation>
    </message>
    <message>
        <source>no start line</source>
        <translation>nessuna riga di avvio</translation>
    </message>
    <message>
        <source>no record after its start line</source>
        <translation>nessuna registrazione dopo la riga di avvio</translation>
    </message>
    <message>
        <source>a start date that is no calendar date</source>
        <translation>una data di avvio che non è una data di calendario</translation>
    </message>
    <message>
        <source>No log or folder to review was given.</source>
        <translation>Non è stato indicato nessun log né cartella da esaminare.</translation>
    </message>
    <message>
        <source>None of the logs and folders to review exists: %1.</source>
        <translation>Nessuno dei log e delle cartelle da esaminare esiste: %1.</translation>
    </message>
    <message>
        <source>The period to review ends on %1, before it begins on %2.</source>
        <translation>Il periodo da esaminare finisce il %1, prima di cominciare il %2.</translation>
    </message>
    <message>
        <source>The review was canceled.</source>
        <translation>La revisione è stata annullata.</translation>
    </message>
</context>
<context>
    <name>ReviewPdf</name>
    <message>
        <source>Periodic review of every run found</source>
        <translation>Revisione periodica di ogni lavorazione trovata</translation>
    </message>
    <message>
        <source>Periodic review of the runs %1</source>
        <translation>Revisione periodica delle lavorazioni %1</translation>
    </message>
    <message>
        <source>from %1 to %2</source>
        <comment>a period</comment>
        <translation>dal %1 al %2</translation>
    </message>
    <message>
        <source>from %1 on</source>
        <translation>dal %1 in poi</translation>
    </message>
    <message>
        <source>up to %1</source>
        <translation>fino al %1</translation>
    </message>
    <message>
        <source>every run found</source>
        <translation>ogni lavorazione trovata</translation>
    </message>
    <message>
        <source>%1 and others</source>
        <translation>%1 e altri</translation>
    </message>
    <message>
        <source>Phase %1 %2</source>
        <comment>a phase of a recipe and its set points</comment>
        <translation>Fase %1 %2</translation>
    </message>
    <message>
        <source>no set point while running</source>
        <translation>nessun set point in marcia</translation>
    </message>
    <message>
        <source>limit</source>
        <comment>a flag: a point beyond a control limit</comment>
        <translation>limite</translation>
    </message>
    <message>
        <source>run of 8</source>
        <comment>a flag</comment>
        <translation>serie di 8</translation>
    </message>
    <message>
        <source>episode</source>
        <comment>a flag: an episode outside the planned steps</comment>
        <translation>episodio</translation>
    </message>
    <message>
        <source>lines</source>
        <comment>a flag: lines not used</comment>
        <translation>righe</translation>
    </message>
    <message>
        <source>restart</source>
        <comment>a flag</comment>
        <translation>ripartenza</translation>
    </message>
    <message>
        <source>a point beyond a control limit</source>
        <translation>un punto oltre un limite di controllo</translation>
    </message>
    <message>
        <source>in a run of 8 or more points on one side of the centre line</source>
        <translation>in una serie di 8 o più punti dallo stesso lato della linea centrale</translation>
    </message>
    <message>
        <source>an over-temperature episode outside the planned steps</source>
        <translation>un episodio di sovratemperatura fuori dai passi pianificati</translation>
    </message>
    <message>
        <source>lines of its log that gave no record</source>
        <translation>righe del suo log che non hanno dato una registrazione</translation>
    </message>
    <message>
        <source>a NUL character that ended its log&apos;s text</source>
        <translation>un carattere NUL che ha terminato il testo del suo log</translation>
    </message>
    <message>
        <source>the machine restarted during the run</source>
        <translation>la macchina è ripartita durante la lavorazione</translation>
    </message>
    <message>
        <source>What was reviewed</source>
        <translation>Che cosa è stato esaminato</translation>
    </message>
    <message>
        <source>Paths read</source>
        <translation>Percorsi letti</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Periodo</translation>
    </message>
    <message>
        <source>unknown</source>
        <comment>a user or a computer</comment>
        <translation>sconosciuto</translation>
    </message>
    <message>
        <source>Review made</source>
        <translation>Revisione creata</translation>
    </message>
    <message>
        <source>%1 by %2 %3, user %4 on computer %5</source>
        <translation>%1 da %2 %3, utente %4 sul computer %5</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Log files found</source>
        <translation>File di log trovati</translation>
    </message>
    <message>
        <source>Runs in the period</source>
        <translation>Lavorazioni nel periodo</translation>
    </message>
    <message>
        <source>Runs outside the period</source>
        <translation>Lavorazioni fuori dal periodo</translation>
    </message>
    <message>
        <source>Files that are not usable logs</source>
        <translation>File che non sono log utilizzabili</translation>
    </message>
    <message>
        <source>Copies of a log under another path, counted once</source>
        <translation>Copie di un log sotto un altro percorso, contate una volta</translation>
    </message>
    <message>
        <source>Recipes</source>
        <translation>Ricette</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <comment>a file and why it is not a usable log</comment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>The same log under more than one path</source>
        <translation>Lo stesso log sotto più di un percorso</translation>
    </message>
    <message>
        <source>%1; counted once, as the first</source>
        <comment>the paths of one log</comment>
        <translation>%1; contato una volta, come il primo</translation>
    </message>
    <message>
        <source>No log was found.</source>
        <translation>Non è stato trovato nessun log.</translation>
    </message>
    <message>
        <source>No run lies in the period.</source>
        <translation>Nessuna lavorazione cade nel periodo.</translation>
    </message>
    <message>
        <source>mean</source>
        <translation>media</translation>
    </message>
    <message>
        <source>UCL</source>
        <comment>upper control limit</comment>
        <translation>LCS</translation>
    </message>
    <message>
        <source>LCL</source>
        <comment>lower control limit</comment>
        <translation>LCI</translation>
    </message>
    <message>
        <source>beyond a control limit</source>
        <translation>oltre un limite di controllo</translation>
    </message>
    <message>
        <source>in a run of 8 or more on one side of the mean</source>
        <translation>in una serie di 8 o più dallo stesso lato della media</translation>
    </message>
    <message>
        <source>Recipe %1</source>
        <translation>Ricetta %1</translation>
    </message>
    <message>
        <source>Recipe %1: %2</source>
        <translation>Ricetta %1: %2</translation>
    </message>
    <message>
        <source>Runs</source>
        <translation>Lavorazioni</translation>
    </message>
    <message>
        <source>Runs with an over-temperature episode outside the planned steps</source>
        <translation>Lavorazioni con un episodio di sovratemperatura fuori dai passi pianificati</translation>
    </message>
    <message>
        <source>Seconds 2–4 °C above the set point</source>
        <translation>Secondi da 2 a 4 °C sopra il set point</translation>
    </message>
    <message>
        <source>Seconds 4–6 °C above</source>
        <translation>Secondi da 4 a 6 °C sopra</translation>
    </message>
    <message>
        <source>Seconds more than 6 °C above</source>
        <translation>Secondi oltre 6 °C sopra</translation>
    </message>
    <message>
        <source>of which after a lowered set point</source>
        <translation>di cui dopo un set point abbassato</translation>
    </message>
    <message>
        <source>Duration (h:mm:ss): median</source>
        <translation>Durata (h:mm:ss): mediana</translation>
    </message>
    <message>
        <source>shortest and longest</source>
        <translation>la più breve e la più lunga</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>da %1 a %2</translation>
    </message>
    <message>
        <source>Fewer than %1 runs: no control charts.</source>
        <translation>Meno di %1 lavorazioni: nessuna carta di controllo.</translation>
    </message>
    <message>
        <source>Peak excess over the set point, outside the planned steps</source>
        <translation>Eccesso massimo sul set point, fuori dai passi pianificati</translation>
    </message>
    <message>
        <source>Seconds more than 2 °C above the set point, outside the planned steps</source>
        <translation>Secondi oltre 2 °C sopra il set point, fuori dai passi pianificati</translation>
    </message>
    <message>
        <source>s</source>
        <comment>seconds</comment>
        <translation>s</translation>
    </message>
    <message>
        <source>Heat-up: from the first running record to phase 1&apos;s set point</source>
        <translation>Riscaldamento: dalla prima registrazione in marcia al set point della fase 1</translation>
    </message>
    <message>
        <source>min</source>
        <comment>minutes</comment>
        <translation>min</translation>
    </message>
    <message>
        <source>Duration of the run</source>
        <translation>Durata della lavorazione</translation>
    </message>
    <message>
        <source>h</source>
        <comment>hours</comment>
        <translation>h</translation>
    </message>
    <message>
        <source>Runs: %1</source>
        <translation>Lavorazioni: %1</translation>
    </message>
    <message>
        <source>In the order they started. Temperatures in °C, durations as h:mm:ss; 2–4, 4–6 and &gt;6 the seconds that many °C above the set point; episodes with the planned ones in brackets. Each run&apos;s log is named with the first 12 digits of its SHA-256, which its batch record carries too.</source>
        <translation>In ordine di avvio. Temperature in °C, durate in h:mm:ss; 2–4, 4–6 e &gt;6 i secondi a tanti °C sopra il set point; episodi con quelli pianificati tra parentesi. Il log di ogni lavorazione è indicato con le prime 12 cifre del suo SHA-256, che riporta anche il suo registro di lavorazione.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Avvio</translation>
    </message>
    <message>
        <source>Preparation</source>
        <translation>Preparazione</translation>
    </message>
    <message>
        <source>Recipe</source>
        <translation>Ricetta</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Durata</translation>
    </message>
    <message>
        <source>Episodes</source>
        <translation>Episodi</translation>
    </message>
    <message>
        <source>Lines not used</source>
        <translation>Righe non usate</translation>
    </message>
    <message>
        <source>Log file</source>
        <translation>File di log</translation>
    </message>
    <message>
        <source>Flags</source>
        <translation>Segnalazioni</translation>
    </message>
    <message>
        <source>Flagged runs</source>
        <translation>Lavorazioni segnalate</translation>
    </message>
    <message>
        <source>Flagged runs: %1</source>
        <translation>Lavorazioni segnalate: %1</translation>
    </message>
    <message>
        <source>%1, %2 (%3, SHA-256 %4): %5.</source>
        <comment>a flagged run: start, name, log, hash, reasons</comment>
        <translation>%1, %2 (%3, SHA-256 %4): %5.</translation>
    </message>
    <message>
        <source>End of review</source>
        <translation>Fine della revisione</translation>
    </message>
    <message>
        <source>Records</source>
        <comment>a narrow column&apos;s heading</comment>
        <translation>Registr.</translation>
    </message>
    <message>
        <source>Lowest</source>
        <comment>a narrow column&apos;s heading</comment>
        <translation>Min.</translation>
    </message>
    <message>
        <source>Highest</source>
        <comment>a narrow column&apos;s heading</comment>
        <translation>Max.</translation>
    </message>
</context>
<context>
    <name>Sha256</name>
    <message>
        <source>The system&apos;s SHA-256 is not available.</source>
        <translation>Lo SHA-256 del sistema non è disponibile.</translation>
    </message>
</context>
<context>
    <name>SignOff</name>
    <message>
        <source>Performed by</source>
        <translation>Eseguito da</translation>
    </message>
    <message>
        <source>Reviewed by</source>
        <translation>Verificato da</translation>
    </message>
    <message>
        <source>Approved by</source>
        <translation>Approvato da</translation>
    </message>
    <message>
        <source>Sign-off</source>
        <translation>Firme</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Signature</source>
        <translation>Firma</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Prepared by</source>
        <translation>Preparato da</translation>
    </message>
</context>
<context>
    <name>TempFiles</name>
    <message>
        <source>Cannot create a new &quot;%1&quot; file in &quot;%2&quot;: all %3 names from ~0%1 to ~%4%1 are taken.</source>
        <translation>Impossibile creare un nuovo file &quot;%1&quot; in &quot;%2&quot;: tutti i %3 nomi da ~0%1 a ~%4%1 sono già in uso.</translation>
    </message>
</context>
<context>
    <name>WrittenFiles</name>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Impossibile creare il file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Cannot write file &quot;%1&quot;. %2</source>
        <translation>Impossibile scrivere il file &quot;%1&quot;. %2</translation>
    </message>
</context>
<context>
    <name>quintara-report</name>
    <message>
        <source>cannot write to standard output: %1</source>
        <translation>impossibile scrivere sullo standard output: %1</translation>
    </message>
    <message>
        <source>logs read: %1 of %2</source>
        <translation>log letti: %1 di %2</translation>
    </message>
</context>
</TS>
