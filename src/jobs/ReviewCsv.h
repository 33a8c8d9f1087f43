#pragma once

#include "core/Review.h"

#include <QByteArray>

// A review's runs as CSV, one line per run in time order after a header
// line, for a spreadsheet:
//
//   path,file,sha256,start,name,recipe,duration_s,records,min_c,max_c,over2_s,over4_s,over6_s,
//   over2_after_lowering_s,over4_after_lowering_s,over6_after_lowering_s,episodes,planned_episodes,
//   lines_not_used,peak_excess_unplanned_c,heat_up_s,flags
//
// As the run summary, the same whatever the user's regional settings: "."
// before decimals, no digit grouping, temperatures to the tenth as the grid
// rounds them; the start as yyyy-MM-ddTHH:mm:ss, the SHA-256 in full in
// lower-case hex, the path with the system's separators, heat_up_s empty for
// a run that never reached its set point, flags the codes of runFlags()
// joined by ";". Text fields are quoted as RFC 4180 has it; lines end in
// CR LF. UTF-8, without a byte-order mark.
QByteArray reviewCsv(const Review &review);
