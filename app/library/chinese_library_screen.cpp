/*
 * Builds a page of three tabs (lessons, poems, the user's articles) out of card grids and keeps it
 * in step with the store, the poem filter and the view memory. The constructor builds the tab row
 * and the pages first, fills them through applyFilter() and refresh(), and then restores the
 * remembered tab, dynasty and search. Store changes come back through refresh(), which rewrites
 * the best speeds that the grids share by pointer. Search text and dynasty meet in applyFilter().
 * Opening a card ends in start(), after which the screen may be gone, so it has to be a caller's
 * last step.
 */
#include "library/chinese_library_screen.h"

#include "base/clock.h"
#include "data/catalog.h"
#include "library/article_editor_dialog.h"
#include "models/text_util.h"
#include "store/app_store.h"
#include "store/record_stats.h"
#include "theme/app_theme.h"
#include "theme/colors.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "theme/tokens.h"
#include "ui/choice_chip.h"
#include "ui/components.h"
#include "ui/flow_layout.h"
#include "ui/heading_row.h"
#include "ui/theme_change.h"
#include "ui/view_memory.h"

#include <QAction>
#include <QDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace keyquill {

namespace {

double lineHeight(const QFont& font) {
    return QFontMetricsF(font).height();
}

// The lesson id under which an article is practised: article "42" becomes "custom-42". The article
// cards and saveEdited() both go through here, so they open the same lesson.
QString customLessonID(const CustomArticle& article) {
    return QStringLiteral("custom-") + article.id;
}

// A section's heading, lined up with the cards' text.
HeadingRow* sectionHeading(const QString& title, const QString& hint, QWidget* parent) {
    auto* heading = new HeadingRow(title, hint, HeadingRow::section, parent);
    heading->setContentsMargins(8, 0, 8, 0);
    return heading;
}

// An empty state: a round icon, a title and a line of explanation.
class EmptyMessage final : public QWidget {
public:
    EmptyMessage(QString icon, QString title, QString text, QWidget* parent)
        : QWidget(parent)
        , icon_(std::move(icon))
        , title_(std::move(title))
        , text_(std::move(text)) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        // 56 is the circle and 16 the gap below it, together the 72 at which paintEvent() starts
        // the title; 6 is the gap between the two lines of text. Change these numbers in both
        // places. The width of 400 is a wish, as the horizontal policy is Expanding.
        return {400, int(std::ceil(56 + 16 + lineHeight(appText(15, QFont::DemiBold)) + 6 +
                                   lineHeight(appText(12))))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(width() / 2.0 - 28, 0, 56, 56);
        p.setPen(Qt::NoPen);
        p.setBrush(scaleAlpha(AppColors::orange(), 0.12));
        p.drawEllipse(circle);
        paintIcon(p, circle, icon_, 25.3, AppColors::orange());
        const QFont titleFont = appText(15, QFont::DemiBold);
        const double th = lineHeight(titleFont);
        p.setFont(titleFont);
        p.setPen(activePalette().textPrimary);
        p.drawText(QRectF(0, 72, width(), th), Qt::AlignCenter, title_);
        const QFont textFont = appText(12);
        p.setFont(textFont);
        p.setPen(activePalette().textSecondary);
        // The explanation has the height of one line, so on a narrow widget it ends in an ellipsis
        // instead of wrapping.
        p.drawText(QRectF(0, 72 + th + 6, width(), lineHeight(textFont)), Qt::AlignCenter,
                   QFontMetricsF(textFont).elidedText(text_, Qt::ElideRight, width()));
    }

private:
    QString icon_, title_, text_;
};

// The framed box that holds an empty state.
class EmptyPanel final : public QWidget {
public:
    explicit EmptyPanel(QWidget* parent)
        : QWidget(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The card is inset by the shadow margins to leave its shadow room inside the widget.
        // makeEmptyState() adds the same margins to the contents, which keeps them within the
        // visible frame.
        paintCard(p, QRectF(rect()).marginsRemoved(QMarginsF(cardShadowMargins())),
                  ThemeTokens::activeMetrics().cardRadius);
    }
};

// Builds the panel with its message and, if asked for, a button. A null `button` means none;
// otherwise the new button is handed back through it and the caller has to give it an action. The
// panel is the button's parent and deletes it.
QWidget* makeEmptyState(QString icon, QString title, QString text, PrimaryButton** button,
                        QWidget* parent) {
    auto* panel = new EmptyPanel(parent);
    auto* column = new QVBoxLayout(panel);
    const QMargins s = cardShadowMargins();
    column->setContentsMargins(s.left() + 24, s.top() + 40, s.right() + 24, s.bottom() + 40);
    column->setSpacing(18);
    column->addWidget(new EmptyMessage(std::move(icon), std::move(title), std::move(text), panel));
    if (button) {
        *button =
            new PrimaryButton(QStringLiteral("添加第一篇文章"), QStringLiteral("plus"), panel);
        column->addWidget(*button, 0, Qt::AlignHCenter);
    }
    return panel;
}

// The column of one tab's page.
QVBoxLayout* newTabColumn(QWidget* page) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    return column;
}

} // namespace

// "共 N 首" at the end of the search row.
class PoemCountLabel final : public QWidget {
public:
    explicit PoemCountLabel(QWidget* parent)
        : QWidget(parent) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // count_ starts at -1, so the first call takes effect even with a count of 0.
    void setCount(int count) {
        if (count == count_)
            return;
        count_ = count;
        updateGeometry();
        update();
    }
    QString text() const {
        return QStringLiteral("共 ") + QString::number(count_) + QStringLiteral(" 首");
    }
    QSize sizeHint() const override {
        const QFontMetricsF fm(appText(12));
        // The width has room for four digits whatever the count is, so the search row does not
        // shift while the number changes. The height of 34 is that of the search field, which puts
        // the text level with it.
        return QSizeF(fm.horizontalAdvance(QStringLiteral("共 0000 首")) + 8, 34).toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(appText(12));
        p.setPen(activePalette().textSecondary);
        p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, text());
    }

private:
    int count_ = -1;
};

// A tab of the library: icon, label and a count badge; the current one is filled with the
// amber gradient.
class LibraryTabButton final : public ClickableWidget {
public:
    LibraryTabButton(QString icon, QString label, QWidget* parent)
        : ClickableWidget(parent)
        , icon_(std::move(icon))
        , label_(std::move(label)) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setCurrent(bool current) {
        current_ = current;
        update();
    }
    void setCount(int count) {
        if (count == count_)
            return;
        count_ = count;
        // The badge widens with its digits, so going from 9 to 10 articles can change the size
        // hint and the strip has to be laid out again.
        updateGeometry();
        update();
    }
    int count() const { return count_; }
    QSize sizeHint() const override {
        const QFontMetricsF fm(labelFont()), bm(badgeFont());
        // Adds up the steps paintEvent() takes from left to right: 14 before the icon, 16.1 for
        // it, 7, the label, 8, the badge, and 12 after it. The two must stay in step, or the badge
        // would no longer fit the button.
        const double w = 14 + 16.1 + 7 + fm.horizontalAdvance(label_) + 8 + badgeWidth(bm) + 12;
        return QSizeF(w, 38).toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        // Current wins over hovered: the pointer makes no difference to the look of the current
        // tab.
        if (current_) {
            QLinearGradient gradient(r.topLeft(), r.topRight());
            gradient.setColorAt(0, QColor(0xF5, 0x9E, 0x0B));
            gradient.setColorAt(1, QColor(0xF9, 0x73, 0x16));
            p.setPen(Qt::NoPen);
            p.setBrush(gradient);
            p.drawRoundedRect(r, 10, 10);
        } else if (isHovered()) {
            p.setPen(Qt::NoPen);
            p.setBrush(activePalette().muted);
            p.drawRoundedRect(r, 10, 10);
        }
        const QColor fg = current_ ? QColor(Qt::white) : activePalette().textSecondary;
        double x = 14;
        paintIcon(p, QRectF(x, 0, 16.1, height()), icon_, 16.1, fg);
        x += 16.1 + 7;
        const QFont font = labelFont();
        const double labelW = QFontMetricsF(font).horizontalAdvance(label_);
        p.setFont(font);
        p.setPen(fg);
        p.drawText(QRectF(x, 0, labelW + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, label_);
        x += labelW + 8;
        const QFontMetricsF bm(badgeFont());
        const QRectF badge(x, (height() - bm.height() - 2) / 2, badgeWidth(bm), bm.height() + 2);
        p.setBrush(current_ ? QColor(255, 255, 255, 60) : activePalette().muted);
        p.setPen(current_ ? Qt::NoPen : QPen(activePalette().border, 1));
        p.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        p.setFont(badgeFont());
        p.setPen(current_ ? QColor(Qt::white) : activePalette().textFaint);
        p.drawText(badge, Qt::AlignCenter, QString::number(count_));
    }

private:
    static QFont labelFont() { return appText(13, QFont::DemiBold); }
    static QFont badgeFont() { return appText(10, QFont::DemiBold); }
    double badgeWidth(const QFontMetricsF& fm) const {
        // At least as wide as paintEvent() makes the badge high, so a short number sits in a
        // circle and not in an upright oval. With a font height of 14, a digit 3 wide gives
        // max(16, 15) = 16, and digits 24 wide give max(16, 36) = 36.
        return std::max(fm.height() + 2, fm.horizontalAdvance(QString::number(count_)) + 12);
    }

    QString icon_, label_;
    bool current_ = false;
    int count_ = 0;
};

// The frame around the three tabs.
class LibraryTabStrip final : public QWidget {
public:
    explicit LibraryTabStrip(QWidget* parent)
        : QWidget(parent) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(activePalette().border, 1));
        p.setBrush(activePalette().card);
        // Inset by half a pixel so that the outline, one pixel wide and centred on the path, lies
        // inside the widget instead of being half cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }
};

// A dynasty filter chip; the selected one is filled with `orange`.
// --- the screen ---

ChineseLibraryScreen::ChineseLibraryScreen(const AppContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , catalog_(context.catalog)
    , dynasty_(PoemFilter::allDynasties())
    , filter_(catalog_.poems()) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    // Needs the column installed above, because it adds its row through layout(). It runs before
    // the pages are added, which puts the tabs on top.
    buildTabs();
    pages_[0] = buildBasics();
    pages_[1] = buildPoems();
    pages_[2] = buildMine();
    for (QWidget* page : pages_)
        column->addWidget(page);
    column->addStretch(1);

    // The pages must exist by now: these calls reach for the search field, the count label, the
    // grids, the empty states and the tab buttons.
    restyleSearch();
    applyFilter();
    refresh();
    // Back from a lesson, the library is as the learner left it: tab, search, dynasty (and the
    // scroll position, once shown).
    ChineseTab tab = ChineseTab::basics;
    if (context_.memory) {
        const ViewMemory& memory = *context_.memory;
        // The number indexes tabs_ and pages_, so a remembered value outside the enum is pulled
        // back into range: 7 becomes 2 and -1 becomes 0.
        tab = ChineseTab(std::clamp(memory.value(QStringLiteral("library/tab"), 0).toInt(), 0, 2));
        const QString dynasty = memory.value(QStringLiteral("library/dynasty")).toString();
        // A remembered dynasty that the catalog does not offer is dropped, since no chip could
        // show it as selected.
        if (!dynasty.isEmpty() && filter_.dynasties().contains(dynasty))
            selectDynasty(dynasty);
        // A text that differs from the field's emits textChanged, which filters again and shows
        // the clear button. An empty one changes nothing, as the field is still empty.
        search_->setText(memory.value(QStringLiteral("library/search")).toString());
    }
    // Needed without a view memory too, because this call is what hides the other two pages.
    setCurrentTab(tab);
    connect(&context_.store, &AppStore::changed, this, &ChineseLibraryScreen::refresh);
}

// Does nothing while the scroll position is being put back: the passing values of the scroll bar
// would otherwise overwrite the remembered one.
void ChineseLibraryScreen::remember(const QString& what, const QVariant& value) {
    if (context_.memory && !restoring_)
        context_.memory->setValue(QStringLiteral("library/") + what, value);
}

// Gives the nearest scroll area among the parents, or null. The answer holds for the moment of the
// call, as a widget can be moved to another parent later.
QScrollArea* ChineseLibraryScreen::enclosingScrollArea() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            return area;
    return nullptr;
}

// Hooks up the scroll position when the screen is first shown and so has its place among its
// parents. scrollRestored_ keeps later shows from connecting a second time or jumping back to the
// old position.
void ChineseLibraryScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (scrollRestored_ || !context_.memory)
        return;
    scrollRestored_ = true;
    // Read before the scroll bar is connected below, since from then on its moves are written to
    // the same key.
    const int scroll = context_.memory->value(QStringLiteral("library/scroll"), 0).toInt();
    QScrollArea* area = enclosingScrollArea();
    if (!area)
        return;
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { remember(QStringLiteral("scroll"), value); });
    if (scroll <= 0)
        return;
    // The page has its height once laid out: scroll when the range allows it.
    restoring_ = true;
    auto* bar = area->verticalScrollBar();
    // A scroll bar clamps the value to its range, so one try may fall short. With 900 remembered
    // and a maximum of 400 it lands on 400 and restoring_ stays set; once the maximum has grown to
    // 1200 the next try reaches 900 and ends the restoring.
    const auto apply = [this, bar, scroll] {
        bar->setValue(scroll);
        if (bar->value() == scroll || bar->maximum() >= scroll)
            restoring_ = false;
    };
    // Tries again when layout changes the range. The flag makes this connection idle afterwards,
    // so a later change of height does not move the page.
    connect(bar, &QScrollBar::rangeChanged, this, [this, apply] {
        if (restoring_)
            apply();
    });
    QTimer::singleShot(0, this, apply);
    // Gives up after half a second. If the page is now too short for the old position, moves of
    // the scroll bar would otherwise go unremembered for good.
    QTimer::singleShot(500, this, [this] { restoring_ = false; });
}

bool ChineseLibraryScreen::event(QEvent* event) {
    // The search field holds its colours as style sheet text and its icons as finished pixmaps, so
    // they have to be made anew. The widgets painted in this file look up the palette on each
    // paint.
    if (event->type() == themeChangeEventType())
        restyleSearch();
    return QWidget::event(event);
}

ChineseLibraryScreen::~ChineseLibraryScreen() = default;

void ChineseLibraryScreen::buildTabs() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 8, 0);
    auto* strip = new LibraryTabStrip(this);
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(4, 4, 4, 4);
    stripRow->setSpacing(4);
    // The order must match ChineseTab: the loop below turns the index into the enum, and pages_ is
    // filled in the same order.
    const std::pair<QString, QString> tabs[] = {
        {QStringLiteral("layout-grid"), QStringLiteral("基础课程")},
        {QStringLiteral("book-open"), QStringLiteral("诗词库")},
        {QStringLiteral("file-text"), QStringLiteral("我的文章")}};
    for (int i = 0; i < 3; ++i) {
        tabs_[i] = new LibraryTabButton(tabs[i].first, tabs[i].second, strip);
        const auto tab = ChineseTab(i);
        tabs_[i]->setAction([this, tab] { setCurrentTab(tab); });
        stripRow->addWidget(tabs_[i]);
    }
    row->addWidget(strip);
    row->addStretch(1);
    addButton_ = new PrimaryButton(QStringLiteral("新增文章"), QStringLiteral("plus"), this);
    // An empty optional asks the editor for a new article instead of a change to an existing one.
    addButton_->setAction([this] { openEditor(std::nullopt); });
    row->addWidget(addButton_, 0, Qt::AlignVCenter);
    // The cast relies on the constructor having installed a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

QWidget* ChineseLibraryScreen::buildBasics() {
    auto* page = new QWidget(this);
    auto* column = newTabColumn(page);
    column->addWidget(sectionHeading(QStringLiteral("基础课程"),
                                     QStringLiteral("按提示输入完整拼音，拼完后自动跳到下一个字。"),
                                     page));
    // The grid gets the address of bestSpeeds_, not its contents. refresh() assigns new speeds to
    // that same member and repaints, so the member must not be swapped for another object.
    lessons_ = new LessonCardGrid(&bestSpeeds_, page);
    lessons_->setLessons(catalog_.lessonsFor(PracticeMode::chinese));
    lessons_->onOpen = [this](const LessonData& lesson) { start(lesson.id()); };
    column->addWidget(lessons_);
    return page;
}

QWidget* ChineseLibraryScreen::buildPoems() {
    auto* page = new QWidget(this);
    auto* column = newTabColumn(page);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(12);
    // The search field and the chips wrap onto more rows when space is short, so the holder's
    // height depends on its width and its size policy has to say so.
    auto* flowHolder = new QWidget(page);
    QSizePolicy flowPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    flowPolicy.setHeightForWidth(true);
    flowHolder->setSizePolicy(flowPolicy);
    auto* flow = new FlowLayout(flowHolder, 8);

    search_ = new QLineEdit(flowHolder);
    search_->setObjectName(QStringLiteral("poemSearch"));
    search_->setFixedSize(232, 34);
    search_->setPlaceholderText(QStringLiteral("搜索诗名、作者或诗句"));
    // Has to be added before any other action: restyleSearch() finds the search icon as the first
    // entry of actions(), and there is no member for it.
    search_->addAction(new QAction(search_),
                       QLineEdit::LeadingPosition); // the search icon, set by restyleSearch
    clearAction_ = new QAction(search_);
    clearAction_->setToolTip(QStringLiteral("清除"));
    clearAction_->setVisible(false);
    search_->addAction(clearAction_, QLineEdit::TrailingPosition);
    connect(clearAction_, &QAction::triggered, search_, &QLineEdit::clear);
    // Every keystroke filters at once: the search strings are lower-cased in advance and the
    // grid only repaints.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        remember(QStringLiteral("search"), text);
        clearAction_->setVisible(!text.isEmpty());
        applyFilter();
    });
    flow->addWidget(search_);
    for (const QString& dynasty : filter_.dynasties()) {
        auto* chip = new ChoiceChip(dynasty,
                                    {[] { return appText(12, QFont::Medium); }, &AppColors::orange,
                                     &AppPalette::card, -1, 28},
                                    flowHolder);
        // The lambda keeps its own copy of the name, as the loop variable is a reference that ends
        // with the loop.
        chip->setAction([this, dynasty] { selectDynasty(dynasty); });
        chip->setSelected(dynasty == dynasty_);
        // The chips are found again by their label, in selectDynasty() and dynastyChip().
        chips_.push_back(chip);
        flow->addWidget(chip);
    }
    row->addWidget(flowHolder, 1);
    countLabel_ = new PoemCountLabel(page);
    row->addWidget(countLabel_, 0, Qt::AlignTop);
    column->addLayout(row);

    // Takes the place of the grid when nothing matches; applyFilter() switches between the two. It
    // has no button, hence the null.
    poemsEmpty_ =
        makeEmptyState(QStringLiteral("search"), QStringLiteral("没有找到相关诗词"),
                       QStringLiteral("换个关键词，或切换到其他朝代试试。"), nullptr, page);
    column->addWidget(poemsEmpty_);
    // The grid is given the whole poem list once. After that applyFilter() passes it just the
    // positions to show, so filtering copies no poems.
    poems_ = new PoemCardGrid(&catalog_.poems(), &bestSpeeds_, page);
    poems_->onOpen = [this](const PoemData& poem) { start(poem.lessonID()); };
    column->addWidget(poems_);
    return page;
}

QWidget* ChineseLibraryScreen::buildMine() {
    auto* page = new QWidget(this);
    auto* column = newTabColumn(page);
    column->addWidget(sectionHeading(QStringLiteral("我的文章"),
                                     QStringLiteral("粘贴或输入任意中文内容，自动按拼音练习"),
                                     page));
    // Also sets firstArticle_, which the next statement uses. Both this button and the one in the
    // tab row open an empty editor.
    articlesEmpty_ = makeEmptyState(
        QStringLiteral("file-text"), QStringLiteral("还没有自己的文章"),
        QStringLiteral("把喜欢的一段文字粘贴进来，就能生成专属的拼音练习。"), &firstArticle_, page);
    firstArticle_->setAction([this] { openEditor(std::nullopt); });
    column->addWidget(articlesEmpty_);
    articles_ = new ArticleCardGrid(&bestSpeeds_, page);
    articles_->onOpen = [this](const CustomArticle& article) { start(customLessonID(article)); };
    articles_->onAdd = [this] { openEditor(std::nullopt); };
    articles_->onMenu = [this](const CustomArticle& article, QRect anchor) {
        showArticleMenu(article, anchor);
    };
    column->addWidget(articles_);
    return page;
}

void ChineseLibraryScreen::restyleSearch() {
    const AppPalette& p = activePalette();
    // The radius of 17 is half of the field's fixed height of 34, which makes its ends round. The
    // two have to change together.
    search_->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 17px;"
                       " padding: 0 6px; color: %3; }"
                       "QLineEdit:focus { border: 1px solid %4; }")
            .arg(p.card.name(), p.border.name(), p.textPrimary.name(), AppColors::accent().name()));
    search_->setFont(appText(12));
    QPalette palette = search_->palette();
    // The style sheet's color is for typed text; the fainter placeholder colour is set through the
    // palette.
    palette.setColor(QPalette::PlaceholderText, p.textFaint);
    search_->setPalette(palette);
    // The icons are drawn for the screen's pixel density, so that they stay sharp on a scaled
    // display.
    const qreal dpr = devicePixelRatioF();
    search_->actions().first()->setIcon(
        QIcon(iconPixmap(QStringLiteral("search"), 15, p.textFaint, dpr)));
    clearAction_->setIcon(QIcon(iconPixmap(QStringLiteral("x"), 15, p.textSecondary, dpr)));
}

// Brings the page in line with the store; runs once during construction and again on each change
// signal. The search text, the dynasty and the current tab are left alone.
void ChineseLibraryScreen::refresh() {
    // Comes before the grids are updated, because they read the speeds through the pointer they
    // were given.
    bestSpeeds_ = bestSpeedByLesson(context_.store.records());
    std::vector<CustomArticle> articles = context_.store.articles();

    // Asked before the list is moved into the grid, since a moved-from vector may be empty.
    const bool none = articles.empty();
    articles_->setArticles(std::move(articles));
    articles_->setVisible(!none);
    articlesEmpty_->setVisible(none);
    for (int i = 0; i < 3; ++i)
        tabs_[i]->setCount(countFor(ChineseTab(i)));
    // Lessons and poems come from the catalog and stay the same here, so a repaint is enough to
    // show new speeds.
    lessons_->update();
    poems_->update();
}

int ChineseLibraryScreen::countFor(ChineseTab tab) const {
    switch (tab) {
    case ChineseTab::basics:
        return lessons_ ? int(lessons_->lessons().size()) : 0;
    case ChineseTab::poems:
        // The whole catalog, not the search result: the badge stays put while the learner types,
        // and the count label shows the number of matches.
        return int(catalog_.poems().size());
    case ChineseTab::mine:
        return int(context_.store.articles().size());
    }
    return 0;
}

void ChineseLibraryScreen::setCurrentTab(ChineseTab tab) {
    tab_ = tab;
    remember(QStringLiteral("tab"), int(tab));
    for (int i = 0; i < 3; ++i) {
        tabs_[i]->setCurrent(ChineseTab(i) == tab);
        // Hidden pages take no room in the column, so the screen's height is that of the current
        // page. This is why the geometry is announced as changed below.
        pages_[i]->setVisible(ChineseTab(i) == tab);
    }
    addButton_->setVisible(tab == ChineseTab::mine);
    updateGeometry();
}

// Filters by the given name and marks its chip. The name is not checked: one without a chip leaves
// the chips unselected.
void ChineseLibraryScreen::selectDynasty(const QString& dynasty) {
    dynasty_ = dynasty;
    remember(QStringLiteral("dynasty"), dynasty);
    for (ChoiceChip* chip : chips_)
        chip->setSelected(chip->label() == dynasty);
    applyFilter();
}

QString ChineseLibraryScreen::query() const {
    return search_->text();
}

const std::vector<int>& ChineseLibraryScreen::filteredPoems() const {
    return poems_->shown();
}

void ChineseLibraryScreen::applyFilter() {
    // Positions in the catalog's poem list. Emptiness and count are read before the list is moved
    // into the grid, and then either the grid or the empty state is shown, not both.
    std::vector<int> shown = filter_.filter(dynasty_, search_->text());
    const bool none = shown.empty();
    countLabel_->setCount(int(shown.size()));
    poems_->setShown(std::move(shown));
    poems_->setVisible(!none);
    poemsEmpty_->setVisible(none);
}

QWidget* ChineseLibraryScreen::tabButton(ChineseTab tab) const {
    return tabs_[int(tab)];
}

QWidget* ChineseLibraryScreen::dynastyChip(const QString& dynasty) const {
    for (ChoiceChip* chip : chips_)
        if (chip->label() == dynasty)
            return chip;
    return nullptr;
}

QWidget* ChineseLibraryScreen::addArticleButton() const {
    return addButton_;
}
QWidget* ChineseLibraryScreen::firstArticleButton() const {
    return firstArticle_;
}

bool ChineseLibraryScreen::hasHeightForWidth() const {
    // Only a tab with a grid has a height for a width. A tab that shows an empty state has
    // none: the layout around asks its size hint instead (it reads the layout's height for a
    // width directly, which is -1 there).
    return layout()->hasHeightForWidth();
}

int ChineseLibraryScreen::heightForWidth(int width) const {
    // The layout answers -1 when nothing visible in it has a height for a width, as on a tab with
    // an empty state. A caller that asks anyway gets the height of the size hint instead of -1.
    const int height = layout()->totalHeightForWidth(width);
    return height >= 0 ? height : layout()->totalSizeHint().height();
}

void ChineseLibraryScreen::start(const QString& lessonID) {
    // The shell may replace this screen while navigating: nothing of it is touched after.
    const auto navigate = context_.navigate;
    // Runs the local copy of the function, because context_ goes away with the screen. The lesson
    // id is put into the route before the call starts.
    navigate(PracticeRoute{PracticeMode::chinese, lessonID});
}

ArticleEditorDialog* ChineseLibraryScreen::openEditor(const std::optional<CustomArticle>& article) {
    // Something to type: at least one character of the text has pinyin.
    auto practisable = [this](const QString& text) {
        // Puts the text into a throwaway article whose id, title and dates are left empty, so the
        // check uses the catalog's own conversion. No lesson, or a lesson with no unit to type,
        // gives false.
        const auto lesson = context_.catalog.lessonFromArticle({{}, {}, text, {}, {}});
        return lesson && std::any_of(lesson->units().begin(), lesson->units().end(),
                                     [](const PracticeUnit& u) { return u.req.has_value(); });
    };
    return showArticleEditor(
        this, article, this,
        [this, article](std::optional<ArticleEditorResult> result) {
            if (result)
                saveEdited(article, *result);
        },
        practisable);
}

// Stores a new or changed article and, if asked to, opens its practice. `original` decides: with
// one, its copyWith() takes the new text, title and date; without one a new article is made.
void ChineseLibraryScreen::saveEdited(const std::optional<CustomArticle>& original,
                                      const ArticleEditorResult& result) {
    // One reading of the clock serves both the id and the dates. A new article made at
    // 1700000000000000 microseconds gets that number as its id and is practised as
    // "custom-1700000000000000".
    const qint64 now = Clock::system().nowMicros();
    const DateTime date = DateTime::fromMicros(now);
    const CustomArticle saved =
        original ? original->copyWith(result.text, result.title, date)
                 : CustomArticle{QString::number(now), result.title, result.text, date, date};
    // Saved before practice starts, because the route carries just the lesson id and the article
    // has to be found by it.
    context_.store.saveArticle(saved);
    if (result.startPractice)
        start(customLessonID(saved));
}

void ChineseLibraryScreen::showArticleMenu(const CustomArticle& article, QRect anchor) {
    // The second field is the value handed to the callback below, so these strings must match the
    // ones compared there.
    std::vector<LibraryPopupMenu::Item> items{
        {QStringLiteral("编辑文章"), QStringLiteral("edit"), {}},
        {QStringLiteral("删除文章"), QStringLiteral("delete"), &AppColors::red},
    };
    // The choice comes later, when the screen may already be gone; the guarded pointer is then
    // null and the choice is dropped. The article is captured as a copy, as the grid's list can be
    // replaced while the menu is open.
    QPointer<ChineseLibraryScreen> self(this);
    auto* menu = new LibraryPopupMenu(
        std::move(items),
        [self, article](const QString& value) {
            if (!self)
                return;
            if (value == QStringLiteral("edit"))
                self->openEditor(article);
            else if (value == QStringLiteral("delete"))
                self->confirmDelete(article);
        },
        this);
    menu->setObjectName(QStringLiteral("articleMenu"));
    menu->popupBelow(anchor);
}

// Returns at once with the dialog open; the deletion happens in the finished handler. The dialog
// deletes itself when closed, so the returned pointer is good just until then.
QWidget* ChineseLibraryScreen::confirmDelete(const CustomArticle& article) {
    auto* dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("deleteArticleDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("删除文章？"));
    dialog->setModal(true);
    dialog->setAutoFillBackground(true);
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, activePalette().card);
    dialog->setPalette(palette);

    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(10);
    auto label = [dialog](const QString& text, const QFont& font, const QColor& color) {
        auto* l = new QLabel(text, dialog);
        l->setFont(font);
        l->setWordWrap(true);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
        return l;
    };
    column->addWidget(
        label(QStringLiteral("删除文章？"), appText(16, QFont::Bold), activePalette().textPrimary));
    auto* content = label(QStringLiteral("「") + article.title +
                              QStringLiteral("」删除后无法恢复，已有的练习记录会保留。"),
                          appText(12.5), activePalette().textSecondary);
    content->setObjectName(QStringLiteral("deleteArticleText"));
    // A wrapping label can shrink to a narrow, tall block; the minimum width keeps the sentence in
    // long lines.
    content->setMinimumWidth(420);
    column->addWidget(content);
    column->addSpacing(10);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    auto* cancel = new SecondaryButton(QStringLiteral("取消"), dialog);
    cancel->setObjectName(QStringLiteral("deleteCancel"));
    cancel->setAction([dialog] { dialog->reject(); });
    auto* confirm = new PrimaryButton(QStringLiteral("删除"), QString(), dialog);
    confirm->setObjectName(QStringLiteral("deleteConfirm"));
    confirm->setColor(&AppColors::red);
    confirm->setAction([dialog] { dialog->accept(); });
    buttons->addWidget(cancel, 0, Qt::AlignTop);
    buttons->addWidget(confirm, 0, Qt::AlignTop);
    column->addLayout(buttons);

    // Copies the id, since `article` is a reference that may not last until the answer.
    const QString id = article.id;
    // Cancelling, Escape and closing the window end as Rejected and leave the article alone. With
    // the screen as the receiver, the connection ends if the screen is destroyed first, and
    // nothing is deleted.
    connect(dialog, &QDialog::finished, this, [this, id](int answer) {
        if (answer == QDialog::Accepted)
            context_.store.deleteArticle(id);
    });
    dialog->open();
    return dialog;
}

} // namespace keyquill
