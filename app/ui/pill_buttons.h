#pragma once

#include "ui/components.h"

namespace keyquill {

// A rounded button outlined in `border`, with an icon before its label.
class OutlinedButton final : public ClickableWidget {
public:
    OutlinedButton(QString label, QString icon, QWidget* parent = nullptr);
    const QString& label() const { return label_; }
    // A new label (a busy state, "正在导入…"); the button takes the size it needs.
    void setLabel(const QString& label);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_, icon_;
};

// A pill-shaped button in a colour: label in the colour on the colour at 9 %. Without an
// action it is drawn at 40 % and does nothing.
class TintedPillButton final : public ClickableWidget {
public:
    TintedPillButton(QString label, ColorSource color, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    ColorSource color_;
};

} // namespace keyquill
