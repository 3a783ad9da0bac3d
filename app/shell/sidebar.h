#pragma once

#include "models/routes.h"
#include "theme/icons.h"
#include "ui/app_context.h"
#include "ui/components.h"

#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;
class QSpacerItem;
class QVBoxLayout;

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
// settings, the streak card and the version line. When the window is short or the interface
// text large, the entries move closer together and then the streak card gives up its place, so
// that every entry stays in view; only beyond that does the list scroll.
class Sidebar final : public QWidget {
public:
    static constexpr int columnWidth = 212;

    // Follows the store for the streak; the entries navigate through the context.
    explicit Sidebar(const AppContext& context, QWidget* parent = nullptr);
    void setRoute(const AppRoute& route);
    void refresh(); // the streak
    // Every icon the sidebar draws, at its size.
    static QList<IconDrawing> iconDrawings();
    // The logo at the top of the column.
    static constexpr LogoDrawing logo{34, 9};
    // The entry with that label, for tests.
    SidebarItem* item(const QString& label) const;
    // The scrolling list of entries, for tests.
    QScrollArea* list() const { return scroll_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    static constexpr int sectionGap = 10;
    void fit();

    struct Entry {
        SidebarItem* item;
        std::function<bool(const AppRoute&)> selectedFor;
    };
    void addItem(QLayout* layout, const QString& label, const QString& icon, AppRoute target,
                 std::function<bool(const AppRoute&)> selectedFor);

    AppContext context_;
    std::vector<Entry> entries_;
    std::vector<QSpacerItem*> sectionGaps_;
    QVBoxLayout* items_ = nullptr;
    QVBoxLayout* foot_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    class StreakCard* streak_;
};

// One navigation entry: an icon box in the entry's tint and its label.
class SidebarItem final : public ClickableWidget {
public:
    SidebarItem(QString label, QString icon, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // Tighter rows for a short window.
    void setCompact(bool compact);
    const QString& label() const { return label_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_, icon_;
    bool selected_ = false;
    bool compact_ = false;
};

} // namespace keyquill
