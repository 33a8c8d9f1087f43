#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class QPainter;

// The block at the foot of a document's last page where people sign it: its
// title, then a line for each role ("Performed by", ...) with a name, a
// signature and a date to fill in by hand. RecordLayout::SignOffHeight
// high, across the page's width.
class SignOff
{
    Q_DECLARE_TR_FUNCTIONS(SignOff)

public:
    // The roles of a batch record: performed, reviewed and approved by.
    static QStringList recordRoles();
    // The roles of a periodic review: prepared, reviewed and approved by.
    static QStringList reviewRoles();

    // Draws the block with its bottom at bottom (the footer's top).
    static void draw(QPainter &painter, qreal width, qreal bottom, const QStringList &roles);
};
