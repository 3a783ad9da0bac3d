#pragma once

#include <QDialog>

class QLabel;
class QScrollArea;

namespace keyquill {

class PrimaryButton;

// "占格规范": the grid rules of free writing as the user reads them, in a scrollable column
// 320 units wide with roomy lines, and one button, "知道了", that closes the dialog.
class WritingGuideDialog final : public QDialog {
public:
    explicit WritingGuideDialog(QWidget* parent = nullptr);

    QScrollArea* scrollArea() const { return scroll_; }
    QLabel* body() const { return body_; }
    PrimaryButton* closeButton() const { return close_; }

    static constexpr int textWidth = 320;
    static constexpr double lineHeight = 1.75;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QScrollArea* scroll_;
    QLabel* body_;
    PrimaryButton* close_;
};

} // namespace keyquill
