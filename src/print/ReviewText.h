#pragma once

#include "core/DisplayFormat.h"
#include "core/Review.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QString>

// How a periodic review words its figures: in the language of the
// translations installed, every number with the format's separators, dates
// as the logs write them (dd/mm/yyyy).
class ReviewText
{
    Q_DECLARE_TR_FUNCTIONS(ReviewPdf)

public:
    explicit ReviewText(const RegionalFormat &format) : m_format(format) {}

    const RegionalFormat &format() const { return m_format; }

    QString date(const QDate &date) const;
    QString dateTime(const QDateTime &time) const;
    // "dd/mm/yyyy hh:mm:ss UTC+hh:mm" in the time's own offset.
    QString zonedDateTime(const QDateTime &time) const;
    QString count(qint64 n) const;
    QString tenths(double value) const;
    QString celsius(double value) const;
    // h:mm:ss
    QString duration(qint64 seconds) const;

    // The review's title: of a period, or of every run found.
    QString heading(const Review &review) const;
    // "from 01/01/2024 to 31/12/2024", "from 01/01/2024 on", "up to ...",
    // "every run found".
    QString period(const Review &review) const;
    // "Phase 1 115,0 °C · Phase 2 85,0 °C"
    QString recipe(const QList<PhaseSetPoints> &setPoints) const;
    // A recipe's short name in the tables: "R1", "R2", ...
    static QString recipeTag(int index);

    // A flag's code (see runFlags) as the table shows it, and as the list of
    // flagged runs says it.
    QString flagShort(const QString &code) const;
    QString flagLong(const QString &code) const;

private:
    const RegionalFormat &m_format;
};
