/*
 * Keeps the free-writing entries of the store on screen as a list, with one of them open in a
 * title field and a paper editor. Each edit restarts a single-shot timer; when it fires, save()
 * compares the fields with the stored entry and writes a changed copy, and the store's change
 * signal leads to refresh(), which updates the list, header, look and status lines. currentID_
 * ties the fields to a stored entry, so selecting or creating an entry must save the old one
 * before applyEntry() replaces the fields. Hiding the screen, quitting and destruction save as
 * well.
 */
#include "writing/free_typing_screen.h"

#include "models/grid_typography.h"
#include "store/app_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "ui/components.h"
#include "ui/confirm_dialog.h"
#include "ui/divider.h"
#include "ui/icon_view.h"
#include "ui/mode_presentation.h"
#include "ui/page_column.h"
#include "ui/theme_change.h"
#include "ui/title_block.h"
#include "writing/paper_editor.h"
#include "writing/writing_entry_list.h"
#include "writing/writing_guide_dialog.h"
#include "writing/writing_look_bar.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace keyquill {

namespace {

constexpr int listWidth = 254;

// The free-writing mode's gradient tile in the header.
class ModeTile final : public QWidget {
public:
    explicit ModeTile(QWidget* parent)
        : QWidget(parent) {
        setFixedSize(44, 44);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintModeTile(p, QRectF(rect()), PracticeMode::free, 13, 22);
    }
};

} // namespace

// The line under the paper: an icon and one line of text, cut with an ellipsis.
class WritingFooter final : public QWidget {
public:
    explicit WritingFooter(QWidget* parent)
        : QWidget(parent) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // Hides QWidget::show() by name: it sets the content and leaves visibility alone. The tooltip
    // carries the full text because painting may cut it, and the comparison has to come before the
    // move into text_.
    void show(QString icon, ColorSource iconColor, QString text, ColorSource textColor) {
        icon_ = std::move(icon);
        iconColor_ = std::move(iconColor);
        textColor_ = std::move(textColor);
        if (text != text_)
            setToolTip(text);
        text_ = std::move(text);
        update();
    }
    const QString& text() const { return text_; }
    QSize sizeHint() const override {
        // At least 16 high, so that the 14 pixel icon fits, and rounded up for taller fonts: a
        // font height of 17.2 gives 18.
        return {200, int(std::ceil(std::max(16.0, QFontMetricsF(font()).height())))};
    }
    // A minimum width of 0 lets the layout make the footer narrower than its text, which is then
    // elided.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFont f = font();
        const QFontMetricsF fm(f);
        constexpr double iconSize = 14;
        // Until the first call of show(text) both colour sources are empty: no icon is painted and
        // the text pen falls back to the faint palette colour.
        if (iconColor_)
            paintIcon(p, QRectF(0, 0, iconSize, height()), icon_, iconSize, iconColor_());
        const double x = iconSize + 7;
        p.setFont(f);
        p.setPen(textColor_ ? textColor_() : activePalette().textFaint);
        p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(text_, Qt::ElideRight, width() - x));
    }

private:
    static QFont font() { return appText(11); }

    QString icon_, text_;
    ColorSource iconColor_, textColor_;
};

// Counts through a temporary entry, so that the number under the title follows the same rule as
// the sum in the header, which asks the stored entries.
int FreeTypingScreen::characterCount(const QString& text) {
    return WritingEntry{{}, {}, text, {}, {}}.characterCount();
}

// Lines are newlines plus one, so "a\nb" has 2 and "a\n" also has 2, the second one empty. Empty
// text counts as 0 lines, not 1.
int FreeTypingScreen::lineCount(QStringView text) {
    return text.isEmpty() ? 0 : int(text.count(u'\n')) + 1;
}

FreeTypingScreen::FreeTypingScreen(const AppContext& context, QWidget* parent)
    : FreeTypingScreen(context, parent, Options{}) {}

FreeTypingScreen::FreeTypingScreen(const AppContext& context, QWidget* parent, Options options)
    : QWidget(parent)
    , context_(context)
    , store_(&context.store)
    , clock_(options.clock ? *options.clock : Clock::system()) {
    setObjectName(QStringLiteral("freeTyping"));
    // A single shot that onEdited() restarts: it fires only once the edits have paused for the
    // whole delay, not at fixed intervals while the user types.
    autosave_.setSingleShot(true);
    autosave_.setInterval(options.autosaveDelay);
    connect(&autosave_, &QTimer::timeout, this, &FreeTypingScreen::save);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 14);
    column->setSpacing(12);
    column->addWidget(buildHeader());
    pages_ = new QStackedWidget(this);
    pages_->addWidget(buildEmptyState());
    pages_->addWidget(buildWorkspace());
    column->addWidget(pages_, 1);
    // restyle() uses title_, which buildWorkspace() creates by way of buildEditor(), so it can run
    // only after the pages are built.
    restyle();

    if (const WritingEntry* active = context_.store.activeWritingEntry())
        applyEntry(*active);
    refresh();
    connect(&context_.store, &AppStore::changed, this, &FreeTypingScreen::refresh);
    // The program may end without this screen being hidden or destroyed first (a quit from
    // the event loop): the open entry is stored while the store is certainly still there.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &FreeTypingScreen::save);
}

FreeTypingScreen::~FreeTypingScreen() {
    // The save below can make the store notify. The flag makes refresh() return at once and keeps
    // save() from updating the status lines, while the child widgets still exist for the last text
    // to be read from them.
    disposing_ = true;
    autosave_.stop();
    save();
}

// ---------------------------------------------------------------- building

QWidget* FreeTypingScreen::buildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(cardInset(), 0, cardInset(), 0);
    row->setSpacing(14);
    row->addWidget(new ModeTile(header));
    auto* title =
        new TitleBlock(QStringLiteral("自由打字"),
                       QStringLiteral("想到什么就写什么。每次录入都会自动保存，随时回来续写。"),
                       TitleBlock::page, header);
    // The ignored width hint keeps a long title or subtitle from forcing the window wider: the
    // block takes what the summary and the button leave over.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(title, 1);
    summary_ = new Pill(QString(), QStringLiteral("file-text"), &AppColors::green, header);
    summary_->setObjectName(QStringLiteral("summary"));
    row->addWidget(summary_, 0, Qt::AlignVCenter);
    newEntry_ = new PrimaryButton(QStringLiteral("新建一篇"), QStringLiteral("plus"), header, true);
    newEntry_->setObjectName(QStringLiteral("newEntry"));
    newEntry_->setAction([this] { newEntry(); });
    row->addWidget(newEntry_, 0, Qt::AlignVCenter);
    return header;
}

QWidget* FreeTypingScreen::buildEmptyState() {
    // Created without a parent because adding it to pages_ hands it over to the stacked widget;
    // the same holds for the workspace.
    empty_ = new QWidget;
    empty_->setObjectName(QStringLiteral("emptyState"));
    auto* column = new QVBoxLayout(empty_);
    column->setContentsMargins(20, 20, 20, 40);
    column->setSpacing(0);
    column->addStretch(1);
    auto* icon = new IconView(QStringLiteral("notebook-pen"), 30, &AppColors::green, empty_);
    icon->setDisc(0.12);
    icon->setFixedSize(72, 72);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(18);
    auto* title = new TextLine(
        QStringLiteral("还没有自由打字的记录"), [] { return appText(17, QFont::Bold); },
        paletteColor(&AppPalette::textPrimary), empty_);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(8);
    auto* line = new TextLine(
        QStringLiteral("新建一篇，想到什么就敲什么。写下的内容会自动保存在本机。"),
        [] { return appText(12); }, paletteColor(&AppPalette::textSecondary), empty_);
    line->setAlignment(Qt::AlignCenter);
    column->addWidget(line);
    column->addSpacing(22);
    firstEntry_ = new PrimaryButton(QStringLiteral("开始第一篇"), QStringLiteral("plus"), empty_);
    firstEntry_->setObjectName(QStringLiteral("firstEntry"));
    firstEntry_->setAction([this] { newEntry(); });
    column->addWidget(firstEntry_, 0, Qt::AlignHCenter);
    // Twice the stretch of the one at the top, so the content sits above the middle: of 300 spare
    // pixels, 100 go above it and 200 below.
    column->addStretch(2);
    return empty_;
}

QWidget* FreeTypingScreen::buildWorkspace() {
    workspace_ = new QWidget;
    workspace_->setObjectName(QStringLiteral("workspace"));
    auto* row = new QHBoxLayout(workspace_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14 - cardShadowMargins().left() - cardShadowMargins().right());

    auto* listCard = new AppCard(workspace_, -1, 12);
    const QMargins shadow = cardShadowMargins();
    // listWidth is the width between the shadow margins, so both are added on top: margins of 10
    // and 10 would make the widget 274 wide.
    listCard->setFixedWidth(listWidth + shadow.left() + shadow.right());
    auto* listColumn = new QVBoxLayout(listCard);
    listColumn->setContentsMargins(listCard->contentsMargins());
    list_ = new WritingEntryList({.select = [this](const QString& id) { selectEntry(id); },
                                  .remove = [this](const QString& id) { deleteEntry(id); },
                                  .create = [this] { newEntry(); }},
                                 listCard);
    listColumn->addWidget(list_);
    row->addWidget(listCard);

    auto* editorCard = new AppCard(workspace_, -1, 14);
    auto* editorColumn = new QVBoxLayout(editorCard);
    editorColumn->setContentsMargins(editorCard->contentsMargins());
    editorColumn->addWidget(buildEditor());
    row->addWidget(editorCard, 1);
    return workspace_;
}

QWidget* FreeTypingScreen::buildEditor() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    title_ = new QLineEdit(box);
    title_->setObjectName(QStringLiteral("title"));
    title_->setFrame(false);
    title_->setPlaceholderText(QStringLiteral("未命名练习"));
    connect(title_, &QLineEdit::textChanged, this, &FreeTypingScreen::onEdited);
    // Moving the caret or selecting text in the title also passes through onEdited() and so puts
    // off the autosave. That costs no extra write, since save() stops when title and text equal
    // the stored ones.
    connect(title_, &QLineEdit::cursorPositionChanged, this, &FreeTypingScreen::onEdited);
    connect(title_, &QLineEdit::selectionChanged, this, &FreeTypingScreen::onEdited);
    connect(title_, &QLineEdit::returnPressed, this, &FreeTypingScreen::continueWriting);
    titleRow->addWidget(title_, 1);
    // The colour callback asks isDirty() whenever it is called. Without an open entry isDirty()
    // stops before it reads the fields, so it does not need editor_, which is created further
    // down.
    status_ = new TextLine(
        QString(), [] { return appText(11); },
        [this] { return isDirty() ? AppColors::orange() : activePalette().textFaint; }, box);
    status_->setObjectName(QStringLiteral("status"));
    status_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    titleRow->addWidget(status_);
    continue_ = new TextLink(
        QStringLiteral("续写"), QStringLiteral("chevrons-down"),
        [] { return appText(12, QFont::DemiBold); }, &AppColors::green,
        [] { return AppColors::green().darker(115); }, [this] { continueWriting(); }, box);
    continue_->setObjectName(QStringLiteral("continue"));
    titleRow->addWidget(continue_);
    column->addLayout(titleRow);

    auto* countRow = new QHBoxLayout;
    countRow->setSpacing(12);
    counts_ = new TextLine(
        QString(), [] { return appText(11); }, paletteColor(&AppPalette::textSecondary), box);
    counts_->setObjectName(QStringLiteral("counts"));
    countRow->addWidget(counts_, 1);
    auto* remembered = new TextLine(
        QStringLiteral("写到哪会自动记住"), [] { return appText(11); },
        paletteColor(&AppPalette::textFaint), box);
    remembered->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    remembered->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    countRow->addWidget(remembered);
    column->addLayout(countRow);

    look_ = new WritingLookBar({.paper =
                                    [this](WritingPaper paper) {
                                        // The store is written first because applyLook() reads the
                                        // choice back from it. If the store's notification has
                                        // already applied the look, this second call finds it
                                        // unchanged and does nothing. The font and size handlers
                                        // work the same way.
                                        if (store_)
                                            store_->setWritingPaper(paper);
                                        applyLook();
                                    },
                                .font =
                                    [this](PracticeFont font) {
                                        if (store_)
                                            store_->setWritingFont(font);
                                        applyLook();
                                    },
                                .size =
                                    [this](double scale) {
                                        if (store_)
                                            store_->setWritingTextScale(scale);
                                        applyLook();
                                    },
                                .guide = [this] { openGuide(); }},
                               box);
    column->addSpacing(2);
    column->addWidget(look_);
    column->addSpacing(2);
    column->addWidget(new Divider(box));

    editor_ = new PaperEditor(box);
    editor_->setObjectName(QStringLiteral("paper"));
    connect(editor_, &PaperEditor::edited, this, &FreeTypingScreen::onEdited);
    column->addWidget(editor_, 1);

    footer_ = new WritingFooter(box);
    footer_->setObjectName(QStringLiteral("footer"));
    column->addWidget(footer_);
    return box;
}

bool FreeTypingScreen::event(QEvent* event) {
    // The title field holds copies of the theme's colours in its own QPalette, so they have to be
    // copied again when the theme changes.
    if (event->type() == themeChangeEventType())
        restyle();
    return QWidget::event(event);
}

void FreeTypingScreen::restyle() {
    const AppPalette& pal = activePalette();
    title_->setFont(appText(18, QFont::Bold));
    QPalette tp = title_->palette();
    tp.setColor(QPalette::Text, pal.textPrimary);
    tp.setColor(QPalette::PlaceholderText, pal.textFaint);
    // A transparent base lets the card behind the field show through.
    tp.setColor(QPalette::Base, Qt::transparent);
    tp.setColor(QPalette::Highlight, scaleAlpha(AppColors::green(), 0.3));
    tp.setColor(QPalette::HighlightedText, pal.textPrimary);
    title_->setPalette(tp);
    update();
}

// ---------------------------------------------------------------- state

const WritingEntry* FreeTypingScreen::currentEntry() const {
    // The entry is looked up by id on each call and no pointer is kept, so one that was deleted
    // from the store comes back as null. Don't hold the result across a call that changes the
    // store.
    if (!store_ || !currentID_)
        return nullptr;
    return store_->writingEntryByID(*currentID_);
}

// Compares the fields with the stored entry instead of keeping a flag, so typing a letter and
// deleting it again leaves the entry unmodified. Without an open entry the answer is false.
bool FreeTypingScreen::isDirty() const {
    const WritingEntry* entry = currentEntry();
    return entry && (entry->title != title_->text() || entry->text != editor_->text());
}

QString FreeTypingScreen::saveStatus() const {
    if (isDirty())
        return QStringLiteral("正在自动保存…");
    if (!lastSave_)
        return {};
    // The stored time is in microseconds and Qt takes milliseconds: 60,000,000 becomes 60,000, one
    // minute after the epoch. For an entry just opened, the time is its updatedAt, as set by
    // applyEntry().
    const QDateTime local =
        QDateTime::fromMSecsSinceEpoch(lastSave_->microsSinceEpoch() / 1000, Qt::LocalTime);
    return QStringLiteral("已保存 ") + local.toString(QStringLiteral("HH:mm"));
}

QString FreeTypingScreen::countText() const {
    // Reads the editor and not the store, so the counts include text that is not saved yet.
    const QString text = editor_->text();
    return QStringLiteral("%1 字符 · %2 行").arg(characterCount(text)).arg(lineCount(text));
}

QString FreeTypingScreen::footerText() const {
    return footer_->text();
}

// Adds up the stored entries only, so characters typed since the last save are missing here until
// the next one. Without a store both numbers are 0.
QString FreeTypingScreen::headerSummary() const {
    std::size_t entries = 0;
    int characters = 0;
    if (store_) {
        entries = store_->writingEntries().size();
        for (const WritingEntry& entry : store_->writingEntries())
            characters += entry.characterCount();
    }
    return QStringLiteral("%1 篇 · %2 字符").arg(entries).arg(characters);
}

QString FreeTypingScreen::titleHint() const {
    return title_->placeholderText();
}

bool FreeTypingScreen::showsEmptyState() const {
    return pages_->currentWidget() == empty_;
}

// ---------------------------------------------------------------- refreshing

void FreeTypingScreen::refresh() {
    if (disposing_ || !store_)
        return;
    const AppStore& store = *store_;
    // An open entry that vanished from the store (deleted elsewhere): open the one the store
    // makes active, so that typing always goes into an entry that is kept.
    if (!currentEntry()) {
        // This also opens an entry when none was open and the store now has an active one. The
        // fields are cleared only when they still belong to an entry that has vanished.
        if (const WritingEntry* active = store.activeWritingEntry())
            applyEntry(*active);
        else if (currentID_)
            clearEditor();
    }
    summary_->setLabel(headerSummary());
    const bool empty = store.writingEntries().empty();
    pages_->setCurrentWidget(empty ? empty_ : workspace_);
    // The list gets currentID_ only after the step above has settled which entry is open.
    list_->setEntries(store.writingEntries(), currentID_);
    look_->setLook(store.writingPaperOption(), store.writingFontOption(), store.writingTextScale());
    applyLook();
    refreshEditorLines();
}

void FreeTypingScreen::applyLook() {
    if (!store_)
        return;
    const Look look{store_->writingPaperOption(), store_->writingFontOption(),
                    store_->writingTextScale()};
    // refresh() runs on every change of the store, autosaves included, so the editor's look is set
    // only when paper, font or scale differs from what was last applied.
    if (appliedLook_ == look)
        return;
    appliedLook_ = look;
    editor_->setLook(look.paper, look.font, look.scale);
}

// The lines that follow every keystroke: hint, status, counts and footer.
void FreeTypingScreen::refreshEditorLines() {
    const WritingEntry* entry = currentEntry();
    title_->setPlaceholderText(entry ? entry->displayTitle() : QStringLiteral("未命名练习"));
    status_->setText(saveStatus());
    // The colour depends on isDirty() and not on the text alone, so a repaint is requested
    // whatever setText() does.
    status_->update();
    counts_->setText(countText());

    // The footer has one line, so the order of the cases is a ranking: writing issues come before
    // the unsaved hint, and that before the saved note. With 3 issues it shows the number 3 and
    // the message of the first. The whole text is checked on each call.
    const std::vector<GridWritingIssue> issues = checkGridWriting(editor_->text());
    if (!issues.empty())
        footer_->show(
            QStringLiteral("info"), &AppColors::orange,
            QStringLiteral("%1 处规范建议：%2").arg(issues.size()).arg(issues.front().message),
            &AppColors::orange);
    else if (isDirty())
        footer_->show(QStringLiteral("ellipsis"), &AppColors::orange,
                      QStringLiteral("停下片刻就会自动保存"), paletteColor(&AppPalette::textFaint));
    else
        footer_->show(QStringLiteral("circle-check"), &AppColors::green,
                      QStringLiteral("内容已保存在本机，下次打开可以接着写。"),
                      paletteColor(&AppPalette::textFaint));
}

// ---------------------------------------------------------------- operations

void FreeTypingScreen::applyEntry(const WritingEntry& entry) {
    // The entry on screen is replaced: a save pending for what was there has nothing left to do.
    autosave_.stop();
    const WritingEntry copy = entry; // `entry` may live in the store, which the fields notify
    currentID_ = copy.id;
    // Filling the fields sends the same signals as typing. While applying_ is set onEdited()
    // ignores them; otherwise opening an entry would start the autosave timer with the title
    // already replaced and the text still the old one.
    applying_ = true;
    title_->setText(copy.title);
    // setText() leaves the caret at the end, which would scroll a long title to its tail; position
    // 0 shows its beginning.
    title_->setCursorPosition(0);
    editor_->setText(copy.text);
    applying_ = false;
    lastSave_ = copy.updatedAt;
}

void FreeTypingScreen::clearEditor() {
    autosave_.stop();
    // With the id gone first, save() finds no entry to write to, so the blank fields cannot
    // overwrite one.
    currentID_.reset();
    applying_ = true;
    title_->clear();
    editor_->setText(QString());
    applying_ = false;
    lastSave_.reset();
}

void FreeTypingScreen::onEdited() {
    // Without an open entry there is nothing to save into, and changes made by applyEntry() or
    // clearEditor() are not the user's.
    if (applying_ || !currentID_)
        return;
    autosave_.start();
    refreshEditorLines();
}

// Can be called at any time: it cancels the pending timer, then does nothing if no entry is open,
// if the open one has left the store, or if title and text are unchanged. An unchanged entry
// therefore keeps its updatedAt.
void FreeTypingScreen::save() {
    autosave_.stop();
    const WritingEntry* entry = currentEntry();
    if (!entry)
        return;
    const QString title = title_->text();
    const QString text = editor_->text();
    if (entry->title == title && entry->text == text)
        return;
    const DateTime now = DateTime::fromMicros(clock_.nowMicros());
    // The change is made on a separate copy, because `entry` points at what the store returned and
    // should not be used once the store has been written.
    const WritingEntry changed = entry->copyWith(text, title, now);
    // Set before the store call, so that a refresh during that call already shows the new time.
    lastSave_ = now;
    // The store notifies at once; the refresh it causes reads the saved state.
    store_->saveWritingEntry(changed);
    if (!disposing_)
        refreshEditorLines();
}

void FreeTypingScreen::continueWriting() {
    editor_->continueWriting();
}

void FreeTypingScreen::selectEntry(const QString& id) {
    if (!store_)
        return;
    // For the entry that is already open, only the last step runs: nothing is saved or reloaded
    // and writing simply continues.
    if (!currentID_ || *currentID_ != id) {
        const WritingEntry* target = store_->writingEntryByID(id);
        if (!target)
            return;
        // Copied before save(), which may change the store's entries and leave `target` pointing
        // at an old one.
        const WritingEntry chosen = *target;
        // save() writes the fields under currentID_, so it must run before applyEntry() replaces
        // both; afterwards the last typed text would be lost.
        save();
        applyEntry(chosen);
        // Comes after applyEntry(), so a refresh set off by this call already finds the chosen
        // entry open.
        store_->setWritingEntryID(chosen.id);
        refresh();
    }
    continueWriting();
}

void FreeTypingScreen::newEntry() {
    // The open entry is stored first, because applyEntry() below stops the timer and replaces the
    // fields without saving them.
    save();
    if (!store_)
        return;
    const WritingEntry entry = store_->createWritingEntry();
    applyEntry(entry);
    refresh();
    // Runs once the event loop is reached again, after the current click has been handled. With
    // `this` as context the call is dropped if the screen is destroyed before then.
    QTimer::singleShot(0, this, [this] { continueWriting(); });
}

// Asks first and deletes only in the finished handler: open() does not block, so the entry still
// exists when this returns. The result is null without a store or for an unknown id. The dialog
// deletes itself on closing, so callers must not keep the pointer.
ConfirmDialog* FreeTypingScreen::deleteEntry(const QString& id) {
    if (!store_)
        return nullptr;
    const WritingEntry* entry = store_->writingEntryByID(id);
    if (!entry)
        return nullptr;
    auto* dialog = new ConfirmDialog(
        QStringLiteral("删除这篇记录？"),
        QStringLiteral("「") + entry->displayTitle() + QStringLiteral("」删除后无法恢复。"),
        QStringLiteral("取消"), QStringLiteral("删除"), &AppColors::red, this);
    dialog->setObjectName(QStringLiteral("deleteEntry"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The id is captured by value because the handler runs long after this call, when the caller's
    // string may be gone. The store is checked again for the same reason.
    connect(dialog, &QDialog::finished, this, [this, id](int result) {
        if (result != QDialog::Accepted || !store_) {
            refocusPaper();
            return;
        }
        // Decided when the answer comes, not when the question was asked, as the open entry may
        // have changed in between.
        const bool wasCurrent = currentID_ && *currentID_ == id;
        if (wasCurrent) {
            // What was typed into the entry goes with it.
            autosave_.stop();
            // Reset before the store call, so that a save in the meantime finds no entry to write
            // the deleted text to.
            currentID_.reset();
        }
        store_->deleteWritingEntry(id);
        // refresh() clears the fields only while currentID_ is set, and it was reset above, so the
        // deleted text has to be replaced or cleared here.
        if (wasCurrent) {
            if (const WritingEntry* active = store_->activeWritingEntry())
                applyEntry(*active);
            else
                clearEditor();
        }
        refresh();
    });
    dialog->open();
    return dialog;
}

WritingGuideDialog* FreeTypingScreen::openGuide() {
    auto* dialog = new WritingGuideDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // finished is sent however the guide is closed, so the caret returns to the paper in each
    // case.
    connect(dialog, &QDialog::finished, this, &FreeTypingScreen::refocusPaper);
    dialog->open();
    return dialog;
}

void FreeTypingScreen::refocusPaper() {
    // Back from a dialog, the keys go on into the text where the caret was: once the dialog
    // has handed the window's focus back.
    QTimer::singleShot(0, this, [this] {
        // Checked when the delayed call runs, as the entry may have been closed or the screen
        // hidden since it was queued.
        if (currentID_ && isVisible())
            editor_->field()->setFocus(Qt::OtherFocusReason);
    });
}

void FreeTypingScreen::hideEvent(QHideEvent* event) {
    // The shell hides a screen as soon as the user leaves it and deletes it later.
    save();
    QWidget::hideEvent(event);
}

} // namespace keyquill
