#pragma once

#include "ui/components.h"

#include <QWidget>

namespace keyquill {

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

} // namespace keyquill
