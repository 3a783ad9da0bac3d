#pragma once

#include "models/practice_display.h"
#include "practice/four_line_grid.h"
#include "practice/tian_zi_ge.h"
#include "theme/tokens.h"

#include <QPointer>
#include <QStaticText>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace keyquill {

class TypingSession;

// The text being practised, painted on a rounded panel. Chinese lessons are rows of
// tian-zi-ge cells with the pinyin above each character; other lessons are handwriting lines
// on four-line paper. The view follows the session itself: a key press repaints only the cells
// (or line parts) whose look changed, and the current line is kept in the middle of the panel.
class TypingTextView final : public QWidget {
    Q_OBJECT
public:
    struct Display {
        double textScale = 1.0;   // store's practiceTextScale (clamped here to 0.75..1.6)
        double widthFactor = 1.0; // store's practiceTextWidth (clamped here to 0.55..1.0)
        bool showPinyin = true;
        PracticeFont font = PracticeFont::kaiti;
        friend bool operator==(const Display&, const Display&) = default;
    };

    enum class UnitState { current, automatic, done, pending };

    static constexpr int scrollMs = 220;
    static constexpr double panelRadius = 18;
    static constexpr double panelPadding = 22; // each side; the usable width is the panel's − 44
    static constexpr double minimumPanelWidth = 240;

    // Shows the session's lesson. Listens to the session's changed() itself and repaints only what
    // changed.
    explicit TypingTextView(TypingSession& session, QWidget* parent = nullptr);
    ~TypingTextView() override;

    // Does nothing when the display is unchanged.
    void setDisplay(const Display& display);
    const Display& display() const { return display_; }

    // Shows another session (for example a new run of the same screen).
    void setSession(TypingSession& session);

    // Derived values, for the screen and for tests.
    // The face a unit's character is drawn in, in a Chinese lesson: Kai (or the chosen practice
    // face) for Chinese characters and punctuation, sans for Latin letters and digits.
    const QFont& unitFont(int unit) const;
    double scale() const;       // textScale clamped
    double widthFactor() const; // widthFactor clamped
    bool isChinese() const;
    double cellHeight() const;
    double lineSpacing() const;
    double lineExtent() const; // one row plus the gap below it
    QRectF panelRect() const;
    double usableWidth() const;
    double cellWidth() const;  // Chinese lessons
    double squareSide() const; // Chinese lessons: the tian-zi-ge square
    double squareFontSize() const;
    double handwritingShrink() const;   // other lessons: 0.2..1, so that the longest line fits
    double handwritingFontSize() const; // other lessons, shrink applied
    UnitState unitState(int unit) const;
    // The area a unit occupies in the view (Chinese: its cell; others: its characters on the row).
    QRectF unitRect(int unit) const;
    // The look of a Chinese character's square, by state and error flash.
    TianZiGePainter squareFor(int unit) const;
    // The painter of one handwriting row.
    FourLineGridPainter rowPainterFor(int line) const;

    double scrollOffset() const { return scroll_; }
    double maxScrollOffset() const;
    // Where the list scrolls to show `line` in the middle of the panel. When the lesson does
    // not fit, targets are whole rows, so that at rest no row is cut by the band's edges.
    double scrollTargetFor(int line) const;
    // Rows wholly shown at once (at least one).
    int visibleRows() const;
    // Where rows are shown, in view coordinates: the panel's inside when the whole lesson fits;
    // otherwise as many whole rows as fit, centred in the panel, with half a row gap around them.
    QRectF rowsBand() const;

    // Panel width for the available width: min(W, max(240, factor × W)).
    static double panelWidthFor(double available, double widthFactor);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Cell; // one Chinese unit: its texts, laid out once per build
    friend class Rows;
    struct Snapshot {
        int index = 0;
        bool finished = false;
        bool errorFlash = false;
    };

    void attach(TypingSession& session);
    void onSessionChanged();
    void rebuild();        // lesson or display changed: fonts, widest line, cached texts
    void relayout() const; // size changed: cell size, handwriting shrink
    double widestAt(double size) const; // the widest handwriting line at that font size
    void ensureLayout() const;          // relayout when the usable width changed since the last one
    void invalidateUnits(int from, int to);
    void scrollToCurrent();
    void scheduleScrollToCurrent();
    void setScroll(double offset);
    void snapScroll();             // to the nearest whole row, after a change of size or display
    bool scrolls() const;          // the lesson has more rows than fit
    double topPad() const;         // from the panel's inside to the top of the first shown row
    QRectF contentRect() const;    // the panel's inside, where rows are painted
    double rowTop(int line) const; // in view coordinates, scroll applied
    int lineOfUnit(int unit) const;
    UnitState stateAt(int unit, const Snapshot& s) const;
    Snapshot snapshot() const;
    void paintPanel(QPainter& painter, const QRect& dirty);
    void paintRows(QPainter& painter, const QRect& dirty); // view coordinates
    QRect rowsRect() const;              // where the rows child sits, inside the rounded panel
    void updateRows(const QRect& dirty); // view coordinates
    void paintChineseRows(QPainter& painter, const QRect& dirty);
    void paintHandwritingRows(QPainter& painter, const QRect& dirty);
    void paintCell(QPainter& painter, int unit, const QRectF& cell);
    std::shared_ptr<const FourLineText> lineText(int line) const;

    QPointer<TypingSession> session_;
    Display display_;
    Snapshot shown_;
    int lastScrolledLine_ = 0;
    bool firstFrameDone_ = false;

    // Built per lesson and display.
    QFont characterFont_; // non-Chinese characters in Chinese lessons (punctuation)
    QFont latinFont_;     // Latin letters and digits in Chinese lessons
    QFont pinyinFont_;
    double widest_ = 1; // widest handwriting line at the unshrunk size
    int maxUnits_ = 1;
    mutable std::vector<std::unique_ptr<Cell>> cells_;
    mutable std::vector<std::shared_ptr<const FourLineText>> lineTexts_;
    // Laid out per usable width (a hidden widget gets no resize events, so this is lazy).
    mutable double layoutWidth_ = -1;
    mutable QFont squareFont_; // Chinese characters, sized for the current cell
    mutable double squareFontSize_ = 0;
    mutable double shrink_ = 1;
    mutable QFont handFont_;
    mutable double handLineHeight_ = 0; // measured; 0 until the first layout

    double scroll_ = 0;
    double wheelRest_ = 0; // wheel movement not yet a whole row
    QVariantAnimation* scrollAnimation_ = nullptr;
    QWidget* rows_ =
        nullptr; // the opaque child the rows are painted on, so scrolling can move pixels
};

} // namespace keyquill
