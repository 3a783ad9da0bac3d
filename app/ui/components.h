#pragma once

#include "theme/colors.h"
#include "theme/text_styles.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QScrollBar;
class QVariantAnimation;

namespace keyquill {

// Paints a card: background `card`, a one-pixel `border`, corner `radius` and a soft shadow
// (black at 5 %, 7 down, blur 16). `body` is the card itself, without its shadow.
void paintCard(QPainter& painter, const QRectF& body, double radius);
// The room a card leaves around its body for the shadow.
QMargins cardShadowMargins();
// Where a figure will stand once it is known (the practice records are still being read): a
// faint rounded bar `width` wide, a little lower than a line of `font`, at the start of `line`
// and centred in its height.
void paintPendingFigure(QPainter& painter, const QRectF& line, const QFont& font, double width);

// A widget that reacts to the pointer: hover, press and a click action. Without an action it
// is drawn faded and ignores the pointer.
class ClickableWidget : public QWidget {
public:
    explicit ClickableWidget(QWidget* parent = nullptr);

    void setAction(std::function<void()> action);
    bool hasAction() const { return static_cast<bool>(action_); }
    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }
    void setToolTipText(const QString& text) { setToolTip(text); }
    // Takes the keyboard focus by Tab or by the program (a card's default button); while it has
    // it, a focus ring shows and Enter or Space runs the action.
    void setKeyboardFocusable(bool focusable);

protected:
    // The ring drawn while the widget has the keyboard focus, so that a keyboard user sees
    // where Space or Return lands: `color` just inside `body`, whose corners have `radius`
    // (negative: fully rounded).
    void paintFocusRing(QPainter& painter, const QRectF& body, double radius,
                        const QColor& color) const;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    virtual void hoverChanged() {}
    virtual void pressChanged() {}

private:
    std::function<void()> action_;
    bool hovered_ = false;
    bool pressed_ = false;
};

// A card that holds other widgets: padding inside, the shadow outside the body.
class AppCard : public QWidget {
public:
    explicit AppCard(QWidget* parent = nullptr, double radius = -1, double padding = 20);
    void setRadius(double radius);
    double radius() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
};

// A fully rounded chip: the colour at 12 %, icon and label in the colour.
class Pill : public QWidget {
public:
    Pill(QString label, QString icon, ColorSource color, QWidget* parent = nullptr);
    void setLabel(const QString& label);
    void setColor(ColorSource color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_, icon_;
    ColorSource color_;
};

// A small upper-case caption in `textFaint`.
class SectionLabel : public QWidget {
public:
    explicit SectionLabel(QString text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// A 32 × 32 icon button; active ones are filled with the accent.
class IconBtn : public ClickableWidget {
public:
    IconBtn(QString icon, QString tooltip, QWidget* parent = nullptr);
    void setActive(bool active);
    void setIcon(const QString& icon);
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    bool active_ = false;
};

// A fully rounded button with a gradient of its colour and a coloured shadow.
class PrimaryButton : public ClickableWidget {
public:
    PrimaryButton(QString label, QString icon = {}, QWidget* parent = nullptr,
                  bool compact = false);
    void setLabel(const QString& label);
    void setIcon(const QString& icon);
    void setColor(ColorSource color); // none: the active accent
    // The label's text style: interface text unless told otherwise (the games use theirs).
    void setTextFont(TextFont font);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressChanged() override;

private:
    QFont labelFont() const;
    double iconSize() const;

    QString label_, icon_;
    ColorSource color_;
    bool compact_;
    TextFont font_ = &appText;
    QVariantAnimation* press_;
};

// A quiet rounded button filled with `muted`.
class SecondaryButton : public ClickableWidget {
public:
    explicit SecondaryButton(QString label, QWidget* parent = nullptr);
    void setLabel(const QString& label);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
};

// A card with an icon, a label and a large value; an empty value is one still to come
// (paintPendingFigure).
class StatTile : public QWidget {
public:
    StatTile(QString label, QString value, QString icon, ColorSource color,
             QWidget* parent = nullptr);
    void setValue(const QString& value);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr double iconSize = 12.65;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_, value_, icon_;
    ColorSource color_;
};

// A compact box with an icon, a small label and a value; for screen headers. A new value that
// fits the box repaints only its line, on an opaque part of the box's own over it (the box's
// fill is opaque in every skin): the widgets under the box do not repaint.
class HeaderStat : public QWidget {
public:
    HeaderStat(QString label, QString value, QString icon, ColorSource color,
               QWidget* parent = nullptr);
    void setValue(const QString& value);
    // A figure and a text after it ("98" and "%"), for a value that is new on every key: it is
    // drawn from kept digits and a kept text (drawKeptCount), so that no key lays it out. value()
    // reads as the same text.
    void setFigure(qint64 figure, const QString& after = {});
    // The value's colour; none: `textPrimary`.
    void setValueColor(ColorSource color);
    // The text style: interface text unless told otherwise (the games use theirs).
    void setTextFont(TextFont font);
    QString value() const { return figure_ ? QString::number(*figure_) + after_ : value_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF valueLine() const; // where the value is drawn, under its label
    void placeValuePart();
    // After a new value: the header is laid out again when the box's size changed from `before`,
    // or else the value's line alone repaints.
    void valueChanged(QSize before);
    // The whole box, as far as the painter reaches (what is repainted).
    void paintContents(QPainter& painter);

    QString label_, value_, icon_;
    std::optional<qint64> figure_; // the value, with after_, when set by setFigure
    QString after_;
    ColorSource color_;
    ColorSource valueColor_;
    TextFont font_ = &appText;
    QWidget* valuePart_; // over the value's line
};

// A scroll area that blends into its parent: no frame, a transparent viewport and a slim,
// quiet scroll bar.
void styleScrollArea(QScrollArea* area);
// The same slim, quiet look for a scroll bar of some other scrolling view.
void styleScrollBar(QScrollBar* bar);

} // namespace keyquill
