#pragma once

#include <QDialog>
#include <QWidget>

#include <array>

class QLabel;

namespace keyquill {

class AppSlider;
class AppStore;
class ToggleSwitch;
class ChoiceChip;

// The practice display settings: text size, text area width and, for Chinese lessons, pinyin
// on or off and the Chinese font. Every control writes through to the store at once; the panel
// follows the store.
class PracticeDisplaySettings final : public QWidget {
    Q_OBJECT
public:
    PracticeDisplaySettings(AppStore& store, bool chinese, QWidget* parent = nullptr);
    void refresh();

    AppSlider* textScaleSlider() const { return scale_; }
    AppSlider* textWidthSlider() const { return width_; }
    ToggleSwitch* pinyinSwitch() const { return pinyin_; }

protected:
    bool event(QEvent* event) override;

private:
    void restyle();

    AppStore& store_;
    bool chinese_;
    AppSlider* scale_;
    AppSlider* width_;
    QLabel* scaleValue_;
    QLabel* widthValue_;
    ToggleSwitch* pinyin_ = nullptr;
    std::array<ChoiceChip*, 4> chips_{}; // by allPracticeFonts
};

// The modal dialog around the panel: "练习显示", a close button and "完成". Closing applies
// nothing: the panel has written every change already.
class DisplaySettingsDialog final : public QDialog {
    Q_OBJECT
public:
    DisplaySettingsDialog(AppStore& store, bool chinese, QWidget* parent);
    PracticeDisplaySettings* panel() const { return panel_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PracticeDisplaySettings* panel_;
};

} // namespace keyquill
