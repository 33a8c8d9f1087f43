#pragma once

#include "print/PdfFile.h"
#include "print/ReviewDocument.h"

// The periodic review as a PDF/A-1b file, made new at path (see
// writePdfFile), in the language of the translations installed, every
// number with the format's separators:
//
// page 1 (addReviewAccount): the paths read, the period, who made the
// review, with which program and when, and every file accounted for: files
// found, runs in the period and outside it, the files that are not usable
// logs, each with its reason, and the duplicates (one SHA-256 under more
// than one path), each with its paths;
// then each recipe (addReviewRecipes) with its summary and, from
// Recipe::ChartedRuns runs on, its four control charts;
// then the table of runs, one row each, tied to its log by file name and
// SHA-256 (addReviewRuns), the flagged runs with their reasons, "End of
// review" and the sign-off. Every page's footer names the review's file
// and "page n of m".
void writeReviewPdf(const QString &path, const ReviewPdfContent &content, PaperSize paper,
                    ExistingFile existing = ExistingFile::Kept, const PdfProgress &progress = {});
