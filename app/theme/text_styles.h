#pragma once

#include "models/practice_display.h"

#include <QFont>

#include <vector>

namespace keyquill {

// Interface text: drawn at size × 1.15 × the interface text scale, in the sans family list
// ("PingFang SC", "Microsoft YaHei", "Noto Sans CJK SC", "Segoe UI", "Arial") or, for `mono`,
// the monospace list.
QFont appText(double size, QFont::Weight weight = QFont::Normal, double letterSpacing = 0,
              bool mono = false);
// Text of the game pages: 12 % larger than the rest of the interface, the interface text-size
// setting included.
QFont gameText(double size, QFont::Weight weight = QFont::Normal, double letterSpacing = 0,
               bool mono = false);
// Either of the two above.
using TextFont = QFont (*)(double size, QFont::Weight weight, double letterSpacing, bool mono);
// Practice text in one of the four practice faces, at `size` exactly (no interface scale).
QFont kaiText(PracticeFont font, double size, QFont::Weight weight = QFont::Normal);
// Latin letters and digits among practice text: the interface's sans face at `size` exactly,
// where a Kai "l" would read as "1".
QFont practiceLatinText(double size, QFont::Weight weight = QFont::Normal);
// The handwriting face of English practice: italic, "Andika" first.
QFont handText(double size);

// The weight a font whose family has upright faces of `faceWeights` is drawn with when `weight`
// is asked for: the nearest face's, when that face draws the request as it is (unique, and not
// emboldened); otherwise `weight` itself.
QFont::Weight drawnWeight(const std::vector<int>& faceWeights, QFont::Weight weight);

// A font of the given families at a fractional pixel size.
QFont fontAtPixelSize(const QStringList& families, double pixels);

// Starts reading the system's font configuration on a thread of its own while the application
// object is being made, and hands it the program's cut of its interface face: the first text
// measured then finds both read, instead of reading them on the UI thread. Does nothing once the
// application object exists; once per process.
void prepareFonts();

// The application-wide default font: the interface families at the default size. The first
// call also adds the program's cut of its interface face from the assets' "fonts" folder.
void installApplicationFont();

// Adds the program's cut of its interface face ("KeyQuill Sans", regular and bold) from
// `folder`; false when a face could not be read (the whole face then draws everything).
bool registerInterfaceFaces(const QString& folder);

} // namespace keyquill
