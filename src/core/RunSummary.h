#pragma once

#include "core/DisplayFormat.h"
#include "core/LogTable.h"

#include <QString>
#include <QStringList>

// The run summary: one CSV line per log, for quality staff who check many
// runs at once and read them into a spreadsheet.
//
//   file,name,date,records,first,last,phase1_s,phase2_s,min_c,max_c,over2_s,over4_s,over6_s,heater_on_pct,
//   lines_not_used
//
// The lines are the same whatever the user's regional settings, so that a
// summary made on one desk reads the same on another: numbers use "." and no
// digit grouping, times use ":".
//
//   file           the log's file name, without its folder;
//   name, date     the header values as the parser read them, empty when not read;
//   records        the number of records;
//   first, last    the times of the first and the last record, "hh:nn:ss"; a run
//                  that passes midnight has a last time before its first;
//   phase1_s/2_s   the records in phase 1, and in phase 2 (one record a second);
//   min_c, max_c   the lowest and highest temperature to one decimal, rounded as
//                  the grid rounds (ties away from zero, judged on the value held);
//   over2_s/4_s/6_s the records the grid colours orange, orange-red and red, by
//                  overTemperature(); a record counts in its highest band only;
//   heater_on_pct  100 x (records with the heater on) / records, one decimal,
//                  halves away from zero, worked out on the counts so that
//                  3 of 2000 gives 0.2 although 0.15 has no exact double;
//   lines_not_used the non-blank lines that gave no record, but for the start
//                  line and the name line (UnusedLines): a reader of many runs
//                  sees at once which logs hold something a record leaves out.
//
// A log without records still gets its line, since a run that logged nothing
// is worth seeing in the summary: records, the phase and the over-temperature
// counts are 0, and first, last, min_c, max_c and heater_on_pct are empty, as
// they have no value (an empty field is what a spreadsheet reads as "none").
//
// Text fields (file, name, date) are quoted as RFC 4180 has it when they hold
// a comma, a double quote, a CR or an LF, with each inner quote doubled;
// otherwise they are written as they are, spaces included.

// The header line, without a line end.
QString runSummaryHeader();

// The line of one parsed log, without a line end. logPath may be a bare file
// name or a path; only its last part is written.
QString runSummaryLine(const QString &logPath, const QString &name, const QString &date, const LogTable &table,
                       qint64 linesNotUsed);

// The chart's description for a screen reader: the same figures as the
// summary line, told in Italian as the program's other texts, with the
// user's separators as the grid shows them. For example
//
//   Prova A. 3 registrazioni dalle 10:15:31 alle 10:15:33. Temperatura minima
//   25,5 °C, massima 70,0 °C. Sopra il set point con la macchina in marcia,
//   registrazioni di oltre 2 °C e fino a 4 °C: 1; di oltre 4 °C e fino a
//   6 °C: 0; di oltre 6 °C: 0.
//
// The bands are the summary's: a record counts in its highest one only, so
// the text names both ends of each. A name not read is said so; a single
// record gets its one time, and a log without records says only that.
QString runDescription(const QString &name, const LogTable &table, const RegionalFormat &format);

// The chart's description before any log is drawn.
QString noRunDescription();
