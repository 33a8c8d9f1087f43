/*
 * Draws the sign-off block upward from the bottom it is given: its top is bottom minus
 * SignOffHeight, and below the top come a bold title and, for each role, a row with the role and
 * three fields (name, signature, date), each field with a line to fill in. recordRoles and
 * reviewRoles give the role lists for batch records and for reviews.
 */
#include "print/SignOff.h"

#include "print/RecordLayout.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace RecordLayout;

QStringList SignOff::recordRoles()
{
    return {tr("Performed by"), tr("Reviewed by"), tr("Approved by")};
}

QStringList SignOff::reviewRoles()
{
    return {tr("Prepared by"), tr("Reviewed by"), tr("Approved by")};
}

void SignOff::draw(QPainter &painter, qreal width, qreal bottom, const QStringList &roles)
{
    QPainter &p = painter;
    qreal y = bottom - SignOffHeight + SignOffTop;
    p.setPen(Qt::black);
    p.setFont(textFont(SectionTitleFontPoints, true));
    p.drawText(QRectF(0, y, width, 14), Qt::AlignLeft | Qt::AlignVCenter, tr("Sign-off"));
    y += SignOffTitleGap;
    p.setFont(textFont(TextFontPoints));
    const QString fields[] = {tr("Name"), tr("Signature"), tr("Date")};
    // The width after the role column is split into three equal fields.
    const qreal fieldWidth = (width - SignOffRoleWidth) / 3;
    p.setPen(QPen(Qt::black, 0.5));
    for (const QString &role : roles) {
        // y is the row's baseline: the words sit in the 12 points above it, and the fill-in lines
        // are drawn on it.
        y += SignOffLineGap;
        p.drawText(QRectF(0, y - 12, SignOffRoleWidth, 12), Qt::AlignLeft | Qt::AlignBottom, role);
        for (int f = 0; f < 3; ++f) {
            const qreal x = SignOffRoleWidth + f * fieldWidth;
            p.drawText(QRectF(x, y - 12, fieldWidth, 12), Qt::AlignLeft | Qt::AlignBottom, fields[f]);
            // Each fill-in line starts a gap after its label's drawn width and stops
            // SignOffFieldEnd short of the field's end.
            const qreal labelEnd = x + QFontMetricsF(p.font()).horizontalAdvance(fields[f]) + SignOffFieldGap;
            p.drawLine(QPointF(labelEnd, y), QPointF(x + fieldWidth - SignOffFieldEnd, y));
        }
        y += SignOffAfterLine;
    }
}
