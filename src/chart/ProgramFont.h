#pragma once

// The program is laid out for Tahoma. Where Tahoma is not installed, a font
// of similar width stands in, so that captions fit the places made for them.
void installTahomaSubstitutes();
