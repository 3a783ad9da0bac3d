#pragma once

#include "models/lesson.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace keyquill {

// The text of one handwriting line laid out once on one line, with the glyphs and the box of
// each of its units, so that recolouring a unit needs no new layout.
class FourLineText {
public:
    FourLineText(const LessonLine& line, const QFont& font);

    int unitCount() const { return int(units_.size()); }
    double width() const { return width_; }
    double ascent() const { return ascent_; }
    // Horizontal extent of a unit's characters, from the line's left end.
    double unitLeft(int unit) const { return units_[size_t(unit)].left; }
    double unitRight(int unit) const { return units_[size_t(unit)].right; }
    bool isSpace(int unit) const { return units_[size_t(unit)].space; }
    const QList<QGlyphRun>& glyphs(int unit) const { return units_[size_t(unit)].glyphs; }

private:
    struct Unit {
        double left = 0, right = 0;
        bool space = false;
        QList<QGlyphRun> glyphs;
    };
    std::vector<Unit> units_;
    double width_ = 0;
    double ascent_ = 0;
};

// Paints one handwriting line on four-line paper: four ruled lines (outer ones stronger), the
// text with its alphabetic baseline on the third line, a highlight behind the current unit and
// a dot in the middle band for every space.
struct FourLineGridPainter {
    std::shared_ptr<const FourLineText> text;
    std::vector<QColor> unitColors; // one per unit
    double lineHeight = 0;
    std::optional<int> current; // position of the current unit within the line
    QColor highlightFill;
    QColor highlightBorder;
    QColor outerLine;
    QColor innerLine;
    QColor dot;
    std::vector<int> spaces; // positions of the space units

    // Paints into a row of `width` whose top left is the painter's origin; `visible` (in the
    // row's coordinates; none: all of it) is the part being repainted, which is all that is
    // drawn of the text.
    void paint(QPainter& painter, double width, std::optional<QRectF> visible = {}) const;
    // The highlight's rectangle for the current unit, in row coordinates (empty without one).
    QRectF highlightRect() const;

    friend bool operator==(const FourLineGridPainter& a, const FourLineGridPainter& b) {
        return a.text == b.text && a.unitColors == b.unitColors && a.lineHeight == b.lineHeight &&
               a.current == b.current && a.highlightFill == b.highlightFill &&
               a.highlightBorder == b.highlightBorder && a.outerLine == b.outerLine &&
               a.innerLine == b.innerLine && a.dot == b.dot && a.spaces == b.spaces;
    }
};

} // namespace keyquill
