#pragma once

#include "ui/app_scope.h"

#include <QDialog>
#include <QWidget>

#include <array>

class QLabel;

namespace keyquill {

class AppSlider;
class ToggleSwitch;
class FontChip;

// The practice display settings: text size, text area width and, for Chinese lessons, pinyin
// on or off and the Chinese font. Every control writes through to the store at once.
class PracticeDisplaySettings final : public QWidget, public Refreshable {
    Q_OBJECT
public:
    explicit PracticeDisplaySettings(bool chinese, QWidget* parent = nullptr);
    void refresh() override;

    AppSlider* textScaleSlider() const { return scale_; }
    AppSlider* textWidthSlider() const { return width_; }
    ToggleSwitch* pinyinSwitch() const { return pinyin_; }

private:
    void restyle();

    bool chinese_;
    AppSlider* scale_;
    AppSlider* width_;
    QLabel* scaleValue_;
    QLabel* widthValue_;
    ToggleSwitch* pinyin_ = nullptr;
    std::array<FontChip*, 4> chips_{};
};

// The modal dialog around the panel: "练习显示", a close button and "完成". Closing applies
// nothing: the panel has written every change already.
class DisplaySettingsDialog final : public QDialog {
    Q_OBJECT
public:
    DisplaySettingsDialog(bool chinese, QWidget* parent);
    PracticeDisplaySettings* panel() const { return panel_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PracticeDisplaySettings* panel_;
};

} // namespace keyquill
