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
    <name>ReportJobs</name>
    <message>
        <source>The chart image vanished from &quot;%1&quot; before the page was written.</source>
        <translation>L&apos;immagine del grafico è scomparsa da &quot;%1&quot; prima che la pagina fosse scritta.</translation>
    </message>
</context>
<context>
    <name>ReportOptions</name>
    <message>
        <source>usage: quintara-report [--size WxH] [--dir DIR] LOG...
       quintara-report --pdf [--dir DIR] [--paper a4|letter] LOG...
       quintara-report --summary LOG...
       quintara-report --help | --version

Writes each log&apos;s chart image (WxH pixels, default 1400x800) and report page
into DIR (default: the temporary folder) and prints the page&apos;s path.
With --pdf it writes each log&apos;s batch record, &lt;log&apos;s base name&gt;.pdf (PDF/A-1b,
paper A4 by default), into DIR (default: the current folder) and prints its
path; an existing file of that name is an error for that log and is kept.
With --summary it writes no files and prints one CSV line per log:
file,name,date,records,first,last,phase1_s,phase2_s,min_c,max_c,over2_s,over4_s,over6_s,heater_on_pct

Logs are handled side by side on every core; output keeps the order given.
A log that fails has its error on standard error. Exit status: 0 when every
log was handled, 1 when one failed, 2 for bad arguments.
</source>
        <translation>uso: quintara-report [--size LxA] [--dir CARTELLA] LOG...
     quintara-report --pdf [--dir CARTELLA] [--paper a4|letter] LOG...
     quintara-report --summary LOG...
     quintara-report --help | --version

Scrive in CARTELLA (predefinita: la cartella temporanea) l&apos;immagine del grafico
(LxA pixel, predefinita 1400x800) e la pagina del report di ogni log, e stampa
il percorso della pagina.
Con --pdf scrive il batch record di ogni log, &lt;nome base del log&gt;.pdf (PDF/A-1b,
carta A4 se non indicata), in CARTELLA (predefinita: la cartella corrente) e ne
stampa il percorso; un file con quel nome che esiste già è un errore per quel
log, e resta com&apos;è.
Con --summary non scrive file e stampa una riga CSV per ogni log:
file,name,date,records,first,last,phase1_s,phase2_s,min_c,max_c,over2_s,over4_s,over6_s,heater_on_pct

I log sono elaborati in parallelo su tutti i core; l&apos;output segue l&apos;ordine dato.
L&apos;errore di un log non riuscito va sullo standard error. Stato di uscita: 0 se
ogni log è stato elaborato, 1 se uno non è riuscito, 2 per argomenti errati.
</translation>
    </message>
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
        <source>--paper applies to --pdf only</source>
        <translation>--paper si applica solo a --pdf</translation>
    </message>
    <message>
        <source>no log given</source>
        <translation>nessun log indicato</translation>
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
    <name>quintara-report</name>
    <message>
        <source>cannot write to standard output: %1</source>
        <translation>impossibile scrivere sullo standard output: %1</translation>
    </message>
</context>
<context>
    <name>uRoutines</name>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Impossibile creare il file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Cannot write file &quot;%1&quot;. %2</source>
        <translation>Impossibile scrivere il file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Cannot create a new &quot;%1&quot; file in &quot;%2&quot;: all %3 names from ~0%1 to ~%4%1 are taken.</source>
        <translation>Impossibile creare un nuovo file &quot;%1&quot; in &quot;%2&quot;: tutti i %3 nomi da ~0%1 a ~%4%1 sono già in uso.</translation>
    </message>
</context>
</TS>
