#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

namespace keyquill {

// A heading across its contents rect: the title at the left in `textPrimary`, a caption (a hint,
// a count) at the right in `textFaint`, on one line. The caption takes at most 60 % of the width
// and each is cut with an ellipsis when the row is narrow.
class HeadingRow final : public QWidget {
public:
    struct Style {
        double titleSize;
        QFont::Weight titleWeight;
        double captionSize;
    };
    // A section of a page: 15 bold over 11.5.
    static constexpr Style section{15, QFont::Bold, 11.5};
    // The title of a card: 14 demibold over 10.5.
    static constexpr Style card{14, QFont::DemiBold, 10.5};

    HeadingRow(QString title, QString caption, const Style& style, QWidget* parent = nullptr);
    void setCaption(const QString& caption);
    const QString& title() const { return title_; }
    const QString& caption() const { return caption_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;
    QFont captionFont() const;

    QString title_, caption_;
    Style style_;
};

} // namespace keyquill
