#pragma once

#include "models/appearance_mode.h"
#include "theme/tokens.h"
#include "ui/components.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QWidget>

#include <functional>
#include <vector>

class QSlider;
class QVariantAnimation;

namespace keyquill {

struct ThemeSkin;

// Text in an interface style whose colour and size follow the theme (colour role and
// interface text scale), word-wrapped when asked.
class ThemedLabel final : public QLabel {
public:
    ThemedLabel(const QString& text, double size, QFont::Weight weight, QColor AppPalette::*role,
                QWidget* parent = nullptr);
    void restyle();

private:
    double size_;
    QFont::Weight weight_;
    QColor AppPalette::*role_;
};

// A one-unit line in `border`.
class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Lays its items out in rows, left to right, starting a new row when one is full.
class FlowLayout final : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 10);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    int arrange(const QRect& rect, bool apply) const;
    std::vector<QLayoutItem*> items_;
    int spacing_;
};

// One settings row: a 34 × 34 box with the icon in the row's colour, the title with an
// optional detail line below it, and the control at the right end.
class SettingRow final : public QWidget {
public:
    SettingRow(QString icon, ColorSource color, QString title, QWidget* control,
               QString detail = {}, QWidget* parent = nullptr);
    void setDetail(const QString& detail);
    const QString& detail() const;

private:
    class SettingRowLabel* label_;
};

// The three-way appearance control: follow the system, light, dark. The chosen one is drawn
// raised; the raised box slides to a new choice over 150 ms.
class AppearanceSelector final : public QWidget {
public:
    static constexpr int animationMs = 150;

    explicit AppearanceSelector(QWidget* parent = nullptr);
    void setCurrent(AppearanceMode mode);
    AppearanceMode current() const { return current_; }
    void setChooseHandler(std::function<void(AppearanceMode)> handler) {
        choose_ = std::move(handler);
    }
    // The area of one choice, for tests and for the pointer.
    QRectF choiceRect(AppearanceMode mode) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double segmentWidth() const;
    AppearanceMode current_ = AppearanceMode::system;
    double raisedAt_ = 0; // the raised box's position, in choices
    std::function<void(AppearanceMode)> choose_;
    QVariantAnimation* slide_;
};

// One skin: three circles in the skin's own colours, its name, and a check mark when it is
// the chosen skin. Selection fades in and out over 150 ms.
class SkinChip final : public ClickableWidget {
public:
    static constexpr int animationMs = 150;

    SkinChip(QString skinId, QWidget* parent = nullptr);
    const QString& skinId() const { return skinId_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString skinId_;
    bool selected_ = false;
    double shown_ = 0; // 0 plain … 1 selected
    QVariantAnimation* fade_;
};

// An on/off switch; its thumb is the accent when on.
class ToggleSwitch final : public QAbstractButton {
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {40, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    double thumb_ = 0; // 0 off … 1 on
    QVariantAnimation* slide_;
};

// The interface text size: a 180-unit slider from 0.85 to 1.25 in steps of 0.05 and the value
// as a percentage. Every step reached while dragging is reported.
class TextScaleSlider final : public QWidget {
public:
    static constexpr double minimum = 0.85;
    static constexpr double step = 0.05;
    static constexpr int steps = 8;

    explicit TextScaleSlider(QWidget* parent = nullptr);
    void setScale(double scale); // does not report
    double scale() const;
    void setChangeHandler(std::function<void(double)> handler) { changed_ = std::move(handler); }
    QSlider* slider() const { return slider_; }
    QString valueText() const;

private:
    void restyle();
    QSlider* slider_;
    ThemedLabel* value_;
    std::function<void(double)> changed_;
};

// A rounded button outlined in `border`, with an icon before its label.
class OutlinedButton final : public ClickableWidget {
public:
    OutlinedButton(QString label, QString icon, QWidget* parent = nullptr);
    const QString& label() const { return label_; }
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
