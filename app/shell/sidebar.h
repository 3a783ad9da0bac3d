#pragma once

#include "models/routes.h"
#include "ui/app_context.h"
#include "ui/components.h"

#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;

namespace keyquill {

class SidebarItem;

// The tint of a sidebar entry, picked from its label so that an entry keeps its colour in
// every skin: an index into accent, teal, orange, pink, indigo, green.
int sidebarTintIndex(QStringView label);
QColor sidebarTint(QStringView label);

// The two lines of the streak card for a streak of `days`.
QString streakTitle(int days);
QString streakCaption(int days);

// The fixed navigation column: logo, the entries of every mode and game, statistics and
// settings, the streak card and the version line.
class Sidebar final : public QWidget {
public:
    static constexpr int columnWidth = 212;

    // Follows the store for the streak; the entries navigate through the context.
    explicit Sidebar(const AppContext& context, QWidget* parent = nullptr);
    void setRoute(const AppRoute& route);
    void refresh(); // the streak
    // Every icon the sidebar draws.
    static QStringList iconNames();
    // The entry with that label, for tests.
    SidebarItem* item(const QString& label) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Entry {
        SidebarItem* item;
        std::function<bool(const AppRoute&)> selectedFor;
    };
    void addItem(QLayout* layout, const QString& label, const QString& icon, AppRoute target,
                 std::function<bool(const AppRoute&)> selectedFor);

    AppContext context_;
    std::vector<Entry> entries_;
    class StreakCard* streak_;
};

// One navigation entry: an icon box in the entry's tint and its label.
class SidebarItem final : public ClickableWidget {
public:
    SidebarItem(QString label, QString icon, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    const QString& label() const { return label_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_, icon_;
    bool selected_ = false;
};

} // namespace keyquill
