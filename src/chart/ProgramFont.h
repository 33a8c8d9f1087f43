#pragma once

#include <QFont>

// The program is laid out for Tahoma. Where Tahoma is not installed, a font
// of similar width stands in, so that captions fit the places made for them.
void installTahomaSubstitutes();

// The font of the chart's legend and axis values: Tahoma, 11 pixels high.
QFont chartFont();
