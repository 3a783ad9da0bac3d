#pragma once

#include "ui/components.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace keyquill {

// Fills `screen` with a frameless scroll area whose content is a column centred in the width,
// at most `maxWidth` wide. Returns the column's layout; widgets added to it scroll with the page.
QVBoxLayout* makeCenteredPage(QWidget* screen, int maxWidth = 1080);

// The horizontal room cards keep for their shadows. Rows of plain text in a page column take
// it as their side margins so their text lines up with the card bodies.
int cardInset();

// One line of painted text: a font made on demand (it follows the interface text scale) and a
// colour read at paint time. Elided at the right when it does not fit.
class TextLine : public QWidget {
public:
    TextLine(QString text, std::function<QFont()> font, ColorSource color,
             QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setAlignment(Qt::Alignment alignment);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    std::function<QFont()> font_;
    ColorSource color_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

// A text link with an optional leading or trailing icon: `color` at rest, the accent while the
// pointer is over it.
class TextLink final : public ClickableWidget {
public:
    TextLink(QString text, QString icon, std::function<QFont()> font, ColorSource color,
             ColorSource hoverColor, std::function<void()> action, QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_, icon_;
    std::function<QFont()> font_;
    ColorSource color_, hoverColor_;
};

} // namespace keyquill
